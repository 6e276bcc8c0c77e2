#pragma once
// Walks the cameras scene through what the camera manager does, on a 12 s loop: the overview, a blend to
// the camera that follows the red box, a blend to the one that follows the blue box, the orbit camera pushed
// over it and popped, and a blend back. Keys take over from the loop: 1, 2, 3 blend to the overview, red and
// blue cameras, O pushes the orbit camera (drag with the right button, pan with the middle one, zoom with
// the wheel), Backspace pops it, T restarts the loop. A line at the bottom tells what is in use.
#include "game/gallery/cameras/GalleryCameras.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

class CameraTour : public engine::Component {
    BL_COMPONENT(CameraTour)
public:
    static constexpr float LOOP_SECONDS = 12.0f;
    static constexpr float TO_RED = 1.5f;
    static constexpr float TO_BLUE = 4.0f;
    static constexpr float PUSH_ORBIT = 6.5f;
    static constexpr float POP_ORBIT = 9.0f;
    static constexpr float TO_OVERVIEW = 10.5f;
    static constexpr float BLEND_SECONDS = 1.0f;

    bool touring() const { return _touring; }
    // What the status line says now.
    std::string status() const;

    void update() override;

private:
    void runLoop(GalleryCameraManager& manager);
    void takeKeys(GalleryCameraManager& manager);

    engine::Ref<engine::Text> _status;
    engine::Ref<GalleryCameraManager> _manager;  // found on the first frame
    bool _touring = true;
    float _clock = 0.0f;

    BOOST_DESCRIBE_CLASS(CameraTour, (engine::Component), (), (), (_status))
};

// Moves its object round a circle (or along a line when one radius is 0), so that a follow has something to follow.
class TargetWander : public engine::Component {
    BL_COMPONENT(TargetWander)
public:
    void start() override;
    void update() override;

private:
    glm::vec3 _radius{1.0f, 0.0f, 1.0f};
    float _period = 6.0f;  // seconds a round
    glm::vec3 _centre{0.0f};
    float _time = 0.0f;

    BOOST_DESCRIBE_CLASS(TargetWander, (engine::Component), (), (), (_radius, _period))
};
