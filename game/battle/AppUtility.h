#pragma once
// Look-ups on the land being played.
#include "engine/core/Transform.h"

class AppUtility {
public:
    // A check point of the current land: the one nearest to `selectedTarget` (the earlier on a tie),
    // else one at random when `randomly`, else none. None when the land has no check points.
    static engine::Transform* getCheckPoint(const engine::Transform* selectedTarget = nullptr, bool randomly = false);
};
