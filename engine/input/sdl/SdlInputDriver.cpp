/*
 * Turns SDL's event queue into one RawInputState per poll. Each poll clears what lasts a single
 * frame, drains the queue into held levels, press and release edges and a table of live fingers,
 * then works the edges and fingers into the state it returns. Window events update Screen in the
 * same loop, so positions handled after a resize use the new size. When a script is present the
 * queue is still drained, but the script's state is returned instead.
 */
#include "engine/input/sdl/SdlInputDriver.h"

#include "engine/platform/Screen.h"

#include <SDL.h>

#include <optional>

namespace engine {

namespace {

// Letters, digits and F1 to F12 are mapped by offset, so KeyCode must keep each of those runs
// unbroken and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. A key outside the
// table gives nullopt, and poll() ignores it.
std::optional<KeyCode> keyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button, as SDL reports it there
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return std::nullopt;
    }
}

// The results index the per-button arrays, so they must stay below MOUSE_BUTTON_COUNT; extra
// buttons give nullopt and are ignored.
std::optional<int> buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return std::nullopt;
    }
}

}  // namespace

SdlInputDriver::SdlInputDriver(std::shared_ptr<InputDriver> script) : _script(std::move(script)) {}

// Scales by the ratio of Screen size to window size, which can differ on high-density displays,
// and flips y. With an 800x600 window and a 1600x1200 Screen, (100, 0) becomes (200, 1199).
// Without a current GL window the scale is 1.
glm::vec2 SdlInputDriver::toScreen(float windowX, float windowY) const {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int w = Screen::width(), h = Screen::height();
    if (window) SDL_GetWindowSize(window, &w, &h);
    const float sx = w > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(h) : 1.0f;
    return {windowX * sx, static_cast<float>(Screen::height()) - 1.0f - windowY * sy};
}

// Looks the finger up or gives it the lowest free id: with 0 and 2 in use, a new finger gets 1.
// The id holds until SDL_FINGERUP removes it.
int SdlInputDriver::fingerIndex(std::int64_t fingerId) {
    auto it = _fingerIds.find(fingerId);
    if (it != _fingerIds.end()) return it->second;
    // The smallest id not in use, as a phone numbers its fingers.
    auto used = [&](int candidate) {
        for (const auto& [sdl, mine] : _fingerIds)
            if (mine == candidate) return true;
        return false;
    };
    int id = 0;
    while (used(id)) ++id;
    _fingerIds.emplace(fingerId, id);
    return id;
}

RawInputState SdlInputDriver::poll() {
    // Edges and scroll belong to one poll; button and key levels, the pointer position, live
    // fingers and _quit carry over.
    _resized = false;
    _pressed = {};
    _released = {};
    _keysPressed.reset();
    _keysReleased.reset();
    _state.scrollDelta = glm::vec2(0.0f);
    std::erase_if(_touches, [](const auto& t) { return t.second.canceled; });

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: _quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(SDL_GetWindowFromID(e.window.windowID), &w, &h);
                    // A zero size is ignored, and a size Screen already has does not count as a
                    // resize.
                    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) {
                        Screen::setSize(w, h);
                        Screen::setOrientation(h >= w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
                        _resized = true;
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) _state.mousePosition = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (auto b = buttonOf(e.button.button)) {
                    _state.mousePosition = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    (down ? _pressed : _released)[static_cast<std::size_t>(*b)] = true;
                    _state.mouseButtons[static_cast<std::size_t>(*b)] = down;
                }
                break;
            case SDL_MOUSEWHEEL:
                // Several wheel events in one poll add up.
                if (e.wheel.which != SDL_TOUCH_MOUSEID)
                    _state.scrollDelta += glm::vec2(e.wheel.preciseX, e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION: {
                const int id = fingerIndex(e.tfinger.fingerId);
                RawTouch& t = _touches[id];
                t.fingerId = id;
                // SDL gives finger positions as fractions from the top-left: y = 0.25 on a Screen
                // 1000 pixels high becomes 750.
                t.position = glm::vec2(e.tfinger.x * static_cast<float>(Screen::width()),
                                       (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
                break;
            }
            case SDL_FINGERUP:
                // Dropping both entries frees the small id for the next finger.
                if (auto it = _fingerIds.find(e.tfinger.fingerId); it != _fingerIds.end()) {
                    _touches.erase(it->second);
                    _fingerIds.erase(it);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key's repeats would otherwise set a new press edge in each poll that
                // receives one.
                if (e.key.repeat) break;
                if (auto k = keyOf(e.key.keysym.sym)) {
                    const auto index = static_cast<std::size_t>(*k);
                    const bool down = e.type == SDL_KEYDOWN;
                    (down ? _keysPressed : _keysReleased).set(index);
                    _state.keys.set(index, down);
                }
                break;
            default: break;
        }
    }
    if (_script) return _script->poll();

    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
        const auto i = static_cast<std::size_t>(b);
        // A click within one frame leaves the level unchanged; the tap keeps both edges.
        _state.mouseButtonTaps[i] = _pressed[i] && _released[i];
    }
    _state.keyTaps = _keysPressed & _keysReleased;
    // Rebuilt from the map, so touches come in order of id.
    _state.touches.clear();
    for (const auto& [id, t] : _touches) _state.touches.push_back(t);
    return _state;
}

}  // namespace engine
