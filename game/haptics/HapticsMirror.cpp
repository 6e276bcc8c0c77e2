/*
 * Each frame update() takes the vibrations from VibrationFeed and turns every one into a line of
 * text, a set of controller pulses, or both, depending on which outputs are on. Lines carry the
 * time at which they expire and pulses the time at which they are due, so both queues are worked
 * off against the same unscaled clock, which runs on while game time is paused. The overlay is
 * built when first asked for, and showLines() fits it to the lines still alive.
 */
#include "game/haptics/HapticsMirror.h"

#include "game/haptics/VibrationFeed.h"

#include "framework/haptics/AndroidVibrationEngine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

using engine::android::Vibration;

namespace {

constexpr int OVERLAY_ORDER = 500;  // over the HUD, the developer panel and the transitions
constexpr int FONT_SIZE = 20;
constexpr float MARGIN = 12.0f;
constexpr float LINE_HEIGHT = 26.0f;

// Maps 0 to 255 onto 0 to 1. A negative amplitude means the default strength and is replaced
// first; 51 gives 0.2.
float strengthOf(std::int32_t amplitude) {
    const int level = amplitude < 0 ? static_cast<int>(Tovik::AndroidVibrationEngine::AmplitudeValues::Default) : amplitude;
    return static_cast<float>(level) / 255.0f;
}

// Very short vibrations are raised to the shortest rumble; longer ones keep their length.
std::uint32_t lengthOf(std::int64_t milliseconds) {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(milliseconds, HapticsMirror::SHORTEST_RUMBLE_MS));
}

}  // namespace

std::string HapticsMirror::lineOf(const Vibration& vibration) {
    return (vibration.kind == Vibration::Kind::Cancel ? "vibrator: " : "vibrate: ") + vibration.text();
}

// Pulse times are milliseconds from the vibration's own start; update() adds the clock. Silent
// stretches make no pulse, so the result may be empty.
std::vector<HapticsMirror::RumblePulse> HapticsMirror::rumbleOf(const Vibration& v) {
    using Kind = Vibration::Kind;
    std::vector<RumblePulse> pulses;
    switch (v.kind) {
        case Kind::Predefined: {
            // The strength the phone falls back to for the effect, for as long as its fallback lasts.
            using ID = Tovik::AndroidVibrationEngine::VibrationEffectID;
            const int amplitude = Tovik::AndroidVibrationEngine::amplitudeMapper(static_cast<ID>(v.effectId));
            pulses.push_back({0, strengthOf(amplitude), lengthOf(Tovik::AndroidVibrationEngine::DEFAULT_MILLISECONDS)});
            break;
        }
        // Takes the first entries, so a one-shot must carry at least one amplitude and one timing.
        case Kind::OneShot: pulses.push_back({0, strengthOf(v.amplitudes.front()), lengthOf(v.timings.front())}); break;
        case Kind::LegacyDuration: pulses.push_back({0, strengthOf(-1), lengthOf(v.timings.front())}); break;
        case Kind::Waveform:
        case Kind::LegacyPattern: {
            // One pass: a repeating form would run until cancelled, which a controller is not told of.
            std::int64_t at = 0;
            // A legacy pattern of 0, 100, 50, 200 gives two pulses: one at 0 for 100 ms and one at
            // 150 for 200 ms, before the shortest length is applied. A waveform must have an
            // amplitude for each timing, as both are read at the same index.
            for (std::size_t i = 0; i < v.timings.size(); ++i) {
                const bool legacyOn = v.kind == Kind::LegacyPattern && i % 2 == 1;  // off, on, off, on...
                const std::int32_t amplitude = v.kind == Kind::Waveform ? v.amplitudes[i] : (legacyOn ? -1 : 0);
                if (amplitude != 0 && v.timings[i] > 0) pulses.push_back({at, strengthOf(amplitude), lengthOf(v.timings[i])});
                // Advances over silent and sounding steps alike, by the true timing and not the
                // raised length, so later pulses keep their place.
                at += v.timings[i];
            }
            break;
        }
        // A cancel still makes a pulse, of zero strength and length, so that it reaches the
        // controller like the others.
        case Kind::Cancel: pulses.push_back({0, 0.0f, 0}); break;
    }
    return pulses;
}

void HapticsMirror::setShowOnScreen(bool show) {
    _showOnScreen = show;
    // Built once and then kept; hiding only deactivates the two objects.
    if (show && !_text) makeOverlay();
    showLines();
}

