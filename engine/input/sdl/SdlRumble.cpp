/*
 * Opens a game controller on demand and passes two rumble strengths to it. Each rumble() first
 * drops a detached controller and searches for another if none is held, then sends the levels; two
 * flags keep their log messages to one per object. If SDL's controller support fails to start,
 * rumble() does nothing.
 */
#include "engine/input/sdl/SdlRumble.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {

class SdlRumble final : public RumbleOutput {
public:
    SdlRumble() {
        _initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!_initialised)
            Log::info(std::string("[SdlRumble::SdlRumble] Game controllers are not available (SDL: ") + SDL_GetError() +
                      "): haptic feedback is not mirrored on this machine.");
    }
    ~SdlRumble() override {
        // The handle must be closed while its subsystem is still up; the quit is paired only with
        // a successful init because SDL counts them.
        if (_controller) SDL_GameControllerClose(_controller);
        if (_initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // A copy would close the same handle and quit the subsystem a second time.
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    void rumble(float low, float high, std::uint32_t milliseconds) override {
        if (!_initialised || !controller()) return;
        // The clamp keeps the product within 16 bits; 0.5 becomes 32767 after truncation.
        auto level = [](float s) { return static_cast<Uint16>(std::clamp(s, 0.0f, 1.0f) * 65535.0f); };
        if (SDL_GameControllerRumble(_controller, level(low), level(high), milliseconds) != 0 && !_toldNoRumble) {
            _toldNoRumble = true;
            Log::info(std::string("[SdlRumble::rumble] The game controller '") + nameOf(_controller) +
                      "' does not rumble: haptic feedback is not mirrored on it.");
        }
    }

private:
    static std::string nameOf(SDL_GameController* c) {
        const char* name = SDL_GameControllerName(c);
        return name ? name : "unnamed";
    }

    SDL_GameController* controller() {
        if (_controller && !SDL_GameControllerGetAttached(_controller)) {
            SDL_GameControllerClose(_controller);
            _controller = nullptr;
        }
        if (_controller) return _controller;
        SDL_GameControllerUpdate();
        // Stops at the first controller that opens; one that fails to open leaves null and the
        // search goes on.
        for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
            if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
        if (!_controller && !_toldNoController) {
            _toldNoController = true;
            Log::info("[SdlRumble::rumble] No game controller is connected: haptic feedback is not mirrored on this machine.");
        }
        return _controller;
    }

    bool _initialised = false;
    SDL_GameController* _controller = nullptr;
    bool _toldNoController = false;
    bool _toldNoRumble = false;
};

}  // namespace

std::unique_ptr<RumbleOutput> makeSdlRumble() { return std::make_unique<SdlRumble>(); }

}  // namespace engine
