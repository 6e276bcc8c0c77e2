#include "game/battle/look/GroupSeparation.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace battle_look {

glm::vec2 separationDrift(std::span<const SeparationDisc> discs, std::size_t self, glm::vec2 intoOwnHalf) {
    if (self >= discs.size() || !discs[self].resting) return glm::vec2(0.0f);
    const SeparationDisc& me = discs[self];
    glm::vec2 drift(0.0f);
    for (std::size_t i = 0; i < discs.size(); ++i) {
        const SeparationDisc& other = discs[i];
        if (i == self || !other.resting || other.side != me.side) continue;
        const float reach = me.radius + other.radius;
        glm::vec2 away = me.centre - other.centre;
        const float distance = glm::length(away);
        if (distance >= reach || reach <= 0.0f) continue;
        // Two on one spot part sideways, the earlier to the left, so that both never pick the same way.
        away = distance > 1e-4f ? away / distance : glm::vec2(i < self ? 1.0f : -1.0f, 0.0f);
        // Faster the deeper the overlap, so a pair that barely touches eases apart.
        drift += away * (MAX_DRIFT_SPEED * std::min(1.0f, (reach - distance) / (0.25f * reach)));
    }
    const float length = glm::length(intoOwnHalf);
    if (length > 1e-6f) {
        const glm::vec2 inward = intoOwnHalf / length;
        const float towardsLine = glm::dot(drift, inward);
        if (towardsLine < 0.0f) drift -= inward * towardsLine;
    }
    const float speed = glm::length(drift);
    if (speed > MAX_DRIFT_SPEED) drift *= MAX_DRIFT_SPEED / speed;
    return drift;
}

}  // namespace battle_look
