/*
 * Passes each call on to the current world's engine with the stored id. Without a world or tween
 * module nothing happens, and the setters still return the handle for chaining. An id kept from an
 * earlier world finds nothing, since serials run on.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/World.h"
#include "engine/tween/TweenEngine.h"

namespace engine {
namespace {

// A kept handle may outlive its world; it never creates a tween module by itself.
TweenEngine* engineIfAny() { return World::exists() ? World::current().module<TweenEngine>() : nullptr; }

}  // namespace

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (TweenEngine* e = engineIfAny()) e->setEase(_id, ease);
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // The engine checks the seconds before the id, so a negative delay throws even when the tween
    // is over.
    if (TweenEngine* e = engineIfAny()) e->setDelay(_id, seconds);
    return *this;
}

TweenHandle& TweenHandle::setUnscaled(bool unscaled) {
    if (TweenEngine* e = engineIfAny()) e->setUnscaled(_id, unscaled);
    return *this;
}

TweenHandle& TweenHandle::onComplete(TweenCallback callback) {
    if (TweenEngine* e = engineIfAny()) e->setOnComplete(_id, std::move(callback));
    return *this;
}

bool TweenHandle::isActive() const {
    const TweenEngine* e = engineIfAny();
    return e && e->isActive(_id);
}

void TweenHandle::kill(bool complete) {
    if (TweenEngine* e = engineIfAny()) e->kill(_id, complete);
}

}  // namespace engine
