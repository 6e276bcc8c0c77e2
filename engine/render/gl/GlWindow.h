#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, multisampled as asked (by
// default 4x on a GPU and none on a software renderer, where every sample costs fill). With SDL_VIDEODRIVER=offscreen it draws the same without a display.
// It sets the engine's Screen to its drawable size; SdlInputDriver keeps that up to date on resize.
#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Borderline";
    int width = 540;  // portrait phone proportions by default
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    static constexpr int AUTO_SAMPLES = -1;
    int samples = AUTO_SAMPLES;  // multisampling: 0 off, N samples, AUTO_SAMPLES as above
};

// A context of its own on a small hidden window of the same pixel format, for GL work on another thread:
// bind() there, and unbind() as the last SDL call of that thread. Made, and destroyed, on the window's thread.
class GlHelperContext {
public:
    GlHelperContext(SDL_Window* window, void* context) : _window(window), _context(context) {}
    ~GlHelperContext();
    GlHelperContext(const GlHelperContext&) = delete;
    GlHelperContext& operator=(const GlHelperContext&) = delete;
    bool bind();
    void unbind();

private:
    SDL_Window* _window;
    void* _context;
};

class GlWindow {
public:
    // Empty when a window can be shown; otherwise one line naming the display that cannot be used and
    // what to do. It opens the display to know: DISPLAY may name an X server that is not there, and SDL,
    // finding none, falls back to its off-screen driver and draws where nobody sees. A driver named in
    // SDL_VIDEODRIVER is taken as asked (offscreen is how the screenshot tests run). When the display can
    // be used, SDL's video stays open on the driver that answered, so the window made next does not open
    // the display a second time (a tenth of the start-up).
    static std::string displayProblem();

    // Throws "[GlWindow::GlWindow] ..." with SDL's reason when the window or context cannot be made.
    explicit GlWindow(const WindowSettings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    glm::ivec2 drawableSize() const;
    // Tells the run's Screen the window's size, orientation and full-screen state. The window outlives
    // worlds (it is made first and goes last), so each new World is told once it exists.
    void applyToScreen() const;
    void swap();
    // Waits until the GPU has finished the frame, so that a measured frame time includes the drawing.
    void finish();
    int samples() const { return _samples; }
    std::string renderer() const;  // the GL renderer and version, for logs
    bool softwareRenderer() const;  // Mesa's llvmpipe or softpipe, say
    // Null when SDL cannot make one; the window's own context stays current on this thread.
    std::unique_ptr<GlHelperContext> makeHelperContext() const;

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _samples = 0;
    bool _fullscreen = false;
};

}  // namespace engine
