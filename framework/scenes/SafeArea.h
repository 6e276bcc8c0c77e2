#pragma once
// Keeps its UI rectangle inside the screen's safe area (clear of notches and rounded corners) by
// setting the rectangle's anchors, and fits it again whenever the safe area, the screen size or the
// orientation changes. In development runs a simulated phone's safe area can stand in (Sim).
#include "framework/scenes/SimDevice.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>

#include <array>

namespace Tovik {

class SafeArea : public engine::Component {
    BL_COMPONENT(SafeArea)
public:
    using NormalizedAreas = std::array<engine::ScreenRect, 2>;  // portrait, landscape; fractions of the screen

    static constexpr NormalizedAreas NSA_iPhoneX{{{0.0f, 0.04187192f, 1.0f, 0.9039409f},
                                                  {0.05418719f, 0.056f, 0.8916256f, 0.944f}}};
    static constexpr NormalizedAreas NSA_iPhoneXsMax{{{0.0f, 0.03794643f, 1.0f, 0.9129464f},
                                                      {0.04910714f, 0.05072464f, 0.9017857f, 0.9492754f}}};
    static constexpr NormalizedAreas NSA_Pixel3XL_LSL{{{0.0f, 0.0f, 1.0f, 0.9422297f}, {0.0f, 0.0f, 0.9422297f, 1.0f}}};
    static constexpr NormalizedAreas NSA_Pixel3XL_LSR{{{0.0f, 0.0f, 1.0f, 0.9422297f},
                                                       {0.05777027f, 0.0f, 0.9422297f, 1.0f}}};

    // The phone simulated in development runs; None uses the real screen.
    static inline SimDevice Sim = SimDevice::None;

    // Settings.
    bool ConformX = true;  // follow the safe area horizontally
    bool ConformY = true;  // follow the safe area vertically
    bool Logging = false;  // log every fit

    void Refresh();
    engine::ScreenRect GetSafeArea() const;
    void ApplySafeArea(engine::ScreenRect r);

    // ---- inspection ----
    engine::RectTransform* panel() const { return Panel.get(); }
    const engine::ScreenRect& lastSafeArea() const { return LastSafeArea; }
    const glm::ivec2& lastScreenSize() const { return LastScreenSize; }
    engine::ScreenOrientation lastOrientation() const { return LastOrientation; }

protected:
    void awake() override;
    void update() override { Refresh(); }

private:
    engine::Ref<engine::RectTransform> Panel;
    engine::ScreenRect LastSafeArea{0, 0, 0, 0};
    glm::ivec2 LastScreenSize{0, 0};
    engine::ScreenOrientation LastOrientation = engine::ScreenOrientation::AutoRotation;

    BOOST_DESCRIBE_CLASS(SafeArea, (), (ConformX, ConformY, Logging), (), ())
};

}  // namespace Tovik
