/*
 * A timer in update() steps through the names and wraps to the first after the last; show() does
 * the change and restarts the timer.
 */
#include "game/gallery/widgets/WidgetsDemo.h"

#include "engine/core/Time.h"

void WidgetsDemo::start() { show(0); }

void WidgetsDemo::update() {
    if (_names.empty() || engine::Time::time() - _shownAt < _every) return;
    show((_shown + 1) % static_cast<int>(_names.size()));
}

void WidgetsDemo::show(int index) {
    if (index < 0 || index >= static_cast<int>(_names.size())) return;
    // Index and time are recorded before the row is checked, so the cycle runs on even without a
    // row.
    _shown = index;
    _shownAt = engine::Time::time();
    Tovik::UI::DynamicText* row = _row.get();
    if (!row || !row->textBox) return;
    row->textBox->setText(_names[static_cast<std::size_t>(index)]);
    if (engine::Image* flag = _rowFlag.get(); flag && static_cast<std::size_t>(index) < _flags.size())
        flag->setSprite(_flags[static_cast<std::size_t>(index)]);
    row->updateLayout();
}
