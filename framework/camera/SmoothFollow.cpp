/*
 * A missing target is rejected in start; after that, lateUpdate takes one damped step per frame,
 * with velocity carrying the speed between steps.
 */
#include "framework/camera/SmoothFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <stdexcept>

namespace Tovik {

void SmoothFollow::start() {
    if (!followedObject)
        throw std::logic_error("[SmoothFollow::Start] '" + gameObject().name() +
                               "' has no followedObject; set the transform it is to follow.");
}

void SmoothFollow::lateUpdate() {
    engine::Transform* followed = followedObject.get();
    const float dt = engine::Time::deltaTime();
    // A target lost after start leaves the object where it is. The negated comparison also rejects
    // a NaN step.
    if (!followed || !(dt > 0.0f)) return;  // the smoothing divides by the step
    transform().setPosition(engine::Mathf::smoothDamp(transform().position(), followed->position() + followDistance, velocity,
                                                      smoothTime, dt));
}

}  // namespace Tovik
