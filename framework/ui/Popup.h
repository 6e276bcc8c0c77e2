#pragma once
// A small modal window. It opens by scaling its animation container up from 0.2 and closes by scaling
// it down to 0.1, its object deactivated once the closing animation ends. Whoever opens it may pass data
// in and gets the close callback, with a "cancelled" flag and data out, at once when it starts closing.
// Open popups through PopupManager::Show so that the back action can close them.
//
//   class RewardPopup : public Tovik::UI::Popup {
//       BL_COMPONENT(RewardPopup)
//       void OnShowing(const PopupData& inData) override { ... std::any_cast<int>(inData.at(0)) ... }
//   };
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/RectTransform.h"

#include <boost/describe/class.hpp>

#include <any>
#include <functional>
#include <vector>

namespace Tovik::UI {

using PopupData = std::vector<std::any>;
using PopupClosed = std::function<void(bool cancelled, const PopupData& outData)>;

class Popup : public engine::Component {
    BL_COMPONENT(Popup)
public:
    static constexpr float OPENING_SCALE = 0.2f;  // where the opening animation starts
    static constexpr float CLOSED_SCALE = 0.1f;   // where the closing animation ends

    // Settings.
    bool canAndroidBackClose = true;
    float animDuration = 0.3f;
    float animClosedDuration = 0.2f;
    engine::Ease animOpening = engine::Ease::OutBack;
    engine::Ease animClosing = engine::Ease::InBack;
    engine::Ref<engine::RectTransform> animContainer;

    bool CanAndroidBackClose() const { return canAndroidBackClose; }

    // Deactivates the popup's object: every popup starts hidden.
    virtual void Initialize();
    bool Show() { return Show({}, {}); }
    // Opens it on top of its siblings and remembers the callback; answers true.
    bool Show(const PopupData& inData, PopupClosed callback);
    void Hide(bool cancelled) { Hide(cancelled, {}); }
    // Starts the closing animation, calls the remembered callback and leaves the manager's open list.
    void Hide(bool cancelled, const PopupData& outData);

    // ---- inspection ----
    const PopupClosed& callback() const { return _callback; }

    bool wantsFrameCallbacks() const override { return false; }

protected:
    virtual void OnShowing(const PopupData& inData);
    // Tells the manager; a derived popup that overrides it calls this too.
    virtual void OnHiding();

private:
    engine::RectTransform& container(const char* method) const;

    PopupClosed _callback;
    // The running animation: a popup shown again while it closes must not be deactivated by it.
    engine::TweenHandle _animation;

    BOOST_DESCRIBE_CLASS(Popup, (engine::Component),
                         (canAndroidBackClose, animDuration, animClosedDuration, animOpening, animClosing, animContainer),
                         (), ())
};

}  // namespace Tovik::UI
