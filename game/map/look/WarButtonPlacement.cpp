/*
 * Places the button in awake() and again only when the screen's width or height differs from the
 * size last used.
 */
#include "game/map/look/WarButtonPlacement.h"

#include "engine/platform/Screen.h"

void WarButtonPlacement::awake() { place(engine::Screen::width(), engine::Screen::height()); }

void WarButtonPlacement::update() {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    if (width != _width || height != _height) place(width, height);
}

void WarButtonPlacement::place(int width, int height) {
    _width = width;
    _height = height;
    engine::RectTransform* button = _button.get();
    if (!button) return;
    const Place& at = placeFor(width, height);
    // One point serves as both anchors and the pivot, so the position is an offset between
    // matching points of parent and button.
    button->setAnchorMin(at.anchor);
    button->setAnchorMax(at.anchor);
    button->setPivot(at.anchor);
    button->setAnchoredPosition(at.position);
}
