#pragma once
// Shows the planar projection: at creation the object's mesh gets texture coordinates projected from
// above over a box (MeshHelper::projectUVS) and a checker texture, so the squares run straight across the
// top and stretch down the sides. The object is then tipped by _tiltAfter so that its top faces the viewer.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>

#include <glm/vec3.hpp>

class ProjectedChecker : public engine::Component {
    BL_COMPONENT(ProjectedChecker)

protected:
    void awake() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    glm::vec3 _boundsCenter{0.0f};
    glm::vec3 _boundsSize{1.0f};
    glm::vec3 _tiltAfter{0.0f};  // degrees, about the object's own axes
    int _squares = 8;  // along each side of the texture
    engine::Color _dark{0.15f, 0.3f, 0.6f, 1.0f};
    engine::Color _light{0.95f, 0.95f, 0.9f, 1.0f};

    BOOST_DESCRIBE_CLASS(ProjectedChecker, (engine::Component), (), (), (_boundsCenter, _boundsSize, _tiltAfter, _squares, _dark, _light))
};
