#pragma once
// The loading bar's believed progress between real reports: random steps, fast up to half, slow
// after, and paced by a short random pause once past 0.8, so the bar never stands still.
namespace Tovik {

class FakeLoading {
public:
    FakeLoading() = default;
    explicit FakeLoading(float currentRatio) : _currentRatio(currentRatio) {}

    float currentRatio() const { return _currentRatio; }
    void updateCurrentRatio(float realRatio) { _currentRatio = realRatio; }
    // Adds one random step; returns the new ratio (it may pass 1).
    float getFakePercentage();
    // Whether the pause since the last step is over (scaled game time); when it is, starts the next pause.
    bool isReady();
    // Starts the pacing again (last step at time 0, no pause); the ratio stays.
    void resetTimer() {
        _lastTime = 0.0f;
        _waitForSec = 0.0f;
    }

    float lastTime() const { return _lastTime; }
    float waitForSec() const { return _waitForSec; }

    // A step of [0.1, 0.15] while the ratio is at most 0.5, else of [0.01, 0.03].
    float _getRandomRatio() const;

private:
    float _currentRatio = 0.0f;
    float _lastTime = 0.0f;
    float _waitForSec = 0.0f;
};

}  // namespace Tovik
