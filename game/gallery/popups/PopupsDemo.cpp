/*
 * Popups are opened from two sides, the clock in update() and the two buttons, and both go through
 * open(). That hands the manager a callback which records how the popup closed. The status text is
 * rebuilt every frame from the manager's active popups and that record, so no other step has to
 * keep it current.
 */
#include "game/gallery/popups/PopupsDemo.h"

#include "framework/ui/PopupManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <any>

using Tovik::UI::PopupData;
using Tovik::UI::PopupManager;

void PopupsDemo::start() {
    _startedAt = engine::Time::time();
    if (engine::Button* a = _openA.get())
        a->onClick().connect([self = engine::Ref<PopupsDemo>(this)] {
            if (PopupsDemo* demo = self.get()) demo->open("A", "the Open A button");
        });
    if (engine::Button* b = _openB.get())
        b->onClick().connect([self = engine::Ref<PopupsDemo>(this)] {
            if (PopupsDemo* demo = self.get()) demo->open("B", "the Open B button");
        });
    refresh();
}

void PopupsDemo::update() {
    // Measured from start(), since the game clock may have been running long before this scene.
    const double t = engine::Time::time() - _startedAt;
    // _opened makes each automatic opening happen once and in order. The else allows one per
    // frame, so even after a long frame past both times B waits for the next update.
    if (_opened == 0 && t >= _firstAt) {
        ++_opened;
        open("A", "the scene, at its start");
    } else if (_opened == 1 && t >= _secondAt) {
        ++_opened;
        open("B", "the scene, over A");
    }
    refresh();
}

void PopupsDemo::open(const std::string& id, const std::string& data) {
    PopupManager* manager = PopupManager::instance();
    if (!manager) return;
    // The callback runs when the popup closes, possibly after this demo is gone, hence the Ref and
    // the id held by copy.
    manager->Show(id, {data}, [self = engine::Ref<PopupsDemo>(this), id](bool cancelled, const PopupData& outData) {
        PopupsDemo* demo = self.get();
        if (!demo) return;
        // Null both when nothing came back and when the first item isn't a string.
        const std::string* answer = outData.empty() ? nullptr : std::any_cast<std::string>(&outData.front());
        demo->_lastClosed = id + (cancelled ? " cancelled (back)" : " closed with OK") +
                            (answer ? ", data back: " + *answer : std::string(", no data back"));
    });
}

void PopupsDemo::refresh() {
    engine::Text* status = _status.get();
    PopupManager* manager = PopupManager::instance();
    if (!status || !manager) return;
    std::string open;
    for (const auto& popup : manager->activePopups())
        if (popup) open += (open.empty() ? "" : ", ") + popup->gameObject().name();
    status->setText("Open, oldest first: " + (open.empty() ? std::string("none") : open) + "\nLast closed: " + _lastClosed);
}
