/*
 * Opens the SDL window and its OpenGL 3.3 core context, and makes contexts on hidden windows for
 * work on other threads. displayProblem() can run first and leave SDL's video started on a driver
 * that works; the constructor then takes its own count on the subsystem, and the destructor gives
 * that one back. SDL's GL attributes and the thread's current context are shared state: the
 * attributes must be set before a window is made, and the GL queries here read whichever context
 * is current.
 */
#include "engine/render/gl/GlWindow.h"

#include "engine/platform/Screen.h"
#include "engine/render/gl/DriverPin.h"
#include "engine/render/gl/GlApi.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <string>

namespace engine {

namespace {

std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::string GlWindow::displayProblem() {
    const std::string named = envText("SDL_VIDEODRIVER");
    const std::string x11 = envText("DISPLAY");
    const std::string wayland = envText("WAYLAND_DISPLAY");
    const std::string todo = "start its server, run under xvfb-run -a, draw off-screen with SDL_VIDEODRIVER=offscreen, or play headless with borderline-sim";
    if (!named.empty()) {
        // Success is left without a matching quit: SDL counts subsystem starts, so the
        // constructor's start only raises the count and keeps this driver.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
        const std::string reason = SDL_GetError();
        if (!x11.empty()) return "cannot open display '" + x11 + "' with SDL_VIDEODRIVER=" + named + " (SDL: " + reason + "); " + todo;
        return "cannot start the video driver '" + named + "' (SDL: " + reason + "); " + todo;
    }
    if (x11.empty() && wayland.empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; set DISPLAY, run under xvfb-run -a, draw off-screen with "
               "SDL_VIDEODRIVER=offscreen, or play headless with borderline-sim";
    // Only the drivers for the displays that are set: left to itself SDL would try the others (Wayland's
    // library prints its own complaint) and end on its off-screen driver.
    std::string reason;
    // X11 goes first when both are set; Wayland is tried only after it fails.
    for (const auto& [driver, display] : {std::pair<const char*, std::string>{"x11", x11}, {"wayland", wayland}}) {
        if (display.empty()) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
        // Only the first failure is kept, so the reason belongs to the display named below: with
        // both set, that is X11's.
        if (reason.empty()) reason = SDL_GetError();
    }
    // Both drivers failed, so the hint is cleared; otherwise a later start would stay tied to the
    // last one tried.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!x11.empty()) return "cannot open display '" + x11 + "' (SDL: " + reason + "); " + todo;
    return "cannot open the Wayland display '" + wayland + "' (SDL: " + reason + "); " + todo;
}

GlWindow::GlWindow(const WindowSettings& settings) {
    keepGlDriverLoadedForLeakReports();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("[GlWindow::GlWindow] no video: ") + SDL_GetError() +
                                 "; set DISPLAY, run under xvfb-run, or set SDL_VIDEODRIVER=offscreen");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Makes window and context together. The attributes come first because the window's pixel
    // format is chosen from them. On failure both members are null again, so another attempt can
    // follow; on success the new context is current on this thread.
    auto attempt = [&](int samples) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                   settings.height, flags);
        if (!_window) return false;
        _context = SDL_GL_CreateContext(_window);
        if (_context) return true;
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    };
    const bool automatic = settings.samples < 0;
    // Automatic: first without multisampling, which is what a software renderer keeps (it shades every
    // sample on the CPU, about twice the frame), so it is made once; only a GPU is made again with 4x.
    const int first = automatic ? 0 : settings.samples;
    bool made = attempt(first);
    // softwareRenderer() asks the context just made, so the choice can only come after a first
    // attempt. On a GPU that pair is torn down, context first, and 4 samples are tried, then 0
    // again if those are refused.
    if (made && automatic && !softwareRenderer()) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        SDL_DestroyWindow(_window);
        _context = nullptr;
        _window = nullptr;
        made = attempt(4) || attempt(0);
    }
    // Multisampling is a nicety: retry without it before giving up.
    if (!made && first > 0) made = attempt(0);
    if (!made) {
        // The reason is copied before SDL is shut down, which may change its error text. The quit
        // is needed here because a constructor that throws never gets its destructor run.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("[GlWindow::GlWindow] no OpenGL 3.3 core context: " + reason +
                                 "; check the GL driver (Mesa's llvmpipe is enough)");
    }
    // Reads back what the driver granted, which can differ from what was asked, such as 0 after
    // the retry.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &_samples);
    // The frame driver paces frames itself; vertical sync would fight it.
    SDL_GL_SetSwapInterval(0);
    _fullscreen = settings.fullscreen;
}

void GlWindow::applyToScreen() const {
    const glm::ivec2 size = drawableSize();
    Screen::setSize(size.x, size.y);
    Screen::setFullScreen(_fullscreen);
    // A square window counts as portrait; 960 x 540 is landscape.
    Screen::setOrientation(size.y >= size.x ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
}

GlWindow::~GlWindow() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// In pixels, not window units: with high DPI allowed, a 540 x 960 window on a 2x display can
// report 1080 x 1920.
glm::ivec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

void GlWindow::swap() { SDL_GL_SwapWindow(_window); }

void GlWindow::finish() { glFinish(); }

// Matches part of the name, since drivers append details to it. With no string to read the name is
// empty, nothing matches and the answer is false.
bool GlWindow::softwareRenderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = r ? r : "";
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

std::unique_ptr<GlHelperContext> GlWindow::makeHelperContext() const {
    // SDL's GL attributes are still those the window's context was made with, so the same pixel format.
    SDL_Window* hidden = SDL_CreateWindow("Borderline helper", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!hidden) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(hidden);
    // Creating a context makes it current here, so the window's own is put back before the result
    // is checked, on failure too. This also releases the new context, which could not be bound on
    // another thread while current on this one.
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    if (!context) {
        SDL_DestroyWindow(hidden);
        return nullptr;
    }
    return std::make_unique<GlHelperContext>(hidden, context);
}

GlHelperContext::~GlHelperContext() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    SDL_DestroyWindow(_window);
}

bool GlHelperContext::bind() { return SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) == 0; }

// Binding a null context lets go of it on this thread, so that the owner can later delete it from
// the window's thread.
void GlHelperContext::unbind() {
    SDL_GL_MakeCurrent(_window, nullptr);
    // SDL keeps the thread's current context in storage of its own, freed only for threads SDL made.
    SDL_TLSCleanup();
}

std::string GlWindow::renderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " (" + (v ? v : "?") + ")";
}

}  // namespace engine
