#include "engine/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Over this share of the budget the scale drops; under the lower one it climbs back. The gap keeps
// it from swinging between two steps.
constexpr double DROP_ABOVE = 0.9;
constexpr double CLIMB_BELOW = 0.6;
// Where a drop aims, as a share of the budget, leaving room for frames that cost more than the typical one.
constexpr double AIM = 0.8;
// A drop is kept if the window after it costs under this share of the window before it.
constexpr double KEPT_BELOW = 0.95;
// After a failed drop, frames must cost this much more than they did then before another is tried.
constexpr double RETRY_ABOVE = 1.25;

}  // namespace

DynamicResolution::DynamicResolution(double budgetMs, float lowest) : _budgetMs(budgetMs), _lowest(lowest) {
    if (!(budgetMs > 0.0))
        throw std::invalid_argument("[DynamicResolution::DynamicResolution] the frame budget must be above 0 ms, got " +
                                    std::to_string(budgetMs) + "; pass 1000 / the target frame rate");
    if (!(lowest > 0.0f && lowest <= 1.0f))
        throw std::invalid_argument("[DynamicResolution::DynamicResolution] the lowest scale must be in (0, 1], got " +
                                    std::to_string(lowest));
}

float DynamicResolution::addFrame(double frameMs) {
    _windowMs[static_cast<std::size_t>(_frames)] = frameMs;
    if (++_frames < WINDOW) return _scale;
    _frames = 0;
    // A shader compiled or a texture uploaded on first use makes one long frame, not a load to shed.
    std::nth_element(_windowMs.begin(), _windowMs.begin() + WINDOW / 2, _windowMs.end());
    const double typical = _windowMs[WINDOW / 2];
    if (_judging) {
        _judging = false;
        if (typical > _beforeDropMs * KEPT_BELOW) {
            _scale = _beforeDropScale;
            _failedAtMs = _beforeDropMs;
            return _scale;
        }
    }
    const bool mayDrop = _failedAtMs <= 0.0 || typical > _failedAtMs * RETRY_ABOVE;
    if (typical > _budgetMs * DROP_ABOVE && _scale > _lowest && mayDrop) {
        // The pixels go with the square of the scale; the rest of the frame does not shrink, so this
        // aims low rather than exactly, and a later window drops again if it must.
        const double wanted = _scale * std::sqrt(_budgetMs * AIM / typical);
        const float stepped = std::floor(static_cast<float>(wanted) / STEP + 1e-4f) * STEP;
        _judging = true;
        _beforeDropMs = typical;
        _beforeDropScale = _scale;
        _failedAtMs = 0.0;
        _scale = std::clamp(std::min(stepped, _scale - STEP), _lowest, 1.0f);
    } else if (typical < _budgetMs * CLIMB_BELOW && _scale < 1.0f) {
        _scale = std::min(1.0f, _scale + STEP);
    }
    return _scale;
}

}  // namespace engine
