#pragma once
// Marks an object whose parts a tool may swap by a PrefabSwapDataSO table; it holds the table only.
#include "game/helpers/PrefabSwapDataSO.h"

#include "engine/core/Component.h"

#include <boost/describe/class.hpp>

#include <memory>

class PrefabSwapper : public engine::Component {
    BL_COMPONENT(PrefabSwapper)

public:
    bool wantsFrameCallbacks() const override { return false; }

    std::shared_ptr<PrefabSwapDataSO> swapData;

    BOOST_DESCRIBE_CLASS(PrefabSwapper, (engine::Component), (swapData), (), ())
};
