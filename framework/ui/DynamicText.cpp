/*
 * Measures the label, places the flag and the label from that width and the flag's, then pushes
 * them apart in world space.
 */
#include "framework/ui/DynamicText.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

#include <stdexcept>

namespace Tovik::UI {

float DynamicText::calculateSize() const {
    const engine::Text* text = textBox.get();
    if (!text)
        throw std::logic_error("[DynamicText::calculateSize] '" + gameObject().name() +
                               "' has no textBox; set it to the label it places.");
    return text->preferredWidthAt(static_cast<float>(text->resolvedFontSize()));
}

void DynamicText::updateLayout() {
    engine::RectTransform* flagRect = flag.get();
    if (!flagRect)
        throw std::logic_error("[DynamicText::update] '" + gameObject().name() + "' has no flag; set it to the flag icon.");
    // Canvases are brought up to date before the label is measured.
    engine::Canvas::forceUpdateCanvases();
    const float w = calculateSize();
    const float h = flagRect->sizeDelta().x / 2.0f;
    // With offset 0.05 on a 1920-wide screen, each side moves 48.
    const float shift = offset * static_cast<float>(engine::Screen::width()) / 2.0f;

    flagRect->setAnchoredPosition({h - w / 2.0f, 0.0f});
    glm::vec3 at = flagRect->position();
    // The anchored position was just reset, so repeated calls don't accumulate the shift.
    at.x -= shift;
    flagRect->setPosition(at);

    // textBox can't be null here: calculateSize would have thrown.
    engine::RectTransform* label = engine::rectTransformOf(textBox->gameObject());
    if (!label) return;
    label->setAnchoredPosition({h, 0.0f});
    at = label->position();
    at.x += shift;
    label->setPosition(at);
}

}  // namespace Tovik::UI
