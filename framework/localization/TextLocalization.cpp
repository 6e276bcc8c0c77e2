/*
 * Finds the label on first use, keeps a reference to it and writes translations into it; both
 * starting and changing the key go through label(), which throws when the object has no Text.
 */
#include "framework/localization/TextLocalization.h"

#include "framework/localization/Localization.h"

#include "engine/core/GameObject.h"

#include <stdexcept>

namespace Tovik {

engine::Text& TextLocalization::label(const char* where) {
    if (!_text) _text = engine::Ref<engine::Text>(gameObject().getComponent<engine::Text>());
    if (!_text)
        throw std::logic_error(std::string("[TextLocalization::") + where + "] The object '" + gameObject().name() +
                               "' has no Text to translate; add one beside this component.");
    return *_text;
}

void TextLocalization::start() {
    engine::Text& text = label("start");
    // Has to come before setText, which replaces the authored text. A key set beforehand is kept.
    if (_localizationKey.empty()) _localizationKey = text.text();
    text.setText(Localization::localized(_localizationKey));
    _started = true;
}

void TextLocalization::updateLocalizationKey(const std::string& key) { label("updateLocalizationKey").setText(Localization::localized(key)); }

}  // namespace Tovik
