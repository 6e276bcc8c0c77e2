#pragma once
// The game's menu manager. The game has no menu canvases of its own yet; the manager is in the scene so
// that menus added later find it through BaseUIManager<UIMenuType>::instance().
#include "game/map/hud/UIMenuType.h"

#include "framework/ui/BaseUIManager.h"

class UIManager : public Tovik::UI::BaseUIManager<UIMenuType> {
    BL_COMPONENT(UIManager)
public:
    bool wantsFrameCallbacks() const override { return false; }
};
