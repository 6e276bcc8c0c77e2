#pragma once
// The testers' hidden panel: held three fingers on the upper half of the screen for 60 frames (or a
// key on the desktop) toggle it. It shows the stored land index, moves it, switches the ads flag and
// wipes the save. Every refresh of its display saves the record, so loading a scene that holds it saves.
//
// Its language drop-down offers the localisation's test codes and the game's own languages; picking one
// makes it the run's language: the localisation is initialised again and every label shows it at once.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <vector>

class DataSO;

class ControlPanelController : public engine::Component {
    BL_COMPONENT(ControlPanelController)
public:
    // A button that moves the stored land index by `level`.
    struct LevelButton {
        engine::Ref<engine::Button> button;
        int level = 0;
    };
    // A button that moves the language drop-down by `step` options (the drop-down's own list is not drawn).
    struct LanguageButton {
        engine::Ref<engine::Button> button;
        int step = 0;
    };

    std::shared_ptr<DataSO> data;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> goldText;  // not driven
    engine::Ref<engine::Toggle> skipAdstoggle;
    engine::Ref<engine::Dropdown> languageDropdown;
    engine::Ref<engine::GameObject> panel;
    // Content cannot bind controls to methods, so the panel binds these itself.
    std::vector<LevelButton> levelButtons;
    engine::Ref<engine::Button> resetSaveButton;
    engine::Ref<engine::Button> hidePanelButton;
    std::vector<LanguageButton> languageButtons;
    engine::KeyCode toggleKey = engine::KeyCode::F1;  // the desktop's stand-in for the gesture

    int check3FingerDuration = 60;  // frames
    int check3FingerCounter = 0;    // frames left until the panel toggles

    // Handlers of the panel's controls.
    void increaseLevel(int level);
    void increaseGold(int gold);
    void setSkipAds(bool skipAds);
    void resetSave();
    void hidePanel();
    void reset3FingerCounter();
    void toggleShow();
    void onRateUsPressed() {}
    void onMechanicCompletePressed() {}
    void onLevelCompletePressed() {}
    void onLevelFailedPressed() {}

    bool check3Finger() const;
    void updateData();

    // The drop-down's codes: the test codes, then each language file whose language none of them covers.
    static std::vector<std::string> languageCodes();
    // Makes `code` the run's language and shows it on every label.
    void setLanguage(const std::string& code);

    void awake() override;
    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(ControlPanelController, (engine::Component),
                         (data, levelText, goldText, skipAdstoggle, languageDropdown, panel, levelButtons,
                          resetSaveButton, hidePanelButton, languageButtons, toggleKey),
                         (), ())
};
BOOST_DESCRIBE_STRUCT(ControlPanelController::LevelButton, (), (button, level))
BOOST_DESCRIBE_STRUCT(ControlPanelController::LanguageButton, (), (button, step))
