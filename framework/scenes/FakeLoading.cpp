/*
 * The ratio reached so far decides both the step size and the pause. isReady() only keeps the
 * pace; getFakePercentage() steps whether or not the pause is over.
 */
#include "framework/scenes/FakeLoading.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Tovik {

float FakeLoading::_getRandomRatio() const {
    return _currentRatio <= 0.5f ? engine::Random::range(0.1f, 0.15f) : engine::Random::range(0.01f, 0.03f);
}

float FakeLoading::getFakePercentage() {
    _currentRatio += _getRandomRatio();
    return _currentRatio;
}

bool FakeLoading::isReady() {
    const float now = static_cast<float>(engine::Time::time());
    if (now < _lastTime + _waitForSec) return false;
    _lastTime = now;
    // With the ratio at 0.9, a call at time 12.0 that draws 0.03 makes later calls return false
    // until about 12.03.
    _waitForSec = _currentRatio <= 0.8f ? 0.0f : engine::Random::range(0.016f, 0.05f);
    return true;
}

}  // namespace Tovik
