#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (4x multisampling when the
// driver has it, none otherwise). With SDL_VIDEODRIVER=offscreen it draws the same without a display.
// It sets the engine's Screen to its drawable size; SdlInputDriver keeps that up to date on resize.
#include <glm/vec2.hpp>

#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Borderline";
    int width = 540;  // portrait phone proportions by default
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    int samples = 2;  // multisampling (0: off); 4x costs llvmpipe three times the fill of 2x
};

class GlWindow {
public:
    // False when no display is reachable (no DISPLAY or WAYLAND_DISPLAY) and no video driver was
    // chosen with SDL_VIDEODRIVER; SDL would otherwise fall back to drawing nowhere.
    static bool displayAvailable();

    // Throws "[GlWindow::GlWindow] ..." with SDL's reason when the window or context cannot be made.
    explicit GlWindow(const WindowSettings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    glm::ivec2 drawableSize() const;
    void swap();
    // Waits until the GPU has finished the frame, so that a measured frame time includes the drawing.
    void finish();
    int samples() const { return _samples; }
    std::string renderer() const;  // the GL renderer and version, for logs

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _samples = 0;
};

}  // namespace engine
