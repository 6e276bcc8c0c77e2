// The developer panel on a scene with the save store: the three-finger gesture and the desktop key,
// the level and ads controls (pressed through the event system), the saves they make and the reset.
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/RegisterDataTypes.h"
#include "game/map/hud/ControlPanelController.h"

#include "framework/persistence/SaveFileCodec.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/FieldIndexer.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>;

// Runs the developer panel against a working save store in a temporary directory, driving it with
// scripted touches, keys and clicks. The fixture loads a scene, wakes the store, installs the
// input driver and then builds the panel. Store and panel share one record; the tests change it
// directly or through the controls and read the save file back to see what was written. This
// counter goes up with every scene build, which is how the reset test sees the reload.
int scenesBuilt = 0;

class ControlPanelTest : public testing_support::WorldTest {
protected:
    ControlPanelTest() {
        std::string pattern = (fs::temp_directory_path() / "borderline-devpanel-XXXXXX").string();
        // mkdtemp writes the chosen name over the trailing X characters, so it needs the string's
        // own buffer, and each fixture gets a directory of its own.
        dataDir = mkdtemp(pattern.data());
        // The override has to be in place before the store wakes, because waking writes the first
        // save.
        engine::DataDirectory::setOverride(dataDir);
        engine::Screen::reset();  // 1280 x 720: the upper half is y > 360
        scenesBuilt = 0;
        world->setBuildList({{"Game", [](engine::Scene) { ++scenesBuilt; }}});
        world->loadScene(0);

        registerDataTypes();
        data->version = 100;
        engine::GameObject& holder = engine::GameObject::create("Database");
        // Kept inactive until the record is in _saveData; the store would otherwise wake with the
        // list unset.
        holder.setActive(false);
        auto& store = holder.addComponent<Database>();
        engine::content::FieldIndexer(&store, engine::content::describeType<Database>())
            .set<Records>("_saveData", Records{data});
        holder.setActive(true);  // first launch: resets and writes the record

        driver = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(driver);
        engine::GameObject::create("EventSystem").addComponent<engine::EventSystem>();
        makePanel();
    }
    ~ControlPanelTest() override {
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }

