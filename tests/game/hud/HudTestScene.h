/*
 * Builds a small playable world in the fixture's constructor, so a test body starts with a map in
 * play and a live HUD. Game state comes first, then the dispatcher, flag look-ups, the continent
 * and last the HUD. Component settings are written by field name through setField, mostly while
 * their object is inactive or a template, and activation then lets the components wake with
 * everything wired. Tests reach the pieces through the fixture's pointers, step frames, and press
 * buttons with click, which schedules input on a driver created on first use.
 */
#pragma once
// A headless game scene cut down to what the HUD talks to: the dispatcher, the flag look-ups, one
// continent of one land brought into play by the level manager, and the HUD canvas built in code the
// way the scene file lays it out (settings first, then creation).
#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/data/CountryType.h"
#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/UICooldown.h"
#include "game/map/hud/UIGameMenuCanvas.h"

#include "framework/core/Dispatcher.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/FieldIndexer.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/WorldFixture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hud_test {

// Writes a setting the way content does, private or not.
template <class V, class T> void setField(T& object, std::string_view name, V value) {
    // V is deduced from the argument, so the caller passes the field's own type, such as
    // engine::Ref<engine::Image> and not a bare pointer. The name is only a string: renaming a
    // field in the game code still compiles here and has to be followed by hand.
    engine::content::FieldIndexer(&object, engine::content::describeType<T>()).template set<V>(name, std::move(value));
}

