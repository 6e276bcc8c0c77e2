/*
 * Gathers the settings panel's controls into one struct of pointers, so tests need not know the
 * paths. find locates the panel, resolves each part through at, and throws a logic_error naming
 * what is absent, so a changed layout fails at the look-up and not later on a null pointer.
 * centreOf then turns a part into a point to press.
 */
#pragma once
// The settings panel of the shipped game scene, found as the content lays it out under its
// UISettingsPanel ("HUD/Safe Area/Settings"), for tests that press it and look at it.
#include "game/map/hud/UISettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace settings_test {

// Holds plain pointers into the loaded scene and owns nothing, so call find again after a scene is
// loaded anew.
struct SettingsPanelParts {
    UISettingsPanel* panel = nullptr;
    engine::GameObject* gear = nullptr;
    engine::GameObject* card = nullptr;
    engine::GameObject* title = nullptr;
    engine::GameObject* outside = nullptr;
    engine::GameObject* close = nullptr;
    engine::Toggle* soundSwitch = nullptr;
    engine::Image* switchFill = nullptr;
    engine::Text* switchWord = nullptr;
    engine::RectTransform* knob = nullptr;
    engine::Toggle* hapticSwitch = nullptr;
    engine::Text* hapticWord = nullptr;
    engine::RectTransform* hapticKnob = nullptr;

    static SettingsPanelParts find() {
        SettingsPanelParts parts;
        // Passing true takes in inactive objects, so the panel is found even while it is not
        // showing.
        parts.panel = engine::findObjectOfType<UISettingsPanel>(true);
        if (!parts.panel) throw std::logic_error("[SettingsPanelParts::find] The loaded scenes have no UISettingsPanel.");
        parts.gear = &at(*parts.panel, "Gear");
        parts.card = &at(*parts.panel, "Panel/Card");
        parts.title = &at(*parts.panel, "Panel/Card/Title");
        parts.outside = &at(*parts.panel, "Panel/Outside");
        parts.close = &at(*parts.panel, "Panel/Card/Close");
        // The switch object carries the toggle itself; its fill, word and knob are children
        // beneath it.
        engine::GameObject& row = at(*parts.panel, "Panel/Card/Rows/Sound/Switch");
        parts.soundSwitch = row.getComponent<engine::Toggle>();
        parts.switchFill = at(*parts.panel, "Panel/Card/Rows/Sound/Switch/Fill").getComponent<engine::Image>();
        parts.switchWord = at(*parts.panel, "Panel/Card/Rows/Sound/Switch/State").getComponent<engine::Text>();
        parts.knob = engine::rectTransformOf(at(*parts.panel, "Panel/Card/Rows/Sound/Switch/Knob"));
        // at has already thrown for a missing object, so this catches objects that exist but lack
        // the expected component.
        if (!parts.soundSwitch || !parts.switchFill || !parts.switchWord || !parts.knob)
            throw std::logic_error("[SettingsPanelParts::find] The sound switch lacks its toggle, fill, word or knob.");
        // The haptics switch follows the same layout, but its fill is not collected, so only three
        // parts are checked.
        parts.hapticSwitch = at(*parts.panel, "Panel/Card/Rows/Haptics/Switch").getComponent<engine::Toggle>();
        parts.hapticWord = at(*parts.panel, "Panel/Card/Rows/Haptics/Switch/State").getComponent<engine::Text>();
        parts.hapticKnob = engine::rectTransformOf(at(*parts.panel, "Panel/Card/Rows/Haptics/Switch/Knob"));
        if (!parts.hapticSwitch || !parts.hapticWord || !parts.hapticKnob)
            throw std::logic_error("[SettingsPanelParts::find] The haptics switch lacks its toggle, word or knob.");
        return parts;
    }

    // The path starts below the panel's own object and goes one child per slash:
    // "Panel/Card/Title" is three levels down.
    static engine::GameObject& at(UISettingsPanel& panel, std::string_view path) {
        engine::Transform* found = panel.transform().find(path);
        if (!found) throw std::logic_error("[SettingsPanelParts::at] The settings panel has nothing at " + std::string(path) + ".");
        return found->gameObject();
    }

    // The centre of an element on the screen, in pixels from the bottom-left.
    static glm::vec2 centreOf(const engine::GameObject& go) {
        // The element needs a RectTransform. Corners 0 and 2 lie diagonally opposite, so (20, 40)
        // and (60, 100) give (40, 70).
        const std::array<glm::vec3, 4> c = engine::rectTransformOf(go)->getWorldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
};

}  // namespace settings_test
