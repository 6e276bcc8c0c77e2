#pragma once
// One row of an enum-keyed factory: the template it makes for a key.
//   { "prefab": "templates/Cube.json", "type": 2 }     // an enum key as its number
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

template <class TType>
struct FactoryOutcome {
    engine::Ref<engine::GameObject> prefab;
    TType type{};

    BOOST_DESCRIBE_CLASS(FactoryOutcome, (), (prefab, type), (), ())
};
