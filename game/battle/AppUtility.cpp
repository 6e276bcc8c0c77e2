/*
 * Finds a check point of the land in play, either the nearest to a transform or a random one. A
 * given target wins over the random flag, and entries whose object is gone are passed over in both
 * searches.
 */
#include "game/battle/AppUtility.h"

#include "game/battle/LandInPlay.h"
#include "game/battle/CheckPoint.h"

#include "engine/core/Random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

engine::Transform* AppUtility::getCheckPoint(const engine::Transform* selectedTarget, bool randomly) {
    LandInPlay* land = LandInPlay::current();
    if (!land) return nullptr;

    // Asked by every group on every frame: walk the live points in place rather than copy them out.
    const auto& points = land->checkPoints();
    const auto live = static_cast<int>(std::count_if(points.begin(), points.end(), [](const auto& p) { return static_cast<bool>(p); }));
    if (live == 0) return nullptr;

    if (selectedTarget) {
        const glm::vec3 target = selectedTarget->position();
        CheckPoint* nearest = nullptr;
        float best = 0.0f;
        for (const engine::Ref<CheckPoint>& ref : points) {
            CheckPoint* point = ref.get();
            if (!point) continue;
            const float d = glm::distance(point->transform().position(), target);
            if (!nearest || d < best) {
                best = d;
                nearest = point;
            }
        }
        // Cannot be null here: at least one point is live, and the first live one is taken
        // whatever its distance.
        return &nearest->transform();
    }
    if (randomly) {
        int pick = engine::Random::range(0, live);
        // Only live points use up the pick. With A, a dead entry and B, live is 2; a pick of 1
        // drops to 0 at A, skips the dead entry and returns B.
        for (const engine::Ref<CheckPoint>& ref : points)
            if (CheckPoint* point = ref.get(); point && pick-- == 0) return &point->transform();
    }
    return nullptr;
}
