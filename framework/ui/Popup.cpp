/*
 * Opens and closes a popup by scaling its container, with one tween handle shared by both
 * directions. Show stores the callback and activates the object before OnShowing runs. Hide starts
 * the closing tween, reports to the callback, then lets OnHiding drop the popup from the manager's
 * list; deactivation waits for the tween to end.
 */
#include "framework/ui/Popup.h"

#include "framework/ui/PopupManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/UiTweens.h"

#include <glm/vec3.hpp>

#include <stdexcept>
#include <string>

namespace Tovik::UI {

void Popup::Initialize() { gameObject().setActive(false); }

engine::RectTransform& Popup::container(const char* method) const {
    engine::RectTransform* rect = animContainer.get();
    if (!rect)
        throw std::logic_error(std::string("[Popup::") + method + "] Popup '" + gameObject().name() +
                               "' has no animContainer; set it to the rectangle its animations scale.");
    return *rect;
}

bool Popup::Show(const PopupData& inData, PopupClosed callback) {
    // Checked first, so a missing container throws before the callback or the active state
    // changes.
    engine::RectTransform& rect = container("Show");
    _callback = std::move(callback);
    // A closing tween left running would deactivate the reopened popup.
    _animation.kill();
    gameObject().setActive(true);
    transform().setAsLastSibling();
    rect.setLocalScale(glm::vec3(OPENING_SCALE));
    _animation = engine::doScale(rect, 1.0f, animDuration).setEase(animOpening);
    OnShowing(inData);
    return true;
}

void Popup::Hide(bool cancelled, const PopupData& outData) {
    engine::RectTransform& rect = container("Hide");
    _animation.kill();
    _animation = engine::doScale(rect, CLOSED_SCALE, animClosedDuration)
                     .setEase(animClosing)
                     .onComplete([self = engine::Ref<Popup>(this)] {
                         // The popup may be destroyed before the tween ends, hence the Ref instead
                         // of a raw this.
                         if (Popup* popup = self.get()) popup->gameObject().setActive(false);
                     });
    if (_callback) {
        // The callback may show this popup again, which replaces the remembered one.
        const PopupClosed callback = _callback;
        callback(cancelled, outData);
    }
    OnHiding();
}

void Popup::OnShowing(const PopupData& /*inData*/) {}

void Popup::OnHiding() {
    // A popup opened without the manager has no entry there, and the call changes nothing.
    if (PopupManager* manager = PopupManager::instance()) manager->OnPopupHiding(*this);
}

}  // namespace Tovik::UI
