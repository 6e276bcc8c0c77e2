#pragma once
// A record without fields; saved as "{}" when listed in the store.
#include "framework/persistence/BaseScriptableObject.h"

#include <boost/describe/class.hpp>

class GameStateSO : public Tovik::BaseScriptableObject {
    BL_ASSET(GameStateSO)
public:
    GameStateSO() = default;
    GameStateSO(const GameStateSO&) = default;
    GameStateSO& operator=(const GameStateSO&) = default;
    // Going out of use resets it.
    ~GameStateSO() override;

    void reset() override {}
};
BOOST_DESCRIBE_STRUCT(GameStateSO, (Tovik::BaseScriptableObject), ())