    // Makes a child with a RectTransform in place of the plain transform and puts it at an offset
    // from its anchor; the controls get separate offsets so that a click at one centre is meant
    // for that control alone.
    engine::GameObject& ui(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
        engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>());
        go.transform().setParent(&parent.transform(), false);
        engine::rectTransformOf(go)->setAnchoredPosition(at);
        return go;
    }
    engine::Button& button(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
        engine::GameObject& go = ui(parent, name, at);
        go.addComponent<engine::Image>();
        return go.addComponent<engine::Button>();
    }

    void makePanel() {
        engine::GameObject& root = engine::GameObject::create("DevTools", std::make_unique<engine::RectTransform>());
        // The controller must find its fields filled when it wakes and starts, so the tree is
        // switched on only after the wiring below.
        root.setActive(false);
        root.addComponent<engine::Canvas>();
        panel = &ui(root, "Panel", {0, 0});
        levelText = &ui(*panel, "Level", {0, 300}).addComponent<engine::Text>();
        // The label is taken out of pointer hits so that it cannot take a click meant for a
        // control.
        levelText->setRaycastTarget(false);
        engine::GameObject& toggleObject = ui(*panel, "SkipAds", {-300, 0});
        toggleObject.addComponent<engine::Image>();
        skipAds = &toggleObject.addComponent<engine::Toggle>();
        levelUp = &button(*panel, "LevelUp", {-150, -200});
        levelDown = &button(*panel, "LevelDown", {0, -200});
        resetButton = &button(*panel, "Reset", {150, -200});
        hideButton = &button(*panel, "Hide", {300, -200});

        controller = &root.addComponent<ControlPanelController>();
        controller->data = data;
        controller->levelText = levelText;
        controller->skipAdstoggle = skipAds;
        controller->panel = panel;
        // The steps differ in size as well as sign, so a press that reached the wrong button would
        // show in the stored number.
        controller->levelButtons = {{levelUp, 3}, {levelDown, -5}};
        controller->resetSaveButton = resetButton;
        controller->hidePanelButton = hideButton;
        root.setActive(true);
        // One frame lets start run, which hides the panel and shows the stored level.
        frames(1);  // start
    }

    // Decodes the file as it is on disk, so a test sees only what was saved, not the record in
    // memory.
    std::string savedPayload() const {
        std::string bytes;
        EXPECT_TRUE(engine::readWholeFile(dataDir / "savedata" / "DataSO_0.sdata", bytes));
        return Tovik::SaveFileCodec::decode(bytes);
    }
    static glm::vec2 centreOf(engine::Component& c) {
        auto corners = engine::rectTransformOf(c.gameObject())->getWorldCorners();
        return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    }
    void click(engine::Component& control) {
        // The click goes through the event system at the control's centre, so the panel has to be
        // open. The frames after it give the queued click time to be handled before the caller
        // looks at the result.
        driver->click(driver->nextFrame() + 1, centreOf(control));
        frames(3);
    }
    bool open() const { return panel->activeSelf(); }
    // Holds fingers down until the panel changes or `limit` frames pass; returns the frames it took.
    int holdUntilToggle(int limit) {
        const bool before = open();
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (open() != before) return n;
        }
        return -1;
    }

    fs::path dataDir;
    std::shared_ptr<DataSO> data = std::make_shared<DataSO>();
    std::shared_ptr<engine::ScriptedInputDriver> driver;
    // The raw pointers name objects of the loaded scene; after a reload, as in the reset test,
    // they must not be followed. The record is held by shared_ptr and outlives the reload.
    ControlPanelController* controller = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* levelText = nullptr;
    engine::Toggle* skipAds = nullptr;
    engine::Button* levelUp = nullptr;
    engine::Button* levelDown = nullptr;
    engine::Button* resetButton = nullptr;
    engine::Button* hideButton = nullptr;
};

TEST_F(ControlPanelTest, StartShowsTheStoredLandHidesThePanelAndSaves) {
    EXPECT_FALSE(open());
    EXPECT_EQ(levelText->text(), "Level: 0");
    EXPECT_EQ(controller->check3FingerCounter, 60);

    // Every refresh saves: change the record behind the panel's back, refresh, read the file.
    data->landId = 2;
    data->disableAds = true;
    controller->updateData();
    EXPECT_EQ(levelText->text(), "Level: 2");
    EXPECT_TRUE(skipAds->isOn());
    // The comma after the number keeps 2 from matching 20 or 25.
    EXPECT_NE(savedPayload().find("\"landId\":2,"), std::string::npos) << savedPayload();
}

TEST_F(ControlPanelTest, OnlyThreeFingersOnTheUpperHalfOpenThePanelAfterSixtyFrames) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> fingers;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"three up", {{100, 600}, {300, 650}, {500, 400}}, true},
        {"two up", {{100, 600}, {300, 650}}, false},
        {"four up", {{100, 600}, {300, 650}, {500, 400}, {700, 500}}, false},
        {"three, one low", {{100, 600}, {300, 650}, {500, 200}}, false},
        {"three, one on the middle line", {{100, 600}, {300, 650}, {500, 360}}, false},
    };
    // The cases share one panel, so each must end closed and with the fingers lifted, or the next
    // would start from a half-run count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t at = driver->nextFrame();
        for (std::size_t i = 0; i < c.fingers.size(); ++i) driver->touchDown(at, static_cast<int>(i), c.fingers[i]);
        const int took = holdUntilToggle(70);
        if (c.opens) {
            EXPECT_NEAR(took, 60, 1);
            EXPECT_TRUE(open());
            EXPECT_EQ(controller->check3FingerCounter, 60);
            // Still holding: it closes again 60 frames later.
            EXPECT_NEAR(holdUntilToggle(70), 60, 1);
            EXPECT_FALSE(open());
        } else {
            EXPECT_EQ(took, -1);
            EXPECT_FALSE(open());
            EXPECT_EQ(controller->check3FingerCounter, 60);
        }
        at = driver->nextFrame();
        for (std::size_t i = 0; i < c.fingers.size(); ++i) driver->touchUp(at, static_cast<int>(i));
        frames(2);
    }
}