// An object under `parent` (a template, or an inactive tree) that wakes only with its parent.
inline engine::GameObject& childOf(engine::GameObject& parent, const std::string& name, bool rect = false) {
    // With rect set, the object is created around a RectTransform, which rectOf and the UI layout
    // need; map objects keep the default transform.
    engine::GameObject& go =
        rect ? engine::GameObject::create(name, std::make_unique<engine::RectTransform>()) : engine::GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

// Only for objects created with a RectTransform, since the result is dereferenced straight away.
inline engine::RectTransform& rectOf(engine::GameObject& go) { return *engine::rectTransformOf(go); }

// The two sides differ so that a test can tell the halves of the land apart by country.
constexpr CountryType MY_COUNTRY = CountryType::FR;
constexpr CountryType ENEMY_COUNTRY = CountryType::JP;

class HudScene : public testing_support::WorldTest {
protected:
    HudScene() {
        // State and winner are static and outlast a test, so both are set before any object
        // exists. What wakes below then finds the map view and no winner, whatever the test before
        // left behind.
        GameManager::setGameStateSilently(GameState::MAP_VIEW);
        GameManager::winningTeam = Teams::NONE;
        // Created ahead of the flags, levels and HUD, so that it is there when they wake.
        engine::GameObject::create("Dispatcher").addComponent<Tovik::Dispatcher>();
        // The order matters: the HUD is switched on at the end of makeHud, when the flag look-ups
        // and the continent must already be in place.
        makeFlags();
        makeLevels();
        makeHud();
    }

    // ---- the map ----
    void makeFlags() {
        flags = &engine::GameObject::create("FlagCreator").addComponent<FlagCreator>();
        // Entries 0 to 15 get materials named by index, Flag0 with Land0 up to Flag15 with Land15,
        // so a material's name tells which entry it came from.
        for (int i = 0; i < 16; ++i) {
            LandItem item;
            item.flag = engine::Sprite::fromTexture(engine::Texture::create(2, 2));
            item.flagMaterial = engine::Material::create("Standard", "Flag" + std::to_string(i));
            item.landMaterial = engine::Material::create("Standard", "Land" + std::to_string(i));
            flags->mapLandItems.push_back(item);
        }
        // The land's reactions after a battle plant flags from these.
        for (auto [slot, name] : {std::pair{&flags->animatedFlag, "AnimatedFlag"}, std::pair{&flags->fixedFlag, "FixedFlag"}}) {
            // slot is the address of the FlagCreator field itself: the first pass fills
            // animatedFlag and the second fixedFlag, each with a template of its own.
            engine::GameObject& flag = engine::GameObject::createTemplate(name);
            auto& cloth = flag.addComponent<engine::MeshRenderer>(engine::Material::create("Cloth"));
            FlagObject& object = flag.addComponent<FlagObject>();
            object.meshRenderer = &cloth;
            *slot = &object;
        }
    }

    // Makes one side of the land: a half with a floor and a flag beneath it. The MapPart goes on
    // last, once the objects it refers to exist.
    MapPart& makeHalf(engine::GameObject& land, const std::string& name, CountryType country) {
        engine::GameObject& half = childOf(land, name);
        half.addComponent<engine::MeshRenderer>(engine::Material::create("Land"));
        engine::GameObject& floor = childOf(half, name + "Floor");
        auto& floorRenderer = floor.addComponent<engine::MeshRenderer>(engine::Material::create("Floor"));
        engine::GameObject& flag = childOf(half, name + "Flag");
        auto& cloth = flag.addComponent<engine::MeshRenderer>(engine::Material::create("Cloth"));
        flag.addComponent<FlagObject>().meshRenderer = &cloth;
        MapPart& part = half.addComponent<MapPart>();
        setField(part, "_defaultCountry", country);
        setField(part, "_flagObject", engine::Ref<engine::GameObject>(flag));
        // The part is given the floor's renderer, not the one on the half itself.
        setField(part, "_meshRenderer", engine::Ref<engine::MeshRenderer>(floorRenderer));
        return part;
    }

    void makeLevels() {
        // The continent is a template, so its parts can be built and wired in any order before the
        // level manager brings it into play.
        engine::GameObject& continent = engine::GameObject::createTemplate("Continent");
        auto& handler = continent.addComponent<LevelHandler>();
        engine::GameObject& land = childOf(continent, "Land0");
        engine::GameObject& groups = childOf(land, "Groups");
        engine::GameObject& obstacles = childOf(land, "Obstacles");
        engine::GameObject& camera = childOf(land, "BattleCam");
        MapPart& mine = makeHalf(land, "Mine", MY_COUNTRY);
        MapPart& theirs = makeHalf(land, "Theirs", ENEMY_COUNTRY);
        auto& item = land.addComponent<LevelItem>();
        setField(item, "_groupParent", engine::Ref<engine::GameObject>(groups));
        setField(item, "_obstacles", engine::Ref<engine::GameObject>(obstacles));
        setField(item, "_camPositon", engine::Ref<engine::Transform>(camera.transform()));
        setField(item, "_myPart", engine::Ref<MapPart>(mine));
        setField(item, "_enemyPart", engine::Ref<MapPart>(theirs));
        engine::GameObject& mapCam = childOf(continent, "MapCam");
        engine::GameObject& border = childOf(continent, "Border");
        setField(handler, "_mapViewCamPosition", engine::Ref<engine::Transform>(mapCam.transform()));
        // One land in the list, so 0 is the only land index that fits this continent.
        setField(handler, "_levelItems", std::vector<engine::Ref<LevelItem>>{engine::Ref<LevelItem>(item)});
        setField(handler, "_countryBorder", engine::Ref<engine::GameObject>(border));

        engine::GameObject& sea = engine::GameObject::create("Sea");
        engine::GameObject& holder = engine::GameObject::create("LevelManager");
        // Kept inactive while its fields are set; otherwise the manager would wake without its
        // record, its continents or the sea.
        holder.setActive(false);
        levels = &holder.addComponent<LevelManager>();
        // Land 0 of continent 0 is the only position that exists here. It is written before the
        // manager gets the record.
        data->landId = 0;
        data->continent = 0;
        // The shared pointer is copied, so the fixture's data and the manager refer to one record,
        // and a test can read or change the position through it.
        setField(*levels, "_data", data);
        setField(*levels, "_levelPrefabs", std::vector<engine::Ref<LevelHandler>>{engine::Ref<LevelHandler>(handler)});
        setField(*levels, "_seaTransform", engine::Ref<engine::Transform>(sea.transform()));
        holder.setActive(true);
        // Called by hand after activation, when all the settings are in place.
        levels->init();
    }

    // ---- the HUD ----
    engine::GameObject& uiObject(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
        engine::GameObject& go = childOf(parent, name, true);
        rectOf(go).setAnchoredPosition(at);
        return go;
    }
    engine::Text& label(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
        auto& text = uiObject(parent, name, at).addComponent<engine::Text>();
        // Labels let raycasts through, so text lying over a button does not take the click meant
        // for it.
        text.setRaycastTarget(false);
        return text;
    }
    // Returns the panel and hands the band's transform back through the reference, so victoryBand
    // and defeatBand are filled by the same calls.
    EndGamePanel& bandPanel(engine::GameObject& parent, const std::string& name, engine::Transform*& band) {
        engine::GameObject& root = uiObject(parent, name, {0, 0});
        engine::GameObject& bandObject = uiObject(root, name + "Band", {0, 100});
        band = &bandObject.transform();
        // Switched off before the panel component is added, so the panel stays asleep even when
        // the HUD around it is activated.
        root.setActive(false);
        auto& panel = root.addComponent<EndGamePanel>();
        setField(panel, "_bandTransform", engine::Ref<engine::Transform>(bandObject.transform()));
        return panel;
    }

    void makeHud() {
        engine::GameObject::create("EventSystem").addComponent<engine::EventSystem>();
        hudObject = &engine::GameObject::create("HUD", std::make_unique<engine::RectTransform>());
        // Off until the last line of this method: the canvas and everything under it wake
        // together, after the wiring.
        hudObject->setActive(false);
        hudObject->addComponent<engine::Canvas>();

        scoreHeaderObject = &uiObject(*hudObject, "ScoreHeader", {0, 300});
        scoreHeader = &scoreHeaderObject->addComponent<engine::CanvasGroup>();
        // Positions are relative to the header: the scores stand 400 units apart, with each flag
        // 100 units further out.
        playerScore = &label(*scoreHeaderObject, "PlayerScore", {-200, 0});
        opponentScore = &label(*scoreHeaderObject, "OpponentScore", {200, 0});
        playerFlag = &uiObject(*scoreHeaderObject, "PlayerFlag", {-300, 0}).addComponent<engine::Image>();
        opponentFlag = &uiObject(*scoreHeaderObject, "OpponentFlag", {300, 0}).addComponent<engine::Image>();
        countDown = &label(*hudObject, "CountDown", {0, 150});

        goToWar = &uiObject(*hudObject, "GoToWar", {0, 0});
        // The image gives the button an area for the raycast to hit.
        goToWar->addComponent<engine::Image>();
        goToWarButton = &goToWar->addComponent<engine::Button>();

        gameOver = &uiObject(*hudObject, "GameOver", {0, -200});
        // Hidden from the start, so the replay button below can be clicked only after the panel
        // has been shown.
        gameOver->setActive(false);
        engine::GameObject& replayObject = uiObject(*gameOver, "Replay", {0, 0});
        replayObject.addComponent<engine::Image>();
        replay = &replayObject.addComponent<engine::Button>();

        victory = &bandPanel(*hudObject, "Victory", victoryBand);
        defeat = &bandPanel(*hudObject, "Defeat", defeatBand);

        // A template outside the HUD's tree; the HUD receives it as _uiCooldownPrefab below.
        engine::GameObject& ring = world->createTemplate("CooldownRing", std::make_unique<engine::RectTransform>());
        ring.addComponent<engine::CanvasGroup>();
        engine::GameObject& fill = childOf(ring, "Fill", true);
        auto& fillImage = fill.addComponent<engine::Image>();
        // The Filled type makes the image draw by its fill amount, which a ring needs to show
        // progress.
        fillImage.setType(engine::Image::Type::Filled);
        ringTemplate = &ring.addComponent<UICooldown>();
        setField(*ringTemplate, "_filledImage", engine::Ref<engine::Image>(fillImage));

        // The score bars are left unset here; a test that wants them adds the images and sets
        // _playerScoreBar and _opponentScoreBar itself.
        hud = &hudObject->addComponent<UIGameMenuCanvas>();
        setField(*hud, "_playerScoreText", engine::Ref<engine::Text>(playerScore));
        setField(*hud, "_opponentScoreText", engine::Ref<engine::Text>(opponentScore));
        setField(*hud, "_playerFlag", engine::Ref<engine::Image>(playerFlag));
        setField(*hud, "_opponentFlag", engine::Ref<engine::Image>(opponentFlag));
        setField(*hud, "_scoreHeaderObject", engine::Ref<engine::GameObject>(scoreHeaderObject));
        setField(*hud, "_countDownToStartText", engine::Ref<engine::Text>(countDown));
        setField(*hud, "_uiCooldownPrefab", engine::Ref<UICooldown>(ringTemplate));
        setField(*hud, "_goToWarButton", engine::Ref<engine::GameObject>(goToWar));
        setField(*hud, "_scoreHeader", engine::Ref<engine::CanvasGroup>(scoreHeader));
        setField(*hud, "_gameOverPanel", engine::Ref<engine::GameObject>(gameOver));
        setField(*hud, "_defeatedPanel", engine::Ref<EndGamePanel>(defeat));
        setField(*hud, "_victoryPanel", engine::Ref<EndGamePanel>(victory));
        setField(*hud, "_replayButton", engine::Ref<engine::Button>(replay));
        hudObject->setActive(true);
    }

    // Every error line logged so far: a callback that threw ends up here.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        // Keeps log order and drops every other level, so an empty result means no error was
        // logged.
        for (const engine::LogLine& line : log.lines())
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        return out;
    }

    // Scripted input from the next frame on.
    engine::ScriptedInputDriver& input() {
        // Created on the first call and kept, so later calls schedule on the same driver, and a
        // test without input leaves the module's driver alone.
        if (!driver_) {
            driver_ = std::make_shared<engine::ScriptedInputDriver>();
            world->moduleOrAdd<engine::InputModule>().setDriver(driver_);
        }
        return *driver_;
    }
    // Where a UI object's centre shows on the screen.
    static glm::vec2 screenPointOf(engine::GameObject& go) {
        // Corners 0 and 2 are diagonal, so their average is the centre whatever the pivot: (100,
        // 50) and (300, 90) give (200, 70).
        auto corners = rectOf(go).getWorldCorners();
        return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    }
    // A click on the object as a finger would make it, then frames for the event system to act.
    void click(engine::GameObject& go) {
        engine::ScriptedInputDriver& in = input();
        // One frame passes before the click: if the next frame is 10, the click is set for 11, and
        // the three frames run are 10, 11 and 12. The point is measured before any of them, so the
        // object should be standing still.
        const std::uint64_t at = in.nextFrame() + 1;
        in.click(at, screenPointOf(go));
        frames(3);
    }

    // Initialised before the constructor's body runs, so makeLevels can fill it in.
    std::shared_ptr<DataSO> data = std::make_shared<DataSO>();
    FlagCreator* flags = nullptr;
    LevelManager* levels = nullptr;

    // The world owns these objects; the pointers are only for looking and pressing, and hold as
    // long as the objects do.
    engine::GameObject* hudObject = nullptr;
    UIGameMenuCanvas* hud = nullptr;
    engine::GameObject* scoreHeaderObject = nullptr;
    engine::CanvasGroup* scoreHeader = nullptr;
    engine::Text* playerScore = nullptr;
    engine::Text* opponentScore = nullptr;
    engine::Image* playerFlag = nullptr;
    engine::Image* opponentFlag = nullptr;
    engine::Text* countDown = nullptr;
    engine::GameObject* goToWar = nullptr;
    engine::Button* goToWarButton = nullptr;
    engine::GameObject* gameOver = nullptr;
    engine::Button* replay = nullptr;
    EndGamePanel* victory = nullptr;
    EndGamePanel* defeat = nullptr;
    engine::Transform* victoryBand = nullptr;
    engine::Transform* defeatBand = nullptr;
    // The template itself, not a ring shown on the HUD.
    UICooldown* ringTemplate = nullptr;

private:
    std::shared_ptr<engine::ScriptedInputDriver> driver_;
};

}  // namespace hud_test
