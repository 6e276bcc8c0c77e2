/*
 * Passes each static call to the instance and runs the timed patterns as routines. Single and
 * patterned pulses alike go through feedback(), the one place that tests the active flag. Each
 * kind of pattern has one handle, and starting a pattern stops what the handle holds before
 * storing the new routine in it.
 */
#include "framework/haptics/HapticManager.h"

#include "framework/haptics/HapticAndroidInterface.h"

#include "engine/core/Time.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Tovik {

namespace {

// A wait of game time. The float interval reaches us rounded (0.2f is 0.2000000030), which would make a
// plain seconds() wait miss the frame it falls on by a hair; a microsecond of slack keeps it on time.
engine::WaitUntil gameSeconds(float interval) {
    // Counted from the moment of the call, not from the pattern's start, so a late frame also
    // delays the pulses after it.
    const double end = engine::Time::time() + static_cast<double>(interval);
    // Captures end by value because the condition is evaluated after this function has returned.
    return engine::until([end] { return engine::Time::time() + 1e-6 >= end; });
}

}  // namespace

void HapticManager::Feedback(HapticFeedbackType type) {
    if (HapticManager* manager = instance()) manager->feedback(type);
}

void HapticManager::Repeat(HapticFeedbackType type, float count, float interval) {
    if (HapticManager* manager = instance()) manager->repeat(type, count, interval);
}

void HapticManager::CreateCustom(std::vector<HapticFeedbackType> types, std::vector<float> intervals) {
    if (HapticManager* manager = instance()) manager->createCustom(std::move(types), std::move(intervals));
}

void HapticManager::StartHaptic(HapticFeedbackType type, float interval) {
    if (HapticManager* manager = instance()) manager->startHaptic(type, interval);
}

void HapticManager::StopHaptic() {
    HapticManager* manager = instance();
    if (!manager)
        throw std::logic_error("[HapticManager::StopHaptic] There is no HapticManager in the loaded scenes; add one to the first "
                               "scene before stopping an endless pattern.");
    manager->stopHaptic();
}

void HapticManager::feedback(HapticFeedbackType type) {
    // Tested at each pulse, not when a pattern starts: switching the flag off mutes a running
    // pattern, and switching it on brings back its remaining pulses.
    if (!_isActive) return;
    if (HapticDebugger* debugger = _debugger.get()) debugger->Feedback(type);
    HapticAndroidInterface::hapticFeedback(static_cast<int>(type));
}

void HapticManager::repeat(HapticFeedbackType type, float count, float interval) {
    // Stop first: once the handle is overwritten, the old routine could no longer be stopped
    // through it and both would pulse.
    if (_repeatRoutine.valid()) stopRoutine(_repeatRoutine);
    _repeatRoutine = startRoutine(C_Repeat(type, count, interval));
}

void HapticManager::createCustom(std::vector<HapticFeedbackType> types, std::vector<float> intervals) {
    // Checked before the running pattern is stopped, and needed by the routine, which indexes
    // intervals up to the size of types.
    if (types.size() != intervals.size())
        throw std::invalid_argument("[HapticManageR::createCustom] type and interval list length is not equal!");
    if (_customRoutine.valid()) stopRoutine(_customRoutine);
    _customRoutine = startRoutine(C_CustomHaptic(std::move(types), std::move(intervals)));
}

void HapticManager::startHaptic(HapticFeedbackType type, float interval) {
    if (_conditionalRepeatableRoutine.valid()) stopRoutine(_conditionalRepeatableRoutine);
    _conditionalRepeatableRoutine = startRoutine(C_ConditionalHaptic(type, interval));
}

void HapticManager::stopHaptic() {
    // The handle stays: stopping a finished routine again is harmless.
    if (_conditionalRepeatableRoutine.valid()) stopRoutine(_conditionalRepeatableRoutine);
}

bool HapticManager::isSupport() const { return HapticAndroidInterface::hapticIsSupport(); }

// A count of zero or less gives no pulse. The last pulse is followed by a wait as well, so three
// pulses 0.2 s apart keep the routine running until about 0.6 s.
engine::Routine HapticManager::C_Repeat(HapticFeedbackType type, float count, float interval) {
    // Compared as floats, so a fractional count rounds up: 2.5 gives three pulses.
    for (float i = 0.0f; i < count; i += 1.0f) {
        feedback(type);
        co_await gameSeconds(interval);
    }
}

// The waits add up: intervals 0.5 and 0.1 put the pulses at 0.5 s and 0.6 s.
engine::Routine HapticManager::C_CustomHaptic(std::vector<HapticFeedbackType> types, std::vector<float> intervals) {
    for (std::size_t i = 0; i < types.size(); ++i) {
        co_await gameSeconds(intervals[i]);
        feedback(types[i]);
    }
}

// Has no end of its own; it pulses at once, then after each wait, until its handle is stopped.
engine::Routine HapticManager::C_ConditionalHaptic(HapticFeedbackType type, float interval) {
    while (true) {
        feedback(type);
        co_await gameSeconds(interval);
    }
}

}  // namespace Tovik
