#pragma once
// A player made of code for borderline-sim and the end-to-end tests. It looks at the screen the way a
// person does (buttons where they are drawn, groups where the camera shows them) and acts only through
// the scripted input driver, so every press goes down the same input path as a finger's.
//
// Skill (0 to 1) sets how long it takes to react, how fast it pulls and how far its pulls stray from the
// line's normal: a throw every 2 s or so at skill 0, a first-time player, to one every 0.8 s at skill 1.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string_view>

namespace engine {
class ScriptedInputDriver;
}

class ControlGroup;

struct BotSettings {
    double skill = 0.6;
    bool idle = false;  // never throws (it still presses the buttons)
    std::uint64_t seed = 1;
};

class BotPlayer {
public:
    BotPlayer(std::shared_ptr<engine::ScriptedInputDriver> input, BotSettings settings);

    // Called between frames: looks at the game and schedules what the finger does from the next frame on.
    void think();

    int throwsReleased() const { return _throwsReleased; }

    static constexpr std::string_view GO_TO_WAR_BUTTON = "GoToWarButton";
    static constexpr std::string_view REPLAY_BUTTON = "ReplayButton";

private:
    enum class Gesture { None, Clicking, Dragging };

    bool pressButton(std::string_view objectName);
    // The button on the object of that name; looked for again only now and then, since a search visits
    // every object of the scene.
    engine::Button* findButton(std::string_view objectName);
    bool startThrow();
    // Frames to wait before acting, drawn from the skill.
    std::uint64_t reactionFrames();
    // Frames from the press to the release of a throw.
    int dragFrames() const;

    std::shared_ptr<engine::ScriptedInputDriver> _input;
    BotSettings _settings;
    std::mt19937_64 _random;

    Gesture _gesture = Gesture::None;
    std::uint64_t _busyUntil = 0;  // the first frame on which the bot may start something new
    int _throwsReleased = 0;

    struct KnownButton {
        engine::Ref<engine::Button> button;
        std::uint64_t nextSearch = 0;
    };
    std::map<std::string, KnownButton, std::less<>> _buttons;
};