TEST_F(ControlPanelTest, LiftingAFingerRestartsTheCount) {
    std::uint64_t at = driver->nextFrame();
    for (int i = 0; i < 3; ++i) driver->touchDown(at, i, {100.0f + 200.0f * i, 600.0f});
    // Forty frames use up most of the count of 60 without reaching the end. If lifting a finger
    // only paused it, the panel would open about 20 frames after the third touch returns.
    frames(40);
    driver->touchUp(driver->nextFrame(), 2);
    frames(2);
    EXPECT_EQ(controller->check3FingerCounter, 60);
    driver->touchDown(driver->nextFrame(), 2, {500, 600});
    EXPECT_NEAR(holdUntilToggle(70), 60, 2);
    EXPECT_TRUE(open());
}

TEST_F(ControlPanelTest, TheDesktopKeyTogglesThePanel) {
    driver->keyPress(driver->nextFrame(), controller->toggleKey);
    frames(2);
    EXPECT_TRUE(open());
    driver->keyPress(driver->nextFrame(), controller->toggleKey);
    frames(2);
    EXPECT_FALSE(open());
}

TEST_F(ControlPanelTest, LevelButtonsMoveTheStoredLandWithoutBoundsAndSave) {
    // The panel starts hidden, and its buttons can only be clicked once it is shown.
    controller->toggleShow();
    click(*levelUp);
    EXPECT_EQ(data->landId, 3);
    EXPECT_EQ(levelText->text(), "Level: 3");
    EXPECT_NE(savedPayload().find("\"landId\":3,"), std::string::npos);
    click(*levelDown);
    EXPECT_EQ(data->landId, -2);
    EXPECT_EQ(levelText->text(), "Level: -2");
    EXPECT_NE(savedPayload().find("\"landId\":-2,"), std::string::npos);

    controller->increaseGold(100);  // no gold in the record: a refresh and a save only
    EXPECT_EQ(data->landId, -2);

    click(*hideButton);
    EXPECT_FALSE(open());
}

TEST_F(ControlPanelTest, TheAdsToggleWritesTheRecordAndTheNextSaveKeepsIt) {
    controller->toggleShow();
    ASSERT_FALSE(skipAds->isOn());
    click(*skipAds);
    EXPECT_TRUE(data->disableAds);
    EXPECT_NE(savedPayload().find("\"disableAds\":false"), std::string::npos);  // not saved by itself
    // A step of 0 leaves the level alone but still refreshes and saves, which carries the toggle's
    // change to disk.
    controller->increaseLevel(0);
    EXPECT_NE(savedPayload().find("\"disableAds\":true"), std::string::npos);
}

TEST_F(ControlPanelTest, ResetWipesTheSaveAndReloadsTheActiveScene) {
    controller->toggleShow();
    controller->increaseLevel(5);
    data->continent = 2;
    ASSERT_EQ(scenesBuilt, 1);
    // The Ref notices when its component is destroyed, which the raw pointer cannot, so it can be
    // asked after the reload.
    engine::Ref<ControlPanelController> before(controller);

    click(*resetButton);
    EXPECT_EQ(data->landId, 0);
    EXPECT_EQ(data->continent, 0);
    EXPECT_EQ(data->version, 100);
    EXPECT_TRUE(data->sound);
    EXPECT_NE(savedPayload().find("\"landId\":0,\"continent\":0,"), std::string::npos);
    EXPECT_EQ(scenesBuilt, 2);
    EXPECT_TRUE(before.empty());
}

TEST_F(ControlPanelTest, AMissingRecordIsAConfigurationError) {
    // The panel has already started with a valid record, so the error comes from the call and not
    // from the start.
    controller->data = nullptr;
    try {
        controller->increaseLevel(1);
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "[ControlPanelController::increaseLevel] The setting data is not set; give the panel the DataSO "
                     "progress record.");
    }
}

}  // namespace
