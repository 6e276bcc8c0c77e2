/*
 * Starts and kills tweens by passing each call on to the TweenEngine module of the current world.
 * Moves and scales run as a 0..1 progress tween whose step callback maps the eased progress onto
 * the transform. Arguments are checked by the engine, which throws before it takes a record.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

enum class Placement : bool { Position, Scale };

// One capture of the transform serves reading and writing, which keeps the captures in the record.
TweenStepCallback transformStep(Transform& transform, Placement what, glm::vec3 end) {
    return [t = Ref<Transform>(transform), what, from = glm::vec3(0.0f), end, begun = false](float p) mutable {
        if (!begun) {
            from = what == Placement::Position ? t->localPosition() : t->localScale();
            begun = true;
        }
        // The engine passes exactly 1 on the last step, so end is written without the rounding of
        // the formula. An ease that overshoots goes past it: from 10 to 20, p = 1.1 gives 21.
        const glm::vec3 v = p == 1.0f ? end : from + (end - from) * p;
        if (what == Placement::Position) t->setLocalPosition(v);
        else t->setLocalScale(v);
    };
}

}  // namespace

// Adds the module on first use, so even killAll or defaultEase creates it in a world that has
// none.
TweenEngine& Tween::engine() { return World::current().moduleOrAdd<TweenEngine>(); }

TweenHandle Tween::to(Object& owner, float from, float end, float duration, TweenStepCallback onStep) {
    return TweenHandle(engine().startTween(owner, from, end, duration, std::move(onStep)));
}

TweenHandle Tween::progress(Object& owner, float duration, TweenStepCallback onStep) {
    return TweenHandle(engine().startTween(owner, 0.0f, 1.0f, duration, std::move(onStep)));
}

TweenHandle Tween::move(Transform& transform, glm::vec3 end, float duration) {
    return progress(transform, duration, transformStep(transform, Placement::Position, end));
}

TweenHandle Tween::scale(Transform& transform, glm::vec3 end, float duration) {
    return progress(transform, duration, transformStep(transform, Placement::Scale, end));
}

TweenHandle Tween::delayedCall(Object& owner, float seconds, TweenCallback callback) {
    return TweenHandle(engine().startCall(owner, seconds, std::move(callback)));
}

int Tween::killAll(bool complete) { return engine().killAll(complete); }

int Tween::killAll(const Object& owner, bool complete) { return engine().killAll(owner, complete); }

void Tween::setDefaultEase(Ease ease) { engine().setDefaultEase(ease); }

Ease Tween::defaultEase() { return engine().defaultEase(); }

}  // namespace engine
