#pragma once
// The kinds of haptic feedback a caller can ask for. The platform bridges take the value as a plain int;
// what each does on Android is AndroidVibrationEngine::feedback's table.
#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Tovik {

enum class HapticFeedbackType : std::int32_t {
    FeedbackLight = 0,
    FeedbackMedium = 1,
    FeedbackHeavy = 2,
    FeedbackSoft = 3,
    FeedbackRigid = 4,
    FeedbackSuccess = 5,
    FeedbackWarning = 6,
    FeedbackError = 7,
    FeedbackSelection = 8,
};
BOOST_DESCRIBE_ENUM(HapticFeedbackType, FeedbackLight, FeedbackMedium, FeedbackHeavy, FeedbackSoft, FeedbackRigid, FeedbackSuccess,
                    FeedbackWarning, FeedbackError, FeedbackSelection)

}  // namespace Tovik
