#pragma once
// Holds the names of the lit shader and the particle shader for a debug tool to swap materials
// between; it does nothing by itself.
#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

namespace Tovik {

class MaterialDebugger : public engine::Component {
    BL_COMPONENT(MaterialDebugger)

public:
    bool wantsFrameCallbacks() const override { return false; }

    const std::vector<std::string>& shaderNames() const { return _shaderNames; }
    int counter() const { return _counter; }

private:
    std::vector<std::string> _shaderNames{"Standard", "Particles/Unlit"};
    int _counter = 0;

    BOOST_DESCRIBE_CLASS(MaterialDebugger, (engine::Component), (), (), (_shaderNames, _counter))
};

}  // namespace Tovik
