#pragma once
// Tweens and delayed calls, each tied to an owner object.
//
//   Tween::to(owner, 0.0f, 1.0f, 0.5f, [](float v) { ... })      // from, to, seconds, step(value)
//       .setEase(Ease::OutBack).setDelay(0.2f).onComplete([] { ... });
//   Tween::to(owner, getter, setter, 1.0f, 0.5f)                  // from = getter() at the first step
//   Tween::fadeAlpha(owner, getAlpha, setAlpha, 0.0f, 0.3f)       // the same, named for fades
//   Tween::toVec2 / toVec3(owner, getter, setter, end, seconds)   // any vector property
//   Tween::move(transform, end, seconds) / scale(...)             // local position / local scale
//   Tween::delayedCall(owner, 2.0f, [] { ... })                   // unscaled time
//   handle.kill() / handle.kill(true)                             // where it stands / completing it
//   Tween::killAll(), killAll(true), killAll(owner[, complete])
//   Tween::setDefaultEase(Ease::Linear)                           // for tweens started afterwards
//
// Time: tweens run on scaled time (they stop at time scale 0) unless setUnscaled(); delayed calls run on
// unscaled time unless setUnscaled(false). Everything advances once per frame, after the routines.
// Owner: once it is destroyed the tween is dropped without running any callback, so nothing scheduled
// before a scene reload touches the unloaded scene. Only kill stops a tween early.
// Steps: the step callback gets from..to through the ease and exactly `to` on the last step; the
// completion runs once, right after it. A tween takes its first step in the first advance after its
// start; one started from a tween callback takes it in the next frame.
// Callbacks are stored in place (no heap): captures up to TWEEN_CAPTURE_BYTES (64) bytes, larger ones
// do not compile. The getter/setter forms hold both callables in one such buffer.
#include "engine/core/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <type_traits>
#include <utility>

namespace engine {

class Transform;
class TweenEngine;

class Tween {
public:
    static TweenHandle to(Object& owner, float from, float end, float duration, TweenStepCallback onStep);

    template <class Get, class Set>
        requires std::is_invocable_r_v<float, Get&> && std::is_invocable_v<Set&, float>
    static TweenHandle to(Object& owner, Get getter, Set setter, float end, float duration) {
        return toValue<float>(owner, std::move(getter), std::move(setter), end, duration);
    }
    template <class Get, class Set>
        requires std::is_invocable_r_v<float, Get&> && std::is_invocable_v<Set&, float>
    static TweenHandle fadeAlpha(Object& owner, Get getAlpha, Set setAlpha, float end, float duration) {
        return toValue<float>(owner, std::move(getAlpha), std::move(setAlpha), end, duration);
    }
    template <class Get, class Set>
        requires std::is_invocable_r_v<glm::vec2, Get&> && std::is_invocable_v<Set&, glm::vec2>
    static TweenHandle toVec2(Object& owner, Get getter, Set setter, glm::vec2 end, float duration) {
        return toValue<glm::vec2>(owner, std::move(getter), std::move(setter), end, duration);
    }
    template <class Get, class Set>
        requires std::is_invocable_r_v<glm::vec3, Get&> && std::is_invocable_v<Set&, glm::vec3>
    static TweenHandle toVec3(Object& owner, Get getter, Set setter, glm::vec3 end, float duration) {
        return toValue<glm::vec3>(owner, std::move(getter), std::move(setter), end, duration);
    }

    // The transform is the owner.
    static TweenHandle move(Transform& transform, glm::vec3 end, float duration);
    static TweenHandle scale(Transform& transform, glm::vec3 end, float duration);

    static TweenHandle delayedCall(Object& owner, float seconds, TweenCallback callback);

    static int killAll(bool complete = false);
    static int killAll(const Object& owner, bool complete = false);

    static void setDefaultEase(Ease ease);
    static Ease defaultEase();

    static TweenEngine& engine();  // the world's tween module

private:
    // A 0..1 tween whose steps map the eased progress onto the property; the start value is read
    // at the first step, so a delayed tween starts from wherever the property is by then.
    template <class V, class Get, class Set>
    static TweenHandle toValue(Object& owner, Get getter, Set setter, V end, float duration) {
        return progress(owner, duration,
                        [getter = std::move(getter), setter = std::move(setter), from = V{}, end, begun = false](float p) mutable {
                            if (!begun) {
                                from = static_cast<V>(getter());
                                begun = true;
                            }
                            setter(p == 1.0f ? end : from + (end - from) * p);
                        });
    }
    static TweenHandle progress(Object& owner, float duration, TweenStepCallback onStep);
};

}  // namespace engine
