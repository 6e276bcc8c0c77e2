#pragma once
// A popup of the popups scene: it writes the data it was opened with into its message, and its OK
// button closes it with its answer as the data that goes back.
#include "framework/ui/Popup.h"

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

class GalleryPopup : public Tovik::UI::Popup {
    BL_COMPONENT(GalleryPopup)
public:
    const std::string& answer() const { return _answer; }
    engine::Button* okButton() const { return _okButton.get(); }

protected:
    void awake() override;
    void OnShowing(const Tovik::UI::PopupData& inData) override;

private:
    engine::Ref<engine::Text> _message;
    engine::Ref<engine::Button> _okButton;
    std::string _answer;
    bool _bound = false;

    BOOST_DESCRIBE_CLASS(GalleryPopup, (Tovik::UI::Popup), (), (), (_message, _okButton, _answer))
};
