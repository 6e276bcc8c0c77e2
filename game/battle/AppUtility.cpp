#include "game/battle/AppUtility.h"

#include "game/battle/CheckPoint.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"

#include "engine/core/Random.h"

#include <glm/geometric.hpp>

#include <vector>

engine::Transform* AppUtility::getCheckPoint(const engine::Transform* selectedTarget, bool randomly) {
    LevelManager* levels = LevelManager::instance();
    LevelHandler* continent = levels ? levels->currentLevelHandler() : nullptr;
    LevelItem* land = continent ? continent->currentLevelItem() : nullptr;
    if (!land) return nullptr;

    std::vector<CheckPoint*> points;
    for (const engine::Ref<CheckPoint>& point : land->checkPoints())
        if (point) points.push_back(point.get());
    if (points.empty()) return nullptr;

    if (selectedTarget) {
        const glm::vec3 target = selectedTarget->position();
        CheckPoint* nearest = points.front();
        float best = glm::distance(nearest->transform().position(), target);
        for (CheckPoint* point : points) {
            const float d = glm::distance(point->transform().position(), target);
            if (d < best) {
                best = d;
                nearest = point;
            }
        }
        return &nearest->transform();
    }
    if (randomly) return &points[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(points.size())))]->transform();
    return nullptr;
}
