#pragma once
// One full-screen menu: a UI canvas that names its menu type and registers itself with the menu
// manager when it is created. The menu panel (the rectangle of the canvas's first child) is what the
// manager's transitions move and fade; fades need a CanvasGroup on it.
//
//   class ShopCanvas : public Tovik::UI::UIBaseMenuCanvas<UIMenuType> {
//       BL_COMPONENT(ShopCanvas)
//       void menuWillAppear() override; ...
//   };
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>

#include <stdexcept>
#include <string>

namespace Tovik::UI {

template <class TMenu> class BaseUIManager;

template <class TMenu>
class UIBaseMenuCanvas : public engine::Component {
public:
    explicit UIBaseMenuCanvas(TMenu type = TMenu{}) : _type(type) {}

    TMenu type() const { return _type; }
    // The menu panel: the rectangle of the first child, or null when there is none.
    engine::RectTransform* menu() const {
        engine::Transform* first = transform().child(0);
        return first ? dynamic_cast<engine::RectTransform*>(first) : nullptr;
    }

    void awake() override { addItselfToManager(false); }
    void start() override {}
    // Registers with the scene's menu manager.
    virtual void addItselfToManager(bool isActive = false);

    virtual void menuWillAppear() = 0;
    virtual void menuDidAppear() = 0;
    virtual void menuWillDisappear() = 0;
    virtual void menuDidDisappear() = 0;

private:
    TMenu _type;
    BOOST_DESCRIBE_CLASS(UIBaseMenuCanvas, (engine::Component), (), (), (_type))
};

}  // namespace Tovik::UI

#include "framework/ui/BaseUIManager.h"

namespace Tovik::UI {

template <class TMenu> void UIBaseMenuCanvas<TMenu>::addItselfToManager(bool isActive) {
    BaseUIManager<TMenu>* manager = BaseUIManager<TMenu>::instance();
    if (!manager)
        throw std::logic_error("[UIBaseMenuCanvas::addItselfToManager] Canvas '" + gameObject().name() +
                               "' found no menu manager; add the UIManager to the scene.");
    manager->addUICanvas(*this, isActive);
}

}  // namespace Tovik::UI
