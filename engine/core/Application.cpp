/*
 * Passes quit, focus and pause on to the current World, and holds the platform and the development
 * flag as unsynchronized process-wide values. The flag starts out false when NDEBUG is defined and
 * true otherwise.
 */
#include "engine/core/Application.h"

#include "engine/core/World.h"

#include <pthread.h>

namespace engine {
namespace {
RuntimePlatform g_platform = RuntimePlatform::LinuxPlayer;
#ifdef NDEBUG
bool g_development = false;
#else
bool g_development = true;
#endif
}  // namespace

void Application::quit() {
    if (World::exists()) World::current().quit();
}
bool Application::isQuitting() { return World::exists() && World::current().isQuitting(); }
// Unlike quit and isQuitting, this and setPaused do not check that a world exists first.
void Application::setFocus(bool hasFocus) { World::current().setFocus(hasFocus); }
void Application::setPaused(bool paused) { World::current().setPaused(paused); }
RuntimePlatform Application::platform() { return g_platform; }
void Application::setPlatform(RuntimePlatform platform) { g_platform = platform; }
bool Application::isDevelopmentBuild() { return g_development; }
void Application::setDevelopmentBuild(bool development) { g_development = development; }
std::string Application::version() { return BORDERLINE_VERSION; }

std::string Application::currentThreadName() {
    char name[64] = {};
    // A failed call and an unnamed thread both fall back to "Main Thread".
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "Main Thread";
    return name;
}

}  // namespace engine
