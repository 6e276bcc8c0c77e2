/*
 * Takes the vibrations into a list of its own before clearing the call record, so the clearing
 * cannot touch what is returned.
 */
#include "game/haptics/VibrationFeed.h"

std::vector<engine::android::Vibration> VibrationFeed::take() {
    engine::android::AndroidDevice& phone = engine::android::AndroidDevice::current();
    std::vector<engine::android::Vibration> taken = phone.takeVibrations();
    phone.clearCalls();
    return taken;
}
