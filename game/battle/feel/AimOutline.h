#pragma once
// The dark edge of an aim line: a wider line of its own that follows the bright line on the parent
// object, point for point and shown only when that one is, so the aim reads on light and dark land.
// Its material is drawn before the bright line's (an earlier render queue).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

#include <boost/describe/class.hpp>

class AimOutline : public engine::Component {
    BL_COMPONENT(AimOutline)
public:
    engine::LineRenderer* source() const { return _source.get(); }

    void start() override;
    void lateUpdate() override;

private:
    engine::Ref<engine::LineRenderer> _source;  // the parent's line
    engine::Ref<engine::LineRenderer> _outline;  // this object's line

    BOOST_DESCRIBE_CLASS(AimOutline, (engine::Component), (), (), ())
};
