#pragma once
// Makes a light's flicker visible: the lights of this engine's drawing are directional only, so the
// bulb's own colour follows its light's intensity (full colour at _fullIntensity), and a text shows the
// figure.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

class FlickerBulb : public engine::Component {
    BL_COMPONENT(FlickerBulb)

public:
    // The bulb's colour for an intensity: dark at 0, _glowColor at _fullIntensity and above.
    engine::Color colorFor(float intensity) const;

protected:
    void lateUpdate() override;

private:
    engine::Ref<engine::Light> _light;
    engine::Ref<engine::Text> _label;
    std::string _caption;
    engine::Color _glowColor{1.0f, 0.8f, 0.35f, 1.0f};
    float _fullIntensity = 6.0f;

    BOOST_DESCRIBE_CLASS(FlickerBulb, (engine::Component), (), (), (_light, _label, _caption, _glowColor, _fullIntensity))
};
