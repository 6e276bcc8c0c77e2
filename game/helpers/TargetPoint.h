#pragma once
// A named point in a scene for code to aim at or place things on. In a debug view it shows as a sphere
// of _gizmoRadius in _gizmoColor (a wire sphere with _showWireframe).
#include "game/helpers/GizmosExtensions.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>

#include <glm/vec3.hpp>

#include <string>

namespace Tovik {

class TargetPoint : public engine::Component {
    BL_COMPONENT(TargetPoint)

public:
    inline static constexpr engine::Color DEFAULT_GIZMO_COLOR{1.0f, 0.0f, 1.0f, 1.0f};  // magenta

    bool wantsFrameCallbacks() const override { return false; }

    glm::vec3 worldPosition() const { return transform().position(); }

    float gizmoRadius() const { return _gizmoRadius; }
    const engine::Color& gizmoColor() const { return _gizmoColor; }
    bool showWireframe() const { return _showWireframe; }
    // The point's sphere as outline segments; a view that fills shapes fills it unless showWireframe().
    void drawGizmos(GizmosExtensions::Lines& lines) const { GizmosExtensions::drawWireSphere(lines, worldPosition(), _gizmoRadius); }

private:
    engine::Ref<engine::GameObject> _ancestor;
    std::string _targetName;
    float _gizmoRadius = 1.0f;
    engine::Color _gizmoColor = DEFAULT_GIZMO_COLOR;
    bool _showWireframe = false;

    BOOST_DESCRIBE_CLASS(TargetPoint, (engine::Component), (), (), (_ancestor, _targetName, _gizmoRadius, _gizmoColor, _showWireframe))
};

}  // namespace Tovik
