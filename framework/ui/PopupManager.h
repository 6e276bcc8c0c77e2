#pragma once
// Shows popups by id and keeps the open ones in the order they were opened; the back action (Escape
// on the desktop, which is also how a phone's back button arrives) closes the top one, as cancelled,
// when that popup allows it.
//   PopupManager::instance()->Show("reward", {coins}, [](bool cancelled, const PopupData& out) { ... });
#include "framework/core/BaseSingleton.h"
#include "framework/ui/Popup.h"

#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

namespace Tovik::UI {

class PopupManager : public BaseSingleton<PopupManager> {
    BL_COMPONENT(PopupManager)
public:
    struct PopupInfo {
        std::string popupId;
        engine::Ref<Popup> popup;
    };

    // Settings.
    std::vector<PopupInfo> popupInfos;
    engine::KeyCode backKey = engine::KeyCode::Escape;

    void Show(const std::string& id) { Show(id, {}, {}); }
    void Show(const std::string& id, const PopupData& inData) { Show(id, inData, {}); }
    // Opens the popup of the first entry with this id and adds it to the open list; an unknown id is
    // logged and opens nothing.
    void Show(const std::string& id, const PopupData& inData, PopupClosed popupClosed);
    // The popup of the first entry with this id, or null.
    Popup* GetPopupById(const std::string& id) const;
    // The back action: hides the top open popup as cancelled, unless it refuses the back action.
    void CloseActivePopup();
    // Takes the popup's last entry out of the open list.
    void OnPopupHiding(Popup& popup);

    // ---- inspection ----
    // Oldest first; the back is the top.
    const std::vector<engine::Ref<Popup>>& activePopups() const { return _activePopups; }

protected:
    // Replaces the singleton's creation step: the instance is found by the lookup's search.
    void awake() override;
    void update() override;

private:
    std::vector<engine::Ref<Popup>> _activePopups;

    BOOST_DESCRIBE_CLASS(PopupManager, (), (popupInfos, backKey), (), ())
};

BOOST_DESCRIBE_STRUCT(PopupManager::PopupInfo, (), (popupId, popup))

}  // namespace Tovik::UI
