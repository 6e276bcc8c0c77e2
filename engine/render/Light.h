/*
 * Holds a light's settings as plain values and describes them to Boost.Describe; it computes no
 * lighting and declines frame callbacks.
 */
#pragma once
// A light source: directional (along the object's forward, like the sun), point or spot.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };
// Boost.Describe knows only the enumerators listed here, so one added to an enum above must be
// added to its list too.
BOOST_DESCRIBE_ENUM(LightType, Directional, Point, Spot)
BOOST_DESCRIBE_ENUM(LightShadows, None, Hard, Soft)

class Light : public Component {
    BL_COMPONENT(Light)

public:
    LightType type() const { return _type; }
    void setType(LightType type) { _type = type; }
    const Color& color() const { return _color; }
    void setColor(const Color& color) { _color = color; }
    float intensity() const { return _intensity; }
    // Negative input becomes 0, so -2 stores 0; there is no upper limit.
    void setIntensity(float intensity) { _intensity = intensity < 0.0f ? 0.0f : intensity; }
    float range() const { return _range; }  // point and spot lights, world units
    void setRange(float range) { _range = range < 0.0f ? 0.0f : range; }
    float spotAngle() const { return _spotAngle; }  // full cone angle, degrees
    // Stored as given, without the clamp at 0 that intensity and range have.
    void setSpotAngle(float degrees) { _spotAngle = degrees; }
    LightShadows shadows() const { return _shadows; }
    void setShadows(LightShadows shadows) { _shadows = shadows; }

    bool wantsFrameCallbacks() const override { return false; }

private:
    LightType _type = LightType::Directional;
    Color _color = Color::white();
    float _intensity = 1.0f;
    float _range = 10.0f;
    float _spotAngle = 30.0f;
    LightShadows _shadows = LightShadows::None;
    // A new field must be named here as well, or code that walks the described members will not
    // see it.
    BOOST_DESCRIBE_CLASS(Light, (Component), (), (), (_type, _color, _intensity, _range, _spotAngle, _shadows))
};

}  // namespace engine
