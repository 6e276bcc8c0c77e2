/*
 * Data comes in through OnShowing and goes back through Hide, called by the OK button with
 * cancelled as false.
 */
#include "game/gallery/popups/GalleryPopup.h"

#include <any>

void GalleryPopup::awake() {
    // A second awake would otherwise connect the button twice.
    if (_bound) return;
    _bound = true;
    if (engine::Button* ok = _okButton.get())
        ok->onClick().connect([self = engine::Ref<GalleryPopup>(this)] {
            if (GalleryPopup* popup = self.get()) popup->Hide(false, {popup->_answer});
        });
}

void GalleryPopup::OnShowing(const Tovik::UI::PopupData& inData) {
    engine::Text* message = _message.get();
    if (!message) return;
    // The pointer form of any_cast yields null for another type instead of throwing, so such data
    // reads as none.
    const std::string* text = inData.empty() ? nullptr : std::any_cast<std::string>(&inData.front());
    message->setText(text ? "Opened with: " + *text : std::string("Opened with no data"));
}
