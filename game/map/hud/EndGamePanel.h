#pragma once
// The victory or defeat panel: each time it is enabled its band slides in from the left (1000 units),
// bounces into place over 1 s after a 0.1 s pause, and 1 s later the panel hides itself (about 2.1 s
// in all). The band always ends where it stood when the panel was enabled. dismiss() hides it sooner,
// when the player moves on before the band is done.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <optional>

class EndGamePanel : public engine::Component {
    BL_COMPONENT(EndGamePanel)
public:
    static constexpr float SLIDE_DISTANCE = 1000.0f;  // along world -x
    static constexpr float SLIDE_DELAY = 0.1f;
    static constexpr float SLIDE_SECONDS = 1.0f;
    static constexpr float HOLD_SECONDS = 1.0f;

    engine::Transform* bandTransform() const { return _bandTransform.get(); }

    // Hides the panel now, its band back where it stood when shown and its slide and hold dropped.
    void dismiss();

    void onEnable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Ref<engine::Transform> _bandTransform;
    std::optional<glm::vec3> _shownAt;  // the band's place while the panel shows

    BOOST_DESCRIBE_CLASS(EndGamePanel, (engine::Component), (), (), (_bandTransform))
};
