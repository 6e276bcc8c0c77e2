#pragma once
// The root of a flag template; FlagCreator dresses its cloth in a country's material.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <boost/describe/class.hpp>

class FlagObject : public engine::Component {
    BL_COMPONENT(FlagObject)
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;  // the flag cloth

    bool wantsFrameCallbacks() const override { return false; }

    BOOST_DESCRIBE_CLASS(FlagObject, (engine::Component), (meshRenderer), (), ())
};
