#pragma once
// A calm flicker: the light's intensity follows smooth Perlin noise of the game time, between half
// of its starting intensity and the whole of it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

#include <boost/describe/class.hpp>

namespace Tovik {

class LightFlicker : public engine::Component {
    BL_COMPONENT(LightFlicker)

public:
    // Takes the light on this object when none is set (throws when there is none either) and keeps
    // its intensity as the full value.
    void start() override;
    void update() override;

    const engine::Ref<engine::Light>& light() const { return _light; }
    void setLight(engine::Light* light) { _light = light; }
    float flickerSpeed() const { return _flickerSpeed; }
    void setFlickerSpeed(float speed) { _flickerSpeed = speed; }
    float initialIntensity() const { return _initialIntensity; }

private:
    engine::Ref<engine::Light> _light;
    float _flickerSpeed = 1.0f;
    float _initialIntensity = 0.0f;

    BOOST_DESCRIBE_CLASS(LightFlicker, (engine::Component), (), (), (_light, _flickerSpeed))
};

}  // namespace Tovik
