/*
 * Takes the safe area in pixels, turns it into fractions of the screen and writes these to the
 * panel's anchors. awake() finds the panel and makes the first fit; after that each update() calls
 * Refresh(), which compares the screen with the last fit and stops there if nothing has changed.
 * ApplySafeArea() does not test for a panel, so it may be called only once there is one.
 */
#include "framework/scenes/SafeArea.h"

#include "framework/scenes/FloatText.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"

#include <string>

namespace Tovik {

namespace {

const SafeArea::NormalizedAreas* simulated(SimDevice device) {
    switch (device) {
        case SimDevice::iPhoneX: return &SafeArea::NSA_iPhoneX;
        case SimDevice::iPhoneXsMax: return &SafeArea::NSA_iPhoneXsMax;
        case SimDevice::Pixel3XL_LSL: return &SafeArea::NSA_Pixel3XL_LSL;
        case SimDevice::Pixel3XL_LSR: return &SafeArea::NSA_Pixel3XL_LSR;
        case SimDevice::None: break;
    }
    return nullptr;
}

}  // namespace

void SafeArea::awake() {
    Panel = engine::Ref<engine::RectTransform>(engine::rectTransformOf(gameObject()));
    if (!Panel) {
        engine::Log::error("Cannot apply safe area - no RectTransform found on " + name());
        engine::destroy(gameObject());
        return;
    }
    Refresh();
}

void SafeArea::Refresh() {
    if (!Panel) return;
    const engine::ScreenRect area = GetSafeArea();
    // ConformX and ConformY are not among these tests, so changing one at run time takes effect
    // only at the next fit.
    if (area != LastSafeArea || engine::Screen::width() != LastScreenSize.x || engine::Screen::height() != LastScreenSize.y ||
        engine::Screen::orientation() != LastOrientation) {
        LastScreenSize = {engine::Screen::width(), engine::Screen::height()};
        LastOrientation = engine::Screen::orientation();
        ApplySafeArea(area);
    }
}

engine::ScreenRect SafeArea::GetSafeArea() const {
    engine::ScreenRect area = engine::Screen::safeArea();
    // A simulated phone is a development aid: release runs always use the real screen.
    const NormalizedAreas* sim = engine::Application::isDevelopmentBuild() ? simulated(Sim) : nullptr;
    if (sim) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        // The fractions are scaled to the current screen, whatever its real shape. A square screen
        // counts as landscape.
        const engine::ScreenRect& n = w < h ? (*sim)[0] : (*sim)[1];
        area = {n.x * w, n.y * h, n.width * w, n.height * h};
    }
    return area;
}

void SafeArea::ApplySafeArea(engine::ScreenRect r) {
    // Stored before the axes below are overridden, because Refresh() compares it with the
    // unadjusted area. Storing the adjusted one could make every frame look like a change when an
    // axis is not followed.
    LastSafeArea = r;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (!ConformX) {
        r.x = 0;
        r.width = w;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = h;
    }
    // Anchors are fractions of the full screen: on a height of 2000, an area with y 100 and height
    // 1800 gives 0.05 and 0.95.
    Panel->setAnchorMin({r.x / w, r.y / h});
    Panel->setAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
    if (Logging)
        engine::Log::info("New safe area applied to " + name() + ": x=" + detail::floatText(r.x) + ", y=" +
                          detail::floatText(r.y) + ", w=" + detail::floatText(r.width) + ", h=" +
                          detail::floatText(r.height) + " on full extents w=" + std::to_string(engine::Screen::width()) +
                          ", h=" + std::to_string(engine::Screen::height()));
}

}  // namespace Tovik
