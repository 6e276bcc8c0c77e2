#pragma once
// Application-wide state and events: quitting, focus, pause, the platform and the main thread's name.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    static void quit();             // the driver stops after this frame; quit callbacks run first
    static bool isQuitting();
    static void setFocus(bool hasFocus);
    static void setPaused(bool paused);
    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform platform);  // tests model a phone
    static bool isEditor() { return false; }
    static bool isDevelopmentBuild();
    static void setDevelopmentBuild(bool development);
    static std::string currentThreadName();
    static std::string version();   // the build's version text
};

}  // namespace engine
