#pragma once
// The terrain scene's director: at creation it builds the TerrainGenerator's grid on its object, tints
// the vertices by height (meadow, rock, snow) and gives the collider the shape; a ball that rolls off
// the edge is put back where it started.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/physics/Rigidbody.h"

#include <boost/describe/class.hpp>

#include <glm/vec3.hpp>

class TerrainShowcase : public engine::Component {
    BL_COMPONENT(TerrainShowcase)

public:
    static constexpr float FALLEN_BELOW = -10.0f;  // a ball this low has left the terrain

    // The tint of a height given as a share of the amplitude (0 the lowest, 1 the highest).
    static engine::Color tintAt(float share);

protected:
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::Rigidbody> _ball;
    glm::vec3 _ballStart{0.0f};

    BOOST_DESCRIBE_CLASS(TerrainShowcase, (engine::Component), (), (), (_ball))
};
