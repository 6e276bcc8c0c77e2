#pragma once
// One blend between two follow cameras, carried by the transition camera: it starts at the `from`
// camera's pose and moves, turns and widens or narrows its field of view toward the `to` camera, read
// afresh at every frame so that a moving `to` camera is tracked. The blend ends when the transition camera
// stands on the `to` camera; then the transition camera is disabled and `to` enabled.
#include "framework/camera/BaseCamera.h"
#include "framework/camera/CameraMath.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>

#include <functional>
#include <limits>
#include <utility>

namespace Tovik {

template <class TCameraType>
class CustomTransition {
public:
    using Camera = BaseCamera<TCameraType>;
    using Callback = std::function<void(Camera&)>;

    CustomTransition(Camera& transition, Camera& from, Camera& to, float duration, Callback onComplete)
        : _from(from), _to(to), _transition(transition), _duration(duration), _onCompleteCallback(std::move(onComplete)) {}

    // Runs the blend as a routine of `owner`; stopping `owner`'s routines stops it where it stands.
    static engine::RoutineHandle transition(engine::Component& owner, Camera& transitionCamera, Camera& from, Camera& to,
                                            float duration, Callback onComplete = {}) {
        return owner.startRoutine(CustomTransition(transitionCamera, from, to, duration, std::move(onComplete)).run());
    }

    float elapsedTime() const { return _elapsedTime; }

private:
    // Takes the blend by value: the routine's frame keeps it alive for as long as the blend runs.
    static engine::Routine runBlend(CustomTransition blend) {
        Camera* transition = blend._transition.get();
        Camera* from = blend._from.get();
        if (!transition || !from) co_return;
        transition->transform().setPositionAndRotation(from->transform().position(), from->transform().rotation());
        from->disableCamera();
        transition->enableCamera();
        blend._elapsedTime = 0.0f;
        while (true) {
            transition = blend._transition.get();
            from = blend._from.get();
            Camera* to = blend._to.get();
            if (!transition || !from || !to) co_return;  // a camera of the blend was destroyed
            blend._elapsedTime += blend._duration > 0.0f ? engine::Time::deltaTime() / blend._duration : 1.0f;
            const float t = engine::Mathf::clamp01(blend._elapsedTime);
            engine::Transform& a = from->transform();
            engine::Transform& b = to->transform();
            // At 1 take the target's pose as it is.
            const glm::vec3 position = t >= 1.0f ? b.position() : a.position() + (b.position() - a.position()) * t;
            transition->transform().setPositionAndRotation(position, CameraMath::nlerp(a.rotation(), b.rotation(), t));
            transition->setFOV(t >= 1.0f ? to->FOV() : engine::Mathf::lerp(from->FOV(), to->FOV(), t));
            // At 1 the two coincide by construction; reading the pose back through a parent could round it off.
            const glm::vec3 gap = b.position() - transition->transform().position();
            if (t >= 1.0f || glm::dot(gap, gap) <= std::numeric_limits<float>::denorm_min()) {
                transition->disableCamera();
                to->enableCamera();
                if (blend._onCompleteCallback) blend._onCompleteCallback(*to);
                co_return;
            }
            co_await engine::nextFrame();
        }
    }
    engine::Routine run() && { return runBlend(std::move(*this)); }

    engine::Ref<Camera> _from;
    engine::Ref<Camera> _to;
    engine::Ref<Camera> _transition;
    float _duration = 1.0f;
    float _elapsedTime = 0.0f;  // fraction of the blend done
    Callback _onCompleteCallback;
};

}  // namespace Tovik