std::vector<std::string> HapticsMirror::lines() const {
    std::vector<std::string> out;
    for (const Line& line : _lines) out.push_back(line.text);
    return out;
}

void HapticsMirror::update() {
    const double now = engine::Time::unscaledTime();
    for (const Vibration& vibration : VibrationFeed::take()) {
        if (_showOnScreen) {
            // All lines live equally long, so the queue stays sorted by expiry and old ones need
            // be looked for only at the front.
            _lines.push_back({lineOf(vibration), now + LINE_SECONDS});
            if (_lines.size() > MOST_LINES) _lines.pop_front();
        }
        // With the clock at 10.0, a pulse at 150 ms falls due at 10.15.
        if (_rumble)
            for (const RumblePulse& pulse : rumbleOf(vibration)) _pending.push_back({now + pulse.atMilliseconds / 1000.0, pulse});
    }
    while (!_lines.empty() && _lines.front().until <= now) _lines.pop_front();
    if (_rumble) {
        // A controller plays one rumble at a time: the next due one replaces it.
        for (auto it = _pending.begin(); it != _pending.end();) {
            // Not due yet, but later entries may be: a new vibration's first pulse can stand
            // behind an older one's last, so the scan goes on.
            if (it->at > now) {
                ++it;
                continue;
            }
            // Pulses due in the same frame go out in queue order, so the last of them is the one
            // that stays.
            _rumble->rumble(it->pulse.strength, it->pulse.strength, it->pulse.milliseconds);
            it = _pending.erase(it);
        }
    }
    showLines();
}

void HapticsMirror::makeOverlay() {
    using engine::GameObject;
    using engine::RectTransform;
    GameObject& canvasObject = GameObject::create("Haptics Overlay", std::make_unique<RectTransform>());
    canvasObject.transform().setParent(&transform(), false);
    canvasObject.addComponent<engine::Canvas>().setSortingOrder(OVERLAY_ORDER);

    // Stretches a rect along the bottom edge of the canvas with its pivot at the lower left.
    // showLines() relies on this: its positions count from that corner, and its widths are added
    // to the full width.
    auto place = [&](GameObject& go) -> RectTransform& {
        go.transform().setParent(&canvasObject.transform(), false);
        auto& rt = static_cast<RectTransform&>(go.transform());
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({1, 0});
        rt.setPivot({0, 0});
        return rt;
    };
    // Low on the screen, over the sea below the map and the arena, where the HUD writes nothing.
    GameObject& shadeObject = GameObject::create("Shade", std::make_unique<RectTransform>());
    place(shadeObject);
    auto& shade = shadeObject.addComponent<engine::Image>();
    shade.setColor({0.0f, 0.0f, 0.0f, 0.6f});
    // Neither the shade nor the text takes part in raycasts, so touches reach what lies beneath.
    shade.setRaycastTarget(false);
    _shade = engine::Ref<engine::Image>(&shade);

    GameObject& textObject = GameObject::create("Lines", std::make_unique<RectTransform>());
    place(textObject);
    auto& text = textObject.addComponent<engine::Text>();
    text.setFontSize(FONT_SIZE);
    text.setColor({1.0f, 0.95f, 0.55f, 1.0f});
    text.setRaycastTarget(false);
    text.setAlignment(engine::TextAnchor::LowerLeft);
    _text = engine::Ref<engine::Text>(&text);
}

void HapticsMirror::showLines() {
    engine::Text* text = _text.get();
    engine::Image* shade = _shade.get();
    // Before the overlay exists there is nothing to show, yet update() calls this every frame.
    if (!text || !shade) return;
    // An empty log hides the shade too, or an empty band would remain.
    const bool shown = _showOnScreen && !_lines.empty();
    text->gameObject().setActive(shown);
    shade->gameObject().setActive(shown);
    if (!shown) return;
    std::string all;
    for (const Line& line : _lines) all += (all.empty() ? "" : "\n") + line.text;
    text->setText(all);
    const float height = LINE_HEIGHT * static_cast<float>(_lines.size());
    auto& textRect = static_cast<engine::RectTransform&>(text->transform());
    textRect.setAnchoredPosition({MARGIN, MARGIN});
    // The negative width leaves a margin on both sides. Three lines make the text 78 high and the
    // shade 102, one margin above and one below.
    textRect.setSizeDelta({-2.0f * MARGIN, height});
    auto& shadeRect = static_cast<engine::RectTransform&>(shade->transform());
    shadeRect.setAnchoredPosition({0.0f, 0.0f});
    shadeRect.setSizeDelta({0.0f, height + 2.0f * MARGIN});
}
