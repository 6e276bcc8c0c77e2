#pragma once
// Resting groups of one side that stand so close that their crowds run into one another on the screen
// drift apart, slowly, so that a press always finds the group it is aimed at. The drift never carries a
// group towards the dividing line (it would change sides) and stays far below the speed at which a group
// counts as thrown.
#include <glm/vec2.hpp>

#include <span>

namespace battle_look {

struct SeparationDisc {
    glm::vec2 centre{0.0f};  // on the floor: world x and z
    float radius = 0.0f;     // how far the crowd reaches on the screen, past its collider
    bool resting = false;    // not thrown and slower than the rest speed
    int side = 0;            // GroupType as a number
};

constexpr float SEPARATION_MARGIN = 0.8f;  // added to the collider's radius: heads stand up over the ground behind
constexpr float MAX_DRIFT_SPEED = 2.0f;    // units per second; a group counts as thrown above 10

// The drift velocity of discs[self] (x, z); zero when it is not resting or nothing of its side overlaps it.
// `intoOwnHalf` points from the line into the half the group stands on; no drift goes against it.
glm::vec2 separationDrift(std::span<const SeparationDisc> discs, std::size_t self, glm::vec2 intoOwnHalf);

}  // namespace battle_look
