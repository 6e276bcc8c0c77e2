#pragma once
// Brings what the modelled phone's motor plays to the desktop: on screen as a few short lines (the
// window's --haptics-debug), and on a game controller's rumble where there is one. It drains the phone's
// record each frame (VibrationFeed), so only one mirror runs in an app, and never in a test that reads
// the record itself. The app adds it on an object kept across scene loads.
//
//   auto& mirror = engine::GameObject::create("Haptics Mirror").addComponent<HapticsMirror>();
//   mirror.setShowOnScreen(true);
//   mirror.setRumble(engine::makeSdlRumble());
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Rumble.h"
#include "engine/platform/AndroidDevice.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class HapticsMirror : public engine::Component {
    BL_COMPONENT(HapticsMirror)
public:
    static constexpr double LINE_SECONDS = 2.5;  // how long a line stays, on the unscaled clock
    static constexpr std::size_t MOST_LINES = 6;
    static constexpr std::uint32_t SHORTEST_RUMBLE_MS = 60;  // a controller's motors need longer to be felt

    // One burst of a controller's motors, some time after the vibration arrived.
    struct RumblePulse {
        std::int64_t atMilliseconds;
        float strength;  // 0..1
        std::uint32_t milliseconds;
        bool operator==(const RumblePulse&) const = default;
    };

    HapticsMirror() = default;

    // "vibrate: one-shot 20 ms at amplitude 250", as the line on screen reads.
    static std::string lineOf(const engine::android::Vibration& vibration);
    // The controller's rendering of a vibration: each on-stretch at its strength (-1, the default, as 30).
    static std::vector<RumblePulse> rumbleOf(const engine::android::Vibration& vibration);

    void setShowOnScreen(bool show);
    void setRumble(std::shared_ptr<engine::RumbleOutput> rumble) { _rumble = std::move(rumble); }
    // The lines on screen now, oldest first.
    std::vector<std::string> lines() const;
    const engine::Text* text() const { return _text.get(); }

protected:
    void update() override;

private:
    struct Line {
        std::string text;
        double until;
    };
    struct Pending {
        double at;
        RumblePulse pulse;
    };
    void makeOverlay();
    void showLines();

    bool _showOnScreen = false;
    std::shared_ptr<engine::RumbleOutput> _rumble;
    std::deque<Line> _lines;
    std::vector<Pending> _pending;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _shade;

    BOOST_DESCRIBE_CLASS(HapticsMirror, (engine::Component), (), (), ())
};
