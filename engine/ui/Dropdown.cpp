/*
 * Keeps the picked index within the option list and the caption in step with it. Changes to the
 * value or the options end in refreshShownValue, which writes the caption text and image. Of these
 * paths only setValue, and choose through it, tells the listeners.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Assert.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

void Dropdown::awake() {
    // Content sets the value field directly, unchecked against the options.
    _value = clamped(_value);
    refreshShownValue();
}

// Closed here so that the list isn't still open when the control is enabled again.
void Dropdown::onDisable() {
    Selectable::onDisable();
    _expanded = false;
}

// With three options, 7 becomes 2 and -1 becomes 0. The empty list is handled first because clamp
// needs its upper bound to be no lower than 0.
int Dropdown::clamped(int value) const {
    if (_options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

// The index is kept, not the option: value 4 with three new options becomes 2. Listeners are not
// told.
void Dropdown::setOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    _value = clamped(_value);
    refreshShownValue();
}

// Appending leaves the index in range; if the list was empty, index 0 now shows the first new
// option.
void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back({t, nullptr});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    _options.clear();
    _value = 0;
    refreshShownValue();
}

void Dropdown::setValueWithoutNotify(int value) {
    _value = clamped(value);
    refreshShownValue();
}

void Dropdown::setValue(int value) {
    const int next = clamped(value);
    // Compared after clamping, so asking for 9 while the last of three options is picked sends
    // nothing.
    if (next == _value) return;
    setValueWithoutNotify(next);
    // Value and caption are already up to date when listeners run. They run from a copy because
    // one may destroy the dropdown.
    const Signal<int> listeners = _onValueChanged;
    listeners.emit(next);
}

Text* Dropdown::captionText() const { return _captionText.get(); }
Image* Dropdown::captionImage() const { return _captionImage.get(); }

void Dropdown::setCaptionText(Text* text) {
    _captionText = text;
    refreshShownValue();
}

void Dropdown::setCaptionImage(Image* image) {
    _captionImage = image;
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    // Every setter clamps the value to the options, and awake clamps what content wrote.
    if (!_options.empty()) BL_ASSERT_INDEX(_value, _options.size());
    const OptionData* shown = _options.empty() ? nullptr : &_options[static_cast<std::size_t>(_value)];
    if (Text* t = _captionText.get()) t->setText(shown ? shown->text : std::string());
    if (Image* i = _captionImage.get()) {
        i->setSprite(shown ? shown->image : nullptr);
        // An option without a picture hides the caption image rather than leaving it enabled with
        // no sprite.
        i->setEnabled(shown && shown->image);
    }
}

void Dropdown::show() {
    if (isInteractable() && !_options.empty()) _expanded = true;
}

void Dropdown::hide() { _expanded = false; }

// Ignored while the list is closed. Closing comes first, so listeners find the dropdown no longer
// expanded.
void Dropdown::choose(int index) {
    if (!_expanded) return;
    hide();
    setValue(index);
}

// An open list closes even if the control has stopped responding; only opening is checked, in
// show().
void Dropdown::handleClick(PointerEventData&) {
    if (_expanded) hide();
    else show();
}

}  // namespace engine
