#pragma once
// Motion for an Animator state: keyframed curves on the transforms below the animated object.
//
//   curve  a path from the animated object ("Body", "Body/Arm"; empty for the object itself), the
//          property it drives (local position, local Euler angles in degrees, local scale) and keys
//          (time in seconds, value) in rising time order. Between keys the value is interpolated
//          linearly; before the first and after the last key it holds.
//
// An Animator samples its state's clip at the state's normalized time times the clip's length;
// whether it wraps or holds at the end is the state's loop flag, not the clip's.
// As a content data asset:
//   { "kind": "asset", "type": "AnimationClip", "name": "Run",
//     "fields": { "_length": 0.5,
//                 "_curves": [ {"path": "Body", "property": 0,
//                               "keys": [ {"time": 0, "value": [0, 0.45, 0]}, {"time": 0.25, "value": [0, 0.55, 0]},
//                                         {"time": 0.5, "value": [0, 0.45, 0]} ]} ] } }
// with `property` 0 position, 1 Euler angles, 2 scale. Content is taken as written; addCurve checks.
#include "engine/core/Asset.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale };
BOOST_DESCRIBE_ENUM(AnimatedProperty, LocalPosition, LocalEulerAngles, LocalScale)

struct AnimationKey {
    float time = 0.0f;  // seconds
    glm::vec3 value{0.0f};
};
BOOST_DESCRIBE_STRUCT(AnimationKey, (), (time, value))

struct AnimationCurve {
    std::string path;  // below the animated object; empty: the object itself
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKey> keys = {};  // rising times

    // The value at `seconds`; a curve without keys gives zero.
    glm::vec3 sample(float seconds) const;
};
BOOST_DESCRIBE_STRUCT(AnimationCurve, (), (path, property, keys))

class AnimationClip : public Asset {
    BL_ASSET(AnimationClip)

public:
    static std::shared_ptr<AnimationClip> create(std::string name = "AnimationClip", float length = 1.0f);

    float length() const { return _length; }  // seconds
    // Throws "[AnimationClip::setLength] ..." unless above 0.
    void setLength(float seconds);
    // Throws "[AnimationClip::addCurve] ..." for a curve without keys or with keys out of time order.
    AnimationClip& addCurve(AnimationCurve curve);
    const std::vector<AnimationCurve>& curves() const { return _curves; }

private:
    float _length = 1.0f;
    std::vector<AnimationCurve> _curves;
    BOOST_DESCRIBE_CLASS(AnimationClip, (Asset), (), (), (_length, _curves))
};

}  // namespace engine
