#pragma once
// A land's difficulty: the opponent's skill from 1 (weakest) to 5 (strongest).
#include "framework/persistence/BaseScriptableObject.h"

#include <boost/describe/class.hpp>

class ConfigSO : public Tovik::BaseScriptableObject {
    BL_ASSET(ConfigSO)
public:
    float aiFactor = 1.0f;
};
BOOST_DESCRIBE_STRUCT(ConfigSO, (Tovik::BaseScriptableObject), (aiFactor))
