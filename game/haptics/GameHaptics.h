#pragma once
// The game's requests for haptic feedback, by moment, through the framework's HapticManager. The table
// from moment to feedback kind is here, in one place:
//
//   GameHaptics::Play(HapticFX::Throw);        // a medium tick
//
// Pull light, throw medium, a side change against the player heavy, victory the success pattern and
// defeat the error pattern. Requests made while no manager exists do nothing. The player's choice (the
// record's disableHaptic) reaches the manager through setEnabled.
#include "game/haptics/HapticFX.h"

#include "framework/haptics/HapticFeedbackType.h"

class GameHaptics {
public:
    GameHaptics() = delete;
    static Tovik::HapticFeedbackType kindOf(HapticFX fx);
    static void Play(HapticFX fx);
    // The manager's master switch; without a manager nothing is kept.
    static void setEnabled(bool enabled);
};
