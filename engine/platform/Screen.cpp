/*
 * Holds the screen's properties for the current run as plain values that the setters store and the
 * getters hand back. They live in the RunState, so the functions need a current run. Nothing here
 * resizes a window or checks a value.
 */
#include "engine/platform/Screen.h"

#include "engine/core/RunState.h"

namespace engine {
namespace {

struct ScreenState {
    int width = 1280;
    int height = 720;
    ScreenRect safe{0, 0, 1280, 720};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    float dpi = 96.0f;
    bool fullScreen = false;
};

// Each run starts from the default screen; a test's resize does not leak into the next one.
ScreenState& state() { return RunState::current().get<ScreenState>(); }

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
// Call this before setSafeArea(), since it overwrites the safe area: setSize(800, 600) leaves {0,
// 0, 800, 600}. Orientation and density keep their values, and setOrientation() in turn does not
// swap width and height.
void Screen::setSize(int w, int h) {
    state().width = w;
    state().height = h;
    state().safe = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}
ScreenRect Screen::safeArea() { return state().safe; }
void Screen::setSafeArea(const ScreenRect& area) { state().safe = area; }
ScreenOrientation Screen::orientation() { return state().orientation; }
void Screen::setOrientation(ScreenOrientation o) { state().orientation = o; }
float Screen::dpi() { return state().dpi; }
void Screen::setDpi(float dpi) { state().dpi = dpi; }
bool Screen::fullScreen() { return state().fullScreen; }
void Screen::setFullScreen(bool f) { state().fullScreen = f; }
void Screen::reset() { state() = ScreenState{}; }

}  // namespace engine
