/*
 * Builds a small but complete battle in code and plays it through the same entry points as the
 * game. The constructor registers the types and installs the scripted input, then build creates
 * the templates, the HUD, the managers and the wanted controllers and runs one frame. After that a
 * test starts the fight through the HUD and drives the pointer with world positions, which the
 * camera turns into screen points. The land and its groups are looked up through the LevelManager
 * on each call, so these helpers work only after build. When a test ends, a logged error makes it
 * fail.
 */
#include "tests/game/battle/BattleLand.h"

#include "game/battle/BattleMath.h"
#include "game/battle/CharacterController.h"
#include "game/battle/CharacterCreator.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/Cooldown.h"
#include "game/battle/PlayerFSM.h"
#include "game/battle/RegisterBattleTypes.h"
#include "game/data/RegisterDataTypes.h"
#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/map/RegisterMapTypes.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/RegisterHudTypes.h"

#include "framework/core/Dispatcher.h"

#include "engine/core/Random.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace battle_test {

using engine::GameObject;
using engine::Ref;

namespace {

// Makes a part of a template, not a live object of the scene. The position is relative to the
// parent, so a whole land can be placed by moving its root.
GameObject& templateChild(GameObject& parent, const std::string& name, const glm::vec3& local = glm::vec3(0.0f)) {
    GameObject& child = GameObject::createTemplate(name);
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition(local);
    return child;
}

// Makes a live object, placed in world coordinates.
GameObject& sceneObject(const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
    GameObject& go = GameObject::create(name);
    go.transform().setPosition(at);
    return go;
}

std::shared_ptr<engine::Material> material(const std::string& name) { return engine::Material::create("Standard", name); }

// One map half: its land renderer, its floor and a flag standing on it.
MapPart& buildHalf(GameObject& land, const std::string& name, CountryType country, float z) {
    GameObject& halfObject = templateChild(land, name, {0.0f, 0.0f, z});
    halfObject.addComponent<engine::MeshRenderer>(material(name + " land"));
    MapPart& half = halfObject.addComponent<MapPart>();
    GameObject& floor = templateChild(halfObject, name + " floor");
    auto& floorRenderer = floor.addComponent<engine::MeshRenderer>(material(name + " floor"));
    GameObject& flag = templateChild(halfObject, name + " flag", {0.0f, 1.0f, 0.0f});
    auto& cloth = flag.addComponent<engine::MeshRenderer>(material("cloth"));
    // The flag's renderer is handed over explicitly, as in the flag templates further down.
    flag.addComponent<FlagObject>().meshRenderer = &cloth;
    setField(half, "_defaultCountry", country);
    setField(half, "_flagObject", Ref<GameObject>(&flag));
    // This is the floor's renderer, not the one on the half's own object, so the two materials can
    // be told apart by name.
    setField(half, "_meshRenderer", Ref<engine::MeshRenderer>(&floorRenderer));
    return half;
}

// One land of the continent template, with its groups under the group parent.
LevelItem& buildLand(GameObject& continent, const std::string& name, const glm::vec3& at, const std::vector<GroupSpec>& layouts,
                     const std::shared_ptr<ConfigSO>& config, const std::vector<glm::vec3>& checkPointPositions) {
    // The tree of a land: groups, obstacles, camera marker, check points and two halves all hang
    // under this object and move with it.
    GameObject& landObject = templateChild(continent, name, at);
    LevelItem& land = landObject.addComponent<LevelItem>();
    GameObject& groupParent = templateChild(landObject, "Groups");
    GameObject& obstacles = templateChild(landObject, "Obstacles");
    GameObject& camMarker = templateChild(landObject, "BattleCam", {0.0f, 60.0f, 0.0f});
    // Looks straight down from 60 units with +z towards the top of the picture, the same view as
    // the main camera and the map view.
    camMarker.transform().setRotation(battle::lookRotation({0, -1, 0}, {0, 0, 1}));

    std::vector<Ref<ControlGroup>> groups;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const GroupSpec& layout = layouts[i];
        // The position is local to the land. The land in play stands at the origin, so there it is
        // also the world position that a test wrote in its layout.
        GameObject& g = templateChild(groupParent, "Group " + std::to_string(i), layout.position);
        // Uses the controller's own constant, so the two cannot drift apart.
        g.setLayer(GroupController::GROUP_LAYER);
        auto& body = g.addComponent<engine::Rigidbody>();
        body.setDrag(1.5f);
        // Keeps the disc upright: a collision can push it but not tip it over.
        body.setConstraints(engine::RigidbodyConstraints::FreezeRotation);
        // At a speed of 40 a group covers about 0.67 units in a 60th of a second, more than its
        // radius, and could otherwise skip through a thin obstacle between two steps.
        body.setCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        auto& collider = g.addComponent<engine::CylinderCollider>();
        collider.setRadius(0.5f);
        // With a height of 1, a group placed at y = 0.5 stands exactly on the floor, whose top is
        // at 0.
        collider.setHeight(1.0f);
        g.addComponent<engine::MeshRenderer>(material("disc"));
        ControlGroup& group = g.addComponent<ControlGroup>();
        GameObject& ring = templateChild(g, "Ring");
        ring.addComponent<engine::MeshRenderer>(material("ring"));
        Cooldown& cooldown = ring.addComponent<Cooldown>();
        // The ring starts hidden, but the group keeps its reference to the cooldown on it.
        ring.setActive(false);
        setField(group, "_groupType", layout.side);
        setField(group, "_groupSize", layout.size);
        setField(group, "_cooldown", Ref<Cooldown>(&cooldown));
        // Kept in the order of the layout, which is what lets tests address a group by its index.
        groups.emplace_back(group);
    }

