/*
 * Play() turns a moment into a feedback kind through kindOf() and passes it on; nothing is stored
 * here, and the on/off state lives in the manager.
 */
#include "game/haptics/GameHaptics.h"

#include "framework/haptics/HapticManager.h"

using Tovik::HapticFeedbackType;

HapticFeedbackType GameHaptics::kindOf(HapticFX fx) {
    // Without a default case, a compiler can warn when a new moment has no kind. The return below
    // catches values outside the enumerators.
    switch (fx) {
        case HapticFX::Pull: return HapticFeedbackType::FeedbackLight;
        case HapticFX::Throw: return HapticFeedbackType::FeedbackMedium;
        case HapticFX::SideChangeAgainstPlayer: return HapticFeedbackType::FeedbackHeavy;
        case HapticFX::Victory: return HapticFeedbackType::FeedbackSuccess;
        case HapticFX::Defeat: return HapticFeedbackType::FeedbackError;
    }
    return HapticFeedbackType::FeedbackSoft;  // plays nothing
}

void GameHaptics::Play(HapticFX fx) { Tovik::HapticManager::Feedback(kindOf(fx)); }

void GameHaptics::setEnabled(bool enabled) {
    if (Tovik::HapticManager* manager = Tovik::HapticManager::instance()) manager->setIsActive(enabled);
}
