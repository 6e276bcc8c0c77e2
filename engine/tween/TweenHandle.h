#pragma once
// A started tween or delayed call, for chaining its settings and killing it later. Cheap to copy and
// safe to keep: once the tween is over (or its world is gone) every call is a no-op.
#include "engine/tween/Easing.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : _id(id) {}

    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);            // waits this long before the first step
    TweenHandle& setUnscaled(bool unscaled = true);  // runs on unscaled time (ignores the time scale)
    TweenHandle& onComplete(TweenCallback callback); // after the step with the end value

    bool isActive() const;
    // Where it stands, or completing it: the step with the end value, then the completion.
    void kill(bool complete = false);

    TweenId id() const { return _id; }

private:
    TweenId _id;
};

}  // namespace engine