    std::vector<Ref<CheckPoint>> checkPoints;
    for (std::size_t i = 0; i < checkPointPositions.size(); ++i)
        checkPoints.emplace_back(
            templateChild(landObject, "CheckPoint " + std::to_string(i), checkPointPositions[i]).addComponent<CheckPoint>());

    // The player's half lies on the negative z side and the opponent's on the positive one;
    // layouts have to place their groups to match.
    MapPart& mine = buildHalf(landObject, "MyPart", CountryType::TR, -10.0f);
    MapPart& theirs = buildHalf(landObject, "EnemyPart", CountryType::FR, 10.0f);

    // Each land gets the same config object, so the aiFactor that build writes into it holds for
    // whichever land is in play.
    setField(land, "_levelConfig", config);
    setField(land, "_groupParent", Ref<GameObject>(&groupParent));
    setField(land, "_camPositon", Ref<engine::Transform>(&camMarker.transform()));
    setField(land, "_obstacles", Ref<GameObject>(&obstacles));
    setField(land, "_checkPoints", checkPoints);
    setField(land, "_groups", groups);
    setField(land, "_myPart", Ref<MapPart>(&mine));
    setField(land, "_enemyPart", Ref<MapPart>(&theirs));
    return land;
}

}  // namespace

// The types are registered here, before a test can build anything from them. The input driver is
// shared with the input module: tests queue events on it and the module reads them.
BattleLand::BattleLand() : input(std::make_shared<engine::ScriptedInputDriver>()), config(std::make_shared<ConfigSO>()) {
    registerBattleTypes();
    registerMapTypes();
    registerHudTypes();
    registerDataTypes();
    // A fixed seed makes runs repeatable. A test that wants other random values sets its own seed
    // before calling build.
    engine::Random::setSeed(7);
    world->moduleOrAdd<engine::InputModule>().setDriver(input);
    // Drawn on the null backend, as in the window: the aim line, the hop and the other looks run.
    world->moduleOrAdd<engine::RenderModule>();
}

