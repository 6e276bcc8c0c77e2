#pragma once
// Rotation helpers the cameras share.
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <type_traits>

namespace Tovik::CameraMath {

// The rotation of Euler angles in degrees, in the convention Transform::setEulerAngles uses.
glm::quat euler(const glm::vec3& degrees);
// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);
// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
glm::quat nlerp(const glm::quat& from, const glm::quat& to, float t);

// Yaw about y, then pitch about x, then roll about z (degrees), with yaw outermost: yaw then runs all the
// way round without the flip at 90 degrees that the middle angle of the engine's convention has.
glm::vec3 yawPitchRollOf(const glm::quat& rotation);  // (pitch x, yaw y, roll z)
glm::quat fromYawPitchRoll(const glm::vec3& pitchYawRollDegrees);

// The kind's enumerator name when the enum is described, else its number.
template <class T> std::string kindName(T kind) {
    if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        if (const char* name = boost::describe::enum_to_string(kind, nullptr)) return name;
    }
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<T>>(kind)));
}

// The first enumerator of a described enum (a kind field's default), else the zero value.
template <class T> constexpr T firstKind() {
    if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        using List = boost::describe::describe_enumerators<T>;
        if constexpr (boost::mp11::mp_size<List>::value > 0) return boost::mp11::mp_front<List>::value;
    }
    return T{};
}

}  // namespace Tovik::CameraMath
