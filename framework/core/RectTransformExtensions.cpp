/*
 * Each setter changes one coordinate of a corner offset and writes the other back as it was read.
 */
#include "framework/core/RectTransformExtensions.h"

#include "engine/ui/RectTransform.h"

namespace Tovik {

void RectTransformExtensions::SetLeft(engine::RectTransform& rt, float left) {
    rt.setOffsetMin({left, rt.offsetMin().y});
}

// Insets count inward, hence the sign: SetRight with 20 turns an upper-right offset of (5, -8)
// into (-20, -8).
void RectTransformExtensions::SetRight(engine::RectTransform& rt, float right) {
    rt.setOffsetMax({-right, rt.offsetMax().y});
}

void RectTransformExtensions::SetTop(engine::RectTransform& rt, float top) {
    rt.setOffsetMax({rt.offsetMax().x, -top});
}

void RectTransformExtensions::SetBottom(engine::RectTransform& rt, float bottom) {
    rt.setOffsetMin({rt.offsetMin().x, bottom});
}

}  // namespace Tovik