// Applies to each test of the fixture, so one that provokes an error in the log on purpose would
// fail here.
void BattleLand::TearDown() {
    for (const engine::LogLine& line : log.lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << "error logged: " << line.text;
}

// Meant to be called once, at the start of a test. Settings are filled in before the objects that
// read them, and the flag, character and HUD objects exist before the managers and controllers
// that work with them.
void BattleLand::build(const LandSpec& layout) {
    config->aiFactor = layout.aiFactor;
    data = std::make_shared<DataSO>();
    // Index 0 is the single continent in the manager's list below. The landId also decides which
    // land gets the groups of the layout.
    data->continent = 0;
    data->landId = layout.landId;

    sceneObject("Dispatcher").addComponent<Tovik::Dispatcher>();

    // The box is 1 thick and centred at -0.5, which puts its top at y = 0.
    GameObject& floor = sceneObject("Floor", {0.0f, -0.5f, 0.0f});
    floor.addComponent<engine::BoxCollider>().setSize({200.0f, 1.0f, 200.0f});

    GameObject& cameraObject = sceneObject("Main Camera", {0.0f, 60.0f, 0.0f});
    cameraObject.setTag(engine::Camera::MAIN_CAMERA_TAG);
    // The view from straight above keeps pointer input simple: a ground position maps to a screen
    // point with no slant to allow for.
    cameraObject.transform().setRotation(battle::lookRotation({0, -1, 0}, {0, 0, 1}));
    camera = &cameraObject.addComponent<engine::Camera>();

    buildFlags();
    buildCharacters();
    buildHud();

    GameObject& sea = sceneObject("Sea");
    GameObject& continent = buildContinentTemplate(layout);
    GameObject& levels = sceneObject("LevelManager");
    LevelManager& manager = levels.addComponent<LevelManager>();
    setField(manager, "_data", data);
    setField(manager, "_levelPrefabs", std::vector<Ref<LevelHandler>>{Ref<LevelHandler>(continent.getComponent<LevelHandler>())});
    setField(manager, "_seaTransform", Ref<engine::Transform>(&sea.transform()));

    sceneObject("GameManager").addComponent<GameManager>();

    if (layout.withOpponent) {
        // The arrow starts at the parking place the tests compare with, far outside the battle.
        GameObject& arrow = sceneObject("Opponent arrow", {9999.0f, 9999.0f, 9999.0f});
        opponentArrow = &arrow.transform();
        GameObject& ai = sceneObject("Opponent");
        // Added before the controller, so the line is already on the object when the controller
        // wakes.
        ai.addComponent<engine::LineRenderer>();
        opponent = &ai.addComponent<AIController>();
        opponent->setArrowHead(opponentArrow);
    }
    if (layout.withPlayerController) {
        GameObject& arrow = sceneObject("Player arrow", {9999.0f, 9999.0f, 9999.0f});
        playerArrow = &arrow.transform();
        GameObject& controller = sceneObject("GroupController");
        controller.addComponent<engine::LineRenderer>();
        playerController = &controller.addComponent<GroupController>();
        playerController->setArrowHead(playerArrow);
    }
    // Lets the new components start. Until the manager has a current land, land() throws.
    frames(1);
}

// Assembles the continent as a template and gives the handler its lands in index order, so that
// landId points at the right one.
GameObject& BattleLand::buildContinentTemplate(const LandSpec& layout) {
    GameObject& root = GameObject::createTemplate("Continent");
    LevelHandler& handler = root.addComponent<LevelHandler>();
    GameObject& mapView = templateChild(root, "MapView", {0.0f, 60.0f, 0.0f});
    mapView.transform().setRotation(battle::lookRotation({0, -1, 0}, {0, 0, 1}));
    GameObject& border = templateChild(root, "Border");

    std::vector<Ref<LevelItem>> lands;
    for (int i = 0; i < layout.landCount; ++i) {
        // With three lands and landId 1, they stand at z = 500, 0 and 700.
        const bool current = i == layout.landId;
        // Only the land in play has groups; the others stand far off so that nothing meets them.
        const glm::vec3 at = current ? glm::vec3(0.0f) : glm::vec3(0.0f, 0.0f, 500.0f + 100.0f * static_cast<float>(i));
        // The distant lands get an empty group list but the same check points, so each one is
        // complete in structure.
        lands.emplace_back(buildLand(root, "Land " + std::to_string(i), at, current ? layout.groups : std::vector<GroupSpec>{}, config,
                                     layout.checkPoints));
    }
    setField(handler, "_mapViewCamPosition", Ref<engine::Transform>(&mapView.transform()));
    setField(handler, "_levelItems", lands);
    setField(handler, "_countryBorder", Ref<GameObject>(&border));
    return root;
}

// Flags exist in two kinds, animated and fixed, each with its renderer set on the FlagObject. The
// creator then gets its materials per country.
void BattleLand::buildFlags() {
    GameObject& animated = GameObject::createTemplate("Animated flag");
    animated.addComponent<FlagObject>().meshRenderer = &animated.addComponent<engine::MeshRenderer>(material("animated"));
    GameObject& fixed = GameObject::createTemplate("Fixed flag");
    fixed.addComponent<FlagObject>().meshRenderer = &fixed.addComponent<engine::MeshRenderer>(material("fixed"));

    FlagCreator& flags = sceneObject("FlagCreator").addComponent<FlagCreator>();
    flags.animatedFlag = animated.getComponent<FlagObject>();
    flags.fixedFlag = fixed.getComponent<FlagObject>();
    // The country number goes into the material names, and the red part of the colour runs from 0
    // to 0.9375, so a mix-up between countries shows in a comparison.
    for (int country = 0; country < 16; ++country) {
        const std::string tag = std::to_string(country);
        flags.mapLandItems.push_back(LandItem{nullptr, material("flag " + tag), material("land " + tag),
                                              engine::Color{country / 16.0f, 0.5f, 0.5f, 1.0f}});
    }
}

// The character has its renderer, animator and state machine but no model, which is enough for
// logic that does not look at the mesh.
void BattleLand::buildCharacters() {
    GameObject& character = GameObject::createTemplate("Character");
    auto& skin = character.addComponent<engine::SkinnedMeshRenderer>();
    CharacterController& controller = character.addComponent<CharacterController>();
    controller.setMeshRenderer(&skin);
    character.addComponent<engine::Animator>();
    character.addComponent<PlayerFSM>();

    // The player's material comes first and the opponent's second. They are kept in the fixture so
    // tests can compare a character's material with them.
    charMaterials = {material("PlayerMat"), material("OpponentMat")};
    CharacterCreator& creator = sceneObject("CharacterCreator").addComponent<CharacterCreator>();
    creator.setCharacterPrefab(&character);
    creator.setCharMaterials(charMaterials);
}

// The HUD is a flat set of objects under one canvas. Layout does not matter here, since tests call
// its handlers and read its texts directly.
void BattleLand::buildHud() {
    GameObject& canvas = sceneObject("HUD");
    auto textObject = [&](const std::string& name) -> engine::Text& {
        GameObject& go = sceneObject(name);
        go.transform().setParent(&canvas.transform());
        return go.addComponent<engine::Text>();
    };
    auto plainObject = [&](const std::string& name) -> GameObject& {
        GameObject& go = sceneObject(name);
        go.transform().setParent(&canvas.transform());
        return go;
    };
    engine::Text& playerScore = textObject("PlayerScore");
    engine::Text& opponentScore = textObject("OpponentScore");
    engine::Text& countDown = textObject("CountDown");
    auto& playerFlag = plainObject("PlayerFlag").addComponent<engine::Image>();
    auto& opponentFlag = plainObject("OpponentFlag").addComponent<engine::Image>();
    GameObject& header = plainObject("ScoreHeader");
    auto& headerGroup = header.addComponent<engine::CanvasGroup>();
    GameObject& button = plainObject("GoToWar");
    GameObject& gameOver = plainObject("GameOver");
    gameOver.setActive(false);
    auto endPanel = [&](const std::string& name) -> EndGamePanel& {
        GameObject& panel = plainObject(name);
        GameObject& band = plainObject(name + " band");
        band.transform().setParent(&panel.transform());
        // Switched off before the component is added, so the panel does not come alive until it is
        // shown.
        panel.setActive(false);  // shown by the HUD at the end of a fight
        EndGamePanel& end = panel.addComponent<EndGamePanel>();
        setField(end, "_bandTransform", Ref<engine::Transform>(&band.transform()));
        return end;
    };
    EndGamePanel& victory = endPanel("Victory");
    EndGamePanel& defeat = endPanel("Defeat");
    victoryPanel = &victory.gameObject();
    defeatPanel = &defeat.gameObject();

    // The canvas is already active, so these fields must be filled before build runs its first
    // frame.
    hud = &canvas.addComponent<UIGameMenuCanvas>();
    setField(*hud, "_playerScoreText", Ref<engine::Text>(&playerScore));
    setField(*hud, "_opponentScoreText", Ref<engine::Text>(&opponentScore));
    setField(*hud, "_playerFlag", Ref<engine::Image>(&playerFlag));
    setField(*hud, "_opponentFlag", Ref<engine::Image>(&opponentFlag));
    setField(*hud, "_scoreHeaderObject", Ref<GameObject>(&header));
    setField(*hud, "_countDownToStartText", Ref<engine::Text>(&countDown));
    setField(*hud, "_goToWarButton", Ref<GameObject>(&button));
    setField(*hud, "_scoreHeader", Ref<engine::CanvasGroup>(&headerGroup));
    setField(*hud, "_gameOverPanel", Ref<GameObject>(&gameOver));
    setField(*hud, "_defeatedPanel", Ref<EndGamePanel>(&defeat));
    setField(*hud, "_victoryPanel", Ref<EndGamePanel>(&victory));
}

// Walks from the manager to its handler to the land, and each may be null. The exception names the
// likely mistake in place of a crash inside a helper.
LevelItem& BattleLand::land() const {
    LevelManager* levels = LevelManager::instance();
    LevelItem* item = levels && levels->currentLevelHandler() ? levels->currentLevelHandler()->currentLevelItem() : nullptr;
    if (!item) throw std::logic_error("[BattleLand::land] No land is in play; call build first.");
    return *item;
}

// Keeps the order and length of the land's list. An entry whose reference is empty comes out as a
// null pointer, so callers have to check.
std::vector<ControlGroup*> BattleLand::groups() const {
    std::vector<ControlGroup*> out;
    for (const Ref<ControlGroup>& g : land().groups()) out.push_back(g.get());
    return out;
}

// Counts by the group's type, not by where it stands, and skips null entries. Each match adds 1
// because a true comparison converts to 1.
int BattleLand::count(GroupType side) const {
    int n = 0;
    for (ControlGroup* g : groups()) n += g && g->groupType() == side;
    return n;
}

// Calls the button's handler directly, so the fight begins along the HUD's own path without
// needing a pointer hit on the button.
void BattleLand::goToWar() { hud->onClick_GoToNextWar(); }

// Waits up to 600 frames, 10 s, for the arena state to end. The outcome is not checked here and
// leaving for a state other than PLAYING also ends the wait, so tests assert the state themselves.
void BattleLand::startFight() {
    goToWar();
    driver.runUntil([] { return GameManager::gameState() != GameState::BATTLE_ARENA; }, 600);
}

// Drops the depth. The result depends on where the camera stands at the time of the call.
glm::vec2 BattleLand::screenOf(const glm::vec3& worldPoint) const {
    const glm::vec3 p = camera->worldToScreenPoint(worldPoint);
    return {p.x, p.y};
}

// The event is queued for the coming frame, and that frame is then run, so the game has handled
// the press when this returns. The move and the release work the same way.
void BattleLand::pressAt(const glm::vec3& at) {
    input->pointerDown(input->nextFrame(), screenOf(at));
    frames(1);
}

void BattleLand::moveTo(const glm::vec3& at) {
    input->pointerMove(input->nextFrame(), screenOf(at));
    frames(1);
}

// Takes no position: to release elsewhere, move there first.
void BattleLand::release() {
    input->pointerUp(input->nextFrame());
    frames(1);
}

// Takes holdFrames + 2 frames in all, one for the press and one for the release. With holdFrames
// at 0 there is no move, and the pointer goes up where it went down.
void BattleLand::drag(const glm::vec3& from, const glm::vec3& to, int holdFrames) {
    pressAt(from);
    // Equal steps that end exactly on the target: from x = 0 to 8 in 4 frames the pointer visits
    // 2, 4, 6 and 8.
    for (int i = 1; i <= holdFrames; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(holdFrames)));
    release();
}

// Reads the text through the HUD's field name, such as _countDownToStartText, so no accessor is
// needed. The HUD must have been built and the field must hold a text.
std::string BattleLand::hudText(const char* field) const {
    return engine::content::FieldIndexer(*hud).get<Ref<engine::Text>>(field)->text();
}

}  // namespace battle_test
