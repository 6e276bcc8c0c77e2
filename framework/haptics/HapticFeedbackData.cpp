/*
 * Stamps a pulse with the game clock when it is built and works out both its end and its box from
 * that stamp, so a record needs no update per frame.
 */
#include "framework/haptics/HapticFeedbackData.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Tovik {

HapticFeedbackData::HapticFeedbackData(HapticFeedbackType feedbackType)
    : type(feedbackType), startTime(static_cast<float>(engine::Time::time())), lifeTime(1.0f), color(engine::Color::white()) {
    switch (feedbackType) {
        case HapticFeedbackType::FeedbackHeavy: lifeTime = 0.45f, color = engine::Color::red(); break;
        case HapticFeedbackType::FeedbackMedium: lifeTime = 0.35f, color = engine::Color::yellow(); break;
        case HapticFeedbackType::FeedbackLight: lifeTime = 0.25f, color = engine::Color::green(); break;
        default: break;
    }
}

bool HapticFeedbackData::isComplete() const { return static_cast<float>(engine::Time::time()) - startTime > lifeTime; }

HapticFeedbackData::DebugBox HapticFeedbackData::debug(int index, std::shared_ptr<engine::Texture> texture) const {
    const float now = static_cast<float>(engine::Time::time());
    // Clamped so that a box asked for after the record's life has side 0, not a negative one.
    const float p = std::clamp((now - startTime) / lifeTime, 0.0f, 1.0f);
    // Halfway through, p is 0.5: the side is 50 and the offset 25, so slot 2 starts at left 225,
    // centred in its 100-pixel cell.
    const float side = 100.0f - 100.0f * p;
    return {50.0f * p + 100.0f * static_cast<float>(index), 50.0f * p, side, side, color, std::move(texture)};
}

}  // namespace Tovik
