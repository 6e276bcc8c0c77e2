#pragma once
// The testers' hidden panel: held three fingers on the upper half of the screen for 60 frames (or a
// key on the desktop) toggle it. It shows the stored land index, moves it, switches the ads flag and
// wipes the save. Every refresh of its display saves the record, so loading a scene that holds it saves.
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

    std::shared_ptr<DataSO> data;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> goldText;  // not driven
    engine::Ref<engine::Toggle> skipAdstoggle;
    engine::Ref<engine::Dropdown> languageDropdown;  // not driven
    engine::Ref<engine::GameObject> panel;
    // Content cannot bind controls to methods, so the panel binds these itself.
    std::vector<LevelButton> levelButtons;
    engine::Ref<engine::Button> resetSaveButton;
    engine::Ref<engine::Button> hidePanelButton;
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

    void awake() override;
    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(ControlPanelController, (engine::Component),
                         (data, levelText, goldText, skipAdstoggle, languageDropdown, panel, levelButtons,
                          resetSaveButton, hidePanelButton, toggleKey),
                         (), ())
};
BOOST_DESCRIBE_STRUCT(ControlPanelController::LevelButton, (), (button, level))
