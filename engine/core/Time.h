#pragma once
// The clocks of the running world. Inside fixedUpdate, deltaTime() is the fixed step.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0.0;             // scaled game time
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;      // -1: as fast as the driver goes (or vsync)
    int vSyncCount = 1;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static std::uint64_t frameCount();
    static int targetFrameRate();
    static int vSyncCount();
    static float maximumDeltaTime();

    static void setTimeScale(float scale);  // >= 0
    static void setFixedDeltaTime(float step);  // > 0
    static void setTargetFrameRate(int fps);
    static void setVSyncCount(int count);
    static void setMaximumDeltaTime(float seconds);
};

}  // namespace engine
