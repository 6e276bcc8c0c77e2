/*
 * Builds a pool of paper pieces once and reuses it for each shower. play() deals every piece a
 * random start and motion, update() works out its place from those values and the clock, and
 * stop() hides the pool. Since a place depends on the elapsed time and not on the previous place,
 * frames that are not drawn cause no drift.
 */
#include "game/map/hud/UIConfetti.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/FrameShown.h"
#include "engine/ui/Image.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

void UIConfetti::awake() { makePieces(); }

void UIConfetti::makePieces() {
    // The panel that holds it may ask it to play before its own creation has run.
    if (_made) return;
    _made = true;
    // Seeded once, with the pool: the same seed gives the same first shower, and later showers
    // carry on the sequence.
    _random.seed(_seed);
    // White stands in for an empty list, which would otherwise make the colour index below a
    // modulo by zero.
    const std::vector<engine::Color> colors = _colors.empty() ? std::vector<engine::Color>{engine::Color::white()} : _colors;
    // A negative count reserves nothing instead of turning into a huge size, and the loop then
    // makes no pieces.
    _pieces.reserve(static_cast<std::size_t>(std::max(0, _count)));
    for (int i = 0; i < _count; ++i) {
        engine::GameObject& go = engine::GameObject::create("Piece " + std::to_string(i), std::make_unique<engine::RectTransform>(),
                                                            gameObject().scene());
        auto& rect = static_cast<engine::RectTransform&>(go.transform());
        rect.setParent(&transform(), false);
        // Long and short strips, as cut paper.
        rect.setSizeDelta({_pieceSize * (i % 2 == 0 ? 1.0f : 0.55f), _pieceSize * (i % 3 == 0 ? 0.5f : 0.8f)});
        auto& image = go.addComponent<engine::Image>();
        image.setColor(colors[static_cast<std::size_t>(i) % colors.size()]);
        image.setRaycastTarget(false);
        // Pieces stay hidden until play() has given them a place.
        go.setActive(false);
        _pieces.push_back(Piece{engine::Ref<engine::RectTransform>(rect)});
    }
}

float UIConfetti::random(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }

void UIConfetti::play() {
    makePieces();
    auto* own = engine::rectTransformOf(gameObject());
    const glm::vec2 size = own ? glm::vec2(own->rect().width, own->rect().height) : glm::vec2(1080.0f, 1920.0f);
    for (Piece& p : _pieces) {
        // Spread over the width and staggered above the top, so that the shower fills the screen while
        // the band holds rather than passing in one wave.
        p.start = {random(-0.5f, 0.5f) * size.x, 0.5f * size.y + _pieceSize + random(0.0f, 0.6f) * size.y};
        // Speeds scale with the height: at 1920 units a piece falls 864 to 1344 units a second.
        // Over 2.2 s that is about 1 to 1.5 heights, from a start 0.5 to 1.1 heights above the
        // centre.
        p.fall = size.y * random(0.45f, 0.7f);
        p.sway = random(10.0f, 40.0f);
        // Up to one full turn in radians, so the pieces do not sway in step.
        p.phase = random(0.0f, 6.283f);
        p.spin = random(-360.0f, 360.0f);
        if (engine::RectTransform* rect = p.rect.get()) {
            rect->setAnchoredPosition(p.start);
            rect->gameObject().setActive(true);
        }
    }
    // Calling play() during a shower starts it over with new values.
    _clock = 0.0f;
    _playing = true;
}

void UIConfetti::stop() {
    _playing = false;
    for (Piece& p : _pieces)
        if (engine::RectTransform* rect = p.rect.get()) rect->gameObject().setActive(false);
}

void UIConfetti::update() {
    if (!_playing) return;
    _clock += engine::Time::unscaledDeltaTime();
    if (_clock >= _seconds) {
        stop();
        return;
    }
    if (!engine::frameShown()) return;  // the pieces take no rays: placing them only serves the picture
    for (Piece& p : _pieces) {
        engine::RectTransform* rect = p.rect.get();
        if (!rect) continue;
        // The sway turns at 3 radians a second, about one swing every 2.1 s, while the fall is a
        // straight line in time.
        rect->setAnchoredPosition({p.start.x + p.sway * std::sin(p.phase + 3.0f * _clock), p.start.y - p.fall * _clock});
        rect->setLocalRotation(glm::angleAxis(glm::radians(p.spin * _clock), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}

// Pieces whose object is gone are left out, so the list can be shorter than pieceCount().
std::vector<glm::vec2> UIConfetti::piecePositions() const {
    std::vector<glm::vec2> out;
    for (const Piece& p : _pieces)
        if (const engine::RectTransform* rect = p.rect.get()) out.push_back(rect->anchoredPosition());
    return out;
}
