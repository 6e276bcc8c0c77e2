#pragma once
// The framework's one entry point for haptic feedback: a kind (HapticFeedbackType), once or as a timed
// pattern, forwarded to the device's bridge (HapticAndroidInterface). A persistent singleton; the static
// forms reach the instance and do nothing without one (StopHaptic excepted: it needs the instance).
//
//   HapticManager::Feedback(HapticFeedbackType::FeedbackMedium);
//   HapticManager::Repeat(HapticFeedbackType::FeedbackLight, 3, 0.2f);   // pulses at 0, 0.2, 0.4 s
//   HapticManager::CreateCustom({FeedbackLight, FeedbackHeavy}, {0.5f, 0.1f});  // each pulse after its wait
//   HapticManager::StartHaptic(HapticFeedbackType::FeedbackLight, 0.3f); ... HapticManager::StopHaptic();
//
// Patterns are routines on the manager's object, on game time. The three kinds (repeat, custom,
// endless) run independently; starting one stops only the previous pattern of its own kind. With
// isActive off every pulse is skipped, while running patterns keep their timing.
#include "framework/core/SingletonDontDestroy.h"
#include "framework/haptics/HapticDebugger.h"
#include "framework/haptics/HapticFeedbackType.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <boost/describe/class.hpp>

#include <vector>

namespace Tovik {

class HapticManager : public SingletonDontDestroy<HapticManager> {
    BL_COMPONENT(HapticManager)
public:
    static void Feedback(HapticFeedbackType type);
    static void Repeat(HapticFeedbackType type = HapticFeedbackType::FeedbackRigid, float count = 1.0f, float interval = 0.1f);
    static void CreateCustom(std::vector<HapticFeedbackType> types, std::vector<float> intervals);
    static void StartHaptic(HapticFeedbackType type = HapticFeedbackType::FeedbackRigid, float interval = 0.1f);
    static void StopHaptic();

    void feedback(HapticFeedbackType type);
    void repeat(HapticFeedbackType type, float count, float interval);
    // Throws when the lists differ in length; the running custom pattern then goes on.
    void createCustom(std::vector<HapticFeedbackType> types, std::vector<float> intervals);
    void startHaptic(HapticFeedbackType type, float interval);
    void stopHaptic();
    bool isSupport() const;
    void enable() {}
    void disable() {}

    bool isActive() const { return _isActive; }
    void setIsActive(bool active) { _isActive = active; }
    engine::RoutineHandle conditionalRepeatableRoutine() const { return _conditionalRepeatableRoutine; }
    engine::RoutineHandle repeatRoutine() const { return _repeatRoutine; }
    engine::RoutineHandle customRoutine() const { return _customRoutine; }

private:
    // Arguments by value: a routine outlives the call that starts it.
    engine::Routine C_Repeat(HapticFeedbackType type, float count, float interval);
    engine::Routine C_CustomHaptic(std::vector<HapticFeedbackType> types, std::vector<float> intervals);
    engine::Routine C_ConditionalHaptic(HapticFeedbackType type, float interval);

    bool _isActive = true;
    engine::Ref<HapticDebugger> _debugger;
    engine::RoutineHandle _repeatRoutine;
    engine::RoutineHandle _customRoutine;
    engine::RoutineHandle _conditionalRepeatableRoutine;

    BOOST_DESCRIBE_CLASS(HapticManager, (), (), (), (_isActive, _debugger))
};

}  // namespace Tovik
