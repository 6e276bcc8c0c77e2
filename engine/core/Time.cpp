/*
 * Reads and changes the clock settings stored in the current World's TimeState, so a new World
 * brings its own values and each call needs a World to exist. The two general clocks switch to
 * fixed-step values while inFixedStep is set; the others read their field directly.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {
TimeState& t() { return World::current().timeState(); }
}

// With a fixed step of 0.02 and a frame of 0.016, code inside a fixed step gets 0.02 and other
// code gets 0.016.
float Time::deltaTime() { return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
double Time::time() { return t().inFixedStep ? t().fixedTime : t().time; }
double Time::unscaledTime() { return t().unscaledTime; }
double Time::fixedTime() { return t().fixedTime; }
double Time::realtimeSinceStartup() { return t().realtimeSinceStartup; }
float Time::timeScale() { return t().timeScale; }
std::uint64_t Time::frameCount() { return t().frameCount; }
int Time::targetFrameRate() { return t().targetFrameRate; }
int Time::vSyncCount() { return t().vSyncCount; }
float Time::maximumDeltaTime() { return t().maximumDeltaTime; }

void Time::setTimeScale(float scale) {
    if (scale < 0.0f) throw std::invalid_argument("[Time::setTimeScale] Time scale " + std::to_string(scale) + " is negative; use 0 to pause.");
    t().timeScale = scale;
}
void Time::setFixedDeltaTime(float step) {
    if (step <= 0.0f) throw std::invalid_argument("[Time::setFixedDeltaTime] The fixed step must be positive, got " + std::to_string(step) + ".");
    t().fixedDeltaTime = step;
}
void Time::setTargetFrameRate(int fps) { t().targetFrameRate = fps; }
void Time::setVSyncCount(int count) { t().vSyncCount = count < 0 ? 0 : count; }
// Zero or a negative value leaves the present limit in place.
void Time::setMaximumDeltaTime(float seconds) { t().maximumDeltaTime = seconds > 0.0f ? seconds : t().maximumDeltaTime; }

}  // namespace engine
