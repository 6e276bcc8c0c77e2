/*
 * Looks popups up by id and tracks the open ones in a list whose back is the top. Show appends an
 * entry; the back key only asks the top popup to hide, and the entry leaves when that popup's
 * OnHiding calls back into OnPopupHiding.
 */
#include "framework/ui/PopupManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace Tovik::UI {

void PopupManager::awake() {
    _activePopups.clear();
    for (const PopupInfo& info : popupInfos)
        if (Popup* popup = info.popup.get()) popup->Initialize();
}

void PopupManager::update() {
    if (engine::Input::getKeyDown(backKey)) CloseActivePopup();
}

void PopupManager::Show(const std::string& id, const PopupData& inData, PopupClosed popupClosed) {
    // Also null when the first matching entry has an empty popup reference.
    Popup* popup = GetPopupById(id);
    if (!popup) {
        engine::Log::error("[PopupController] Popup with id " + id + " does not exist");
        return;
    }
    popup->Show(inData, std::move(popupClosed));
    _activePopups.emplace_back(popup);
}

Popup* PopupManager::GetPopupById(const std::string& id) const {
    for (const PopupInfo& info : popupInfos)
        if (info.popupId == id) return info.popup.get();
    return nullptr;
}

void PopupManager::CloseActivePopup() {
    // A popup destroyed while open leaves an empty entry; the top is the last one still there.
    while (!_activePopups.empty() && !_activePopups.back()) _activePopups.pop_back();
    if (_activePopups.empty()) return;
    Popup* top = _activePopups.back().get();
    // A top popup that refuses also shields those beneath it.
    if (top->CanAndroidBackClose()) top->Hide(true);
}

void PopupManager::OnPopupHiding(Popup& popup) {
    for (auto it = _activePopups.rbegin(); it != _activePopups.rend(); ++it) {
        if (it->get() == &popup) {
            // A reverse iterator's base is one past its element, hence the next: hiding A in [A,
            // B, A] leaves [A, B].
            _activePopups.erase(std::next(it).base());
            return;
        }
    }
}

}  // namespace Tovik::UI
