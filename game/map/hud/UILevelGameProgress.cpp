/*
 * Eases a shown ratio toward a target and turns it into the offset of the bar's right edge. The
 * target comes in through update(float); the frame's update() does the moving.
 */
#include "game/map/hud/UILevelGameProgress.h"

#include "game/map/hud/HudRequire.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <limits>

void UILevelGameProgress::start() {
    engine::RectTransform& bar =
        hud_detail::required(_progressBarRectTransform, "UILevelGameProgress::start", "_progressBarRectTransform");
    const engine::Rect r = bar.rect();
    _size = {r.width, r.height};
    _animatedRatioValue = 0.0f;
}

void UILevelGameProgress::update() {
    engine::RectTransform& bar =
        hud_detail::required(_progressBarRectTransform, "UILevelGameProgress::update", "_progressBarRectTransform");
    // The min handles both directions: at speed 0.1 a 0.5 s frame takes 0.2 to 0.25 under a target
    // of 0.5, but straight to 0.1 under a target of 0.1.
    _animatedRatioValue = std::min(_animatedRatioValue + engine::Time::deltaTime() * _progressAnimateSpeed, _ratio);
    const engine::Rect r = bar.rect();
    _size = {r.width, r.height};
    // Width minus size delta is the anchors' span, so the right edge sits at the shown share of it.
    const float right = -(_size.x - bar.sizeDelta().x) * (1.0f - _animatedRatioValue);
    // With a size delta of 0, a width of 200 and a ratio of 0.25 give -150.
    bar.setOffsetMax({right, bar.offsetMax().y});
}

void UILevelGameProgress::update(float fillRatio) {
    _ratio = fillRatio;
    engine::Image& image = hud_detail::required(_progressBar, "UILevelGameProgress::update", "_progressBar");
    image.setEnabled(fillRatio > std::numeric_limits<float>::denorm_min());
}

void UILevelGameProgress::initialize() { update(0.0f); }
