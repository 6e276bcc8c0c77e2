#pragma once
// Moves its object, after all per-frame updates, toward followedObject's position plus followDistance by a
// critically damped step (it slows into place and never overshoots).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

namespace Tovik {

class SmoothFollow : public engine::Component {
    BL_COMPONENT(SmoothFollow)
public:
    float smoothTime = 0.3f;                    // seconds
    engine::Ref<engine::Transform> followedObject;  // required
    glm::vec3 followDistance{0.0f};             // world offset
    glm::vec3 velocity{0.0f};

    void start() override;
    void lateUpdate() override;

private:
    BOOST_DESCRIBE_CLASS(SmoothFollow, (engine::Component), (smoothTime, followedObject, followDistance), (), ())
};

}  // namespace Tovik
