/*
 * Gives map tests a whole game world made in code, and short ways to look into it. makeWorld turns
 * land counts into continent templates and registers buildScene as the scene's builder; startGame
 * then loads that scene, and buildScene creates the live objects and wires them to the templates
 * and the shared record. Component fields are filled by name through FieldIndexer. Saves go to a
 * temporary directory, which savedProgress can fill beforehand and savedOnDisk reads back. The
 * accessors continent, current and landOf go through the manager, so they need a loaded scene.
 */
#pragma once
// A game scene built in code: dispatcher, save store, flag creator, sea, camera, the level manager with
// continent templates (lands with groups, check points, halves and flags) and the GameManager that
// starts it all. The scene is build index 0, so a reload builds it afresh from the same templates and
// the same shared progress record, like the game does.
#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/Cooldown.h"
#include "game/battle/GameManager.h"
#include "game/battle/RegisterBattleTypes.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/RegisterDataTypes.h"
#include "game/map/CameraManager.h"
#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"
#include "game/map/RegisterMapTypes.h"

#include "framework/core/Dispatcher.h"
#include "framework/persistence/RegisterPersistenceTypes.h"
#include "framework/persistence/SaveFileCodec.h"

#include "engine/content/FieldIndexer.h"
#include "engine/core/Objects.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace map_test {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;

// Number of rows in the countries table, whose row k belongs to the country of value k, so values
// run from 0 to 15.
inline constexpr int COUNTRIES = 16;
// enemyCountry yields values 1 to 15, so it keeps clear of this country only while this one's
// value lies outside that range.
inline constexpr CountryType PLAYER_COUNTRY = CountryType::TR;
// Each scene build puts the sea back here, which gives a test a known point to measure its
// movement from.
inline const glm::vec3 SEA_START{5.0f, -1.0f, 0.0f};
inline const glm::vec3 FLAG_SCALE{0.5f, 0.5f, 0.5f};          // the flags standing on the halves
inline const glm::vec3 ANIMATED_FLAG_SCALE{3.0f, 3.0f, 3.0f};  // the animated flag template's own

// The opponent's country of land `land` on continent `continent`; never the player's.
inline CountryType enemyCountry(int continent, int land) {
    // Continent 1, land 2 gives 1 + 7 % 15 = 8. The step of 5 keeps neighbouring continents apart
    // for up to five lands each; land 5 of continent 0 shares its country with land 0 of continent
    // 1.
    return static_cast<CountryType>(1 + (continent * 5 + land) % (COUNTRIES - 1));
}

// The child `name` of a land or continent.
inline GameObject& part(const engine::Component& owner, const std::string& name) {
    // The found child is dereferenced at once, so the name must exist under the owner.
    return owner.transform().find(name)->gameObject();
}

inline engine::Color countryColor(CountryType country) {
    // Red rises and blue falls with the value, so each country has its own colour and a tint tells
    // which one was applied: value 0 gives (0, 0.5, 1), value 8 gives (0.5, 0.5, 0.5). The cast
    // comes before the division to keep the fraction.
    const float k = static_cast<float>(country) / COUNTRIES;
    return {k, 0.5f, 1.0f - k, 1.0f};
}

// GoogleTest makes a new instance for each test, so the directory, the record and the templates
// are not shared between tests.
class MapTest : public testing_support::WorldTest {
protected:
    MapTest() {
        std::string pattern = (fs::temp_directory_path() / "borderline-map-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer it is given, which is why the pattern is a
        // writable string and not a literal.
        dataDir = mkdtemp(pattern.data());
        engine::DataDirectory::setOverride(dataDir);
        registerMapTypes();
        registerBattleTypes();
        registerDataTypes();
        Tovik::registerPersistenceTypes();
        // The same version number that savedProgress writes into its payload.
        data->version = 100;
        data->sound = true;
        for (int k = 0; k < COUNTRIES; ++k) {
            LandItem item;
            item.landMaterial = engine::Material::create("Land", "Land" + std::to_string(k));
            item.flagMaterial = engine::Material::create("Flag", "Flag" + std::to_string(k));
            item.landColor = countryColor(static_cast<CountryType>(k));
            countries.push_back(item);
        }
    }
    ~MapTest() override {
        // The world goes first, while the override and the directory still stand, so anything
        // written during its teardown still lands in the temporary directory that is deleted last.
        world.reset();
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }

    // ---- templates -----------------------------------------------------------------------------

    static GameObject& child(GameObject& parent, const std::string& name, const glm::vec3& local = glm::vec3(0.0f)) {
        // A child follows its parent's kind: under a template it is a template too, otherwise a
        // live object. Mixing the two would put scene objects inside a prefab.
        GameObject& go = parent.isTemplate() ? GameObject::createTemplate(name) : GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        go.transform().setLocalPosition(local);
        return go;
    }

    static FlagObject& flagTemplate(const std::string& name, const glm::vec3& scale) {
        GameObject& root = GameObject::createTemplate(name);
        root.transform().setLocalScale(scale);
        FlagObject& flag = root.addComponent<FlagObject>();
        // The renderer sits on a child here, while standingFlag puts it on the flag object itself,
        // so both layouts occur in the scene.
        flag.meshRenderer = child(root, "Cloth").addComponent<engine::MeshRenderer>();
        return flag;
    }

    // A flag standing on a half, part of the continent template.
    static GameObject& standingFlag(GameObject& half) {
        GameObject& flag = child(half, "Flag", {0.0f, 1.0f, 0.0f});
        flag.transform().setLocalScale(FLAG_SCALE);
        FlagObject& f = flag.addComponent<FlagObject>();
        f.meshRenderer = flag.addComponent<engine::MeshRenderer>();
        return flag;
    }

    static MapPart& half(GameObject& land, const std::string& name, CountryType country, float z) {
        GameObject& go = child(land, name, {0.0f, 0.0f, z});
        go.addComponent<engine::MeshRenderer>();  // the land renderer
        MapPart& part = go.addComponent<MapPart>();
        // The floor is a sibling of the half, not its child, and floorOf finds it by this name
        // with the "Floor" ending. The half thus has two renderers: its own for the land, and the
        // floor's, which goes into _meshRenderer.
        GameObject& floor = child(land, name + "Floor", {0.0f, -0.1f, z});
        engine::content::FieldIndexer fields(part);
        fields.set<CountryType>("_defaultCountry", country);
        // The field type is spelled out because an address alone would be taken as a plain
        // pointer, not as the Ref the field is set with.
        fields.set<engine::Ref<GameObject>>("_flagObject", &standingFlag(go));
        fields.set<engine::Ref<engine::MeshRenderer>>("_meshRenderer", &floor.addComponent<engine::MeshRenderer>());
        return part;
    }

    static ControlGroup& group(GameObject& groups, const std::string& name, GroupType side, const glm::vec3& local) {
        GameObject& go = child(groups, name, local);
        ControlGroup& g = go.addComponent<ControlGroup>();
        // Groups start empty; a test that needs troops sets the size itself.
        g.setGroupSize(0);
        g.setGroupType(side);
        GameObject& ring = child(go, "Ring");
        // Switched off before the Cooldown is added, so the component starts out on an inactive
        // object.
        ring.setActive(false);
        g.setCooldown(&ring.addComponent<Cooldown>());
        return g;
    }

    // A land along the continent's z axis; its dividing line faces +z (the opponent's ground in front).
    LevelItem& land(GameObject& continent, int c, int i) {
        // Lands stand 20 units apart on x, so land 2 is at x = 40. Within a land the two sides are
        // split on z: halves at -5 and 5, groups at -4 and 4.
        GameObject& root = child(continent, "Land" + std::to_string(i), {20.0f * static_cast<float>(i), 0.0f, 0.0f});
        LevelItem& item = root.addComponent<LevelItem>();
        GameObject& groupParent = child(root, "Groups");
        std::vector<engine::Ref<ControlGroup>> groups{
            &group(groupParent, "Mine", GroupType::Player, {0.0f, 0.5f, -4.0f}),
            &group(groupParent, "Theirs", GroupType::Opponent, {0.0f, 0.5f, 4.0f}),
        };
        GameObject& cam = child(root, "BattleCam", {0.0f, 15.0f, -12.0f});
        cam.transform().setLocalRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
        GameObject& obstacles = child(root, "Obstacles");
        std::vector<engine::Ref<GameObject>> borders{&child(root, "BorderA"), &child(root, "BorderB")};
        std::vector<engine::Ref<CheckPoint>> checkPoints{&child(root, "Line").addComponent<CheckPoint>()};
        GameObject& vfxObject = child(root, "TakenVFX");
        auto& vfx = vfxObject.addComponent<engine::ParticleSystem>();
        // Keeps the effect from starting by itself, so if it plays, something has started it.
        vfx.main().playOnAwake = false;
        auto config = std::make_shared<ConfigSO>();
        // The factor tells lands of one continent apart: 1 for land 0, 3 for land 2. Lands with
        // the same index on different continents get equal factors but separate config objects.
        config->aiFactor = 1.0f + static_cast<float>(i);
        configs.push_back(config);

        engine::content::FieldIndexer fields(item);
        fields.set("_levelConfig", config);
        fields.set<engine::Ref<GameObject>>("_groupParent", &groupParent);
        fields.set<engine::Ref<Transform>>("_camPositon", &cam.transform());
        fields.set<engine::Ref<GameObject>>("_obstacles", &obstacles);
        fields.set<engine::Ref<engine::ParticleSystem>>("_takenLandVFX", &vfx);
        fields.set("_borderPieces", borders);
        fields.set("_checkPoints", checkPoints);
        fields.set("_groups", groups);
        fields.set<engine::Ref<MapPart>>("_myPart", &half(root, "MyPart", PLAYER_COUNTRY, -5.0f));
        fields.set<engine::Ref<MapPart>>("_enemyPart", &half(root, "EnemyPart", enemyCountry(c, i), 5.0f));
        // Only the very first land has tutorial objects; on the others the field keeps its
        // default.
        if (c == 0 && i == 0) fields.set<engine::Ref<GameObject>>("_tutorialObjects", &child(root, "Tutorial"));
        return item;
    }

    LevelHandler& continentTemplate(int c, int lands) {
        GameObject& root = GameObject::createTemplate("Continent" + std::to_string(c));
        LevelHandler& handler = root.addComponent<LevelHandler>();
        GameObject& mapCam = child(root, "MapCam", {10.0f, 60.0f, -40.0f});
        // Pitched down and rolled: only setDataAndInit keeps the roll.
        mapCam.transform().setLocalRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 0, 1)) *
                                            glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
        std::vector<engine::Ref<LevelItem>> items;
        // Lands are added in index order, which is the order landOf counts on.
        for (int i = 0; i < lands; ++i) items.emplace_back(land(root, c, i));
        engine::content::FieldIndexer fields(handler);
        fields.set<engine::Ref<Transform>>("_mapViewCamPosition", &mapCam.transform());
        fields.set("_levelItems", items);
        fields.set<engine::Ref<GameObject>>("_countryBorder", &child(root, "Border"));
        return handler;
    }

    // Continents of the given land counts; the scene is build index 0.
    void makeWorld(std::vector<int> landCounts, bool withGameManager = true) {
        // A second call replaces the list of continents instead of adding to it.
        prefabs.clear();
        for (std::size_t c = 0; c < landCounts.size(); ++c)
            prefabs.emplace_back(continentTemplate(static_cast<int>(c), landCounts[c]));
        // The templates are made once, above; only the callback runs on each load. It captures
        // this, so the world must not outlive the fixture, which the destructor sees to.
        world->setBuildList({{"Game", [this, withGameManager](engine::Scene) { buildScene(withGameManager); }}});
    }

    // The scene's flag creator with both flag templates and a row per country.
    FlagCreator& flagCreator() {
        // Both templates are made on the first call and reused when a reload builds another
        // creator.
        if (!animated) animated = &flagTemplate("AnimatedFlag", ANIMATED_FLAG_SCALE);
        if (!fixed) fixed = &flagTemplate("FixedFlag", glm::vec3(1.0f));
        FlagCreator& creator = GameObject::create("FlagCreator").addComponent<FlagCreator>();
        creator.animatedFlag = animated;
        creator.fixedFlag = fixed;
        creator.mapLandItems = countries;
        return creator;
    }

    void buildScene(bool withGameManager) {
        GameObject::create("Dispatcher").addComponent<Tovik::Dispatcher>();

        GameObject& store = GameObject::create("Database");
        // The object stays off while its component is added and filled, so the database finds its
        // save list when it wakes. The level manager below is wired the same way.
        store.setActive(false);
        Database& database = store.addComponent<Database>();
        engine::content::FieldIndexer(database).set<std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>>("_saveData",
                                                                                                             {data});
        store.setActive(true);

        flagCreator();
        sea = &GameObject::create("Sea").transform();
        sea->setPosition(SEA_START);
        camera = &GameObject::create("Camera").addComponent<CameraManager>();

        GameObject& managerObject = GameObject::create("LevelManager");
        managerObject.setActive(false);
        // Comes after the sea, because the wiring below needs that pointer.
        manager = &managerObject.addComponent<LevelManager>();
        engine::content::FieldIndexer fields(*manager);
        fields.set("_data", data);
        fields.set("_levelPrefabs", prefabs);
        fields.set<engine::Ref<Transform>>("_seaTransform", sea);
        managerObject.setActive(true);

        // Without it nothing here starts the progression, which leaves that step to the test.
        if (withGameManager) GameObject::create("GameManager").addComponent<GameManager>();
    }

    // Loads the game scene; the GameManager starts the progression in the first frame, the restored
    // continent's lands and halves start in the second.
    void startGame() {
        // Needs makeWorld first, since that call registers the scene under index 0.
        world->loadScene(0);
        frames(2);
    }

    // A save file as an earlier run left it.
    void savedProgress(int continent, int landId) {
        // Only the file is written; the record in memory keeps its values.
        nlohmann::ordered_json payload{{"landId", landId},        {"continent", continent}, {"version", 100},
                                       {"firstLaunchTime", 0},   {"initialPlayTime", 0},   {"disableAds", false},
                                       {"disableHaptic", false}, {"sound", true}};
        // The temporary directory starts empty, so the subdirectory has to be made before the
        // write.
        fs::create_directories(dataDir / "savedata");
        // An empty string means the write succeeded. On failure ASSERT_EQ leaves this helper only,
        // and the test itself goes on.
        ASSERT_EQ(engine::writeFileAtomically(dataDir / "savedata" / "DataSO_0.sdata",
                                              Tovik::SaveFileCodec::encode(payload.dump())),
                  "");
    }

    // (continent, landId) as the save file holds them.
    std::pair<int, int> savedOnDisk() const {
        std::string bytes;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(engine::readWholeFile(dataDir / "savedata" / "DataSO_0.sdata", bytes));
        auto json = nlohmann::json::parse(Tovik::SaveFileCodec::decode(bytes));
        return {json.at("continent").get<int>(), json.at("landId").get<int>()};
    }

    LevelHandler& continent(int c) const { return *manager->createdLevelHandlers().at(static_cast<std::size_t>(c)); }
    LevelHandler& current() const { return *manager->currentLevelHandler(); }
    LevelItem& landOf(int c, int i) const { return *continent(c).levelItems().at(static_cast<std::size_t>(i)); }
    static float landBlend(MapPart& half) {
        // Read from the half's own renderer; floorDissolve reads a different property, from the
        // floor's renderer.
        return half.getComponent<engine::MeshRenderer>()->drawnMaterial()->getFloat("_NoseThreshold");
    }
    static engine::Color landTint(MapPart& half) {
        return half.getComponent<engine::MeshRenderer>()->drawnMaterial()->getColor("_TargetTint");
    }
    static engine::MeshRenderer& floorOf(LevelItem& item, const std::string& halfName) {
        return *item.transform().find(halfName + "Floor")->getComponent<engine::MeshRenderer>();
    }
    static float floorDissolve(LevelItem& item, const std::string& halfName) {
        return floorOf(item, halfName).drawnMaterial()->getFloat("_NoseAlphaThreshold");
    }
    std::vector<std::string> linesAt(engine::LogLevel level) const {
        std::vector<std::string> out;
        // Matches the level exactly, so asking for warnings leaves errors out. The lines keep
        // their logged order.
        for (const auto& line : log.lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }

    fs::path dataDir;
    // One record serves every scene build of a test, so progress held in it outlives a reload.
    std::shared_ptr<DataSO> data = std::make_shared<DataSO>();
    std::vector<LandItem> countries;
    // Runs through all continents in build order: with land counts {2, 3}, land 1 of continent 1
    // is at index 3. makeWorld does not clear it, so a second call appends.
    std::vector<std::shared_ptr<ConfigSO>> configs;
    FlagObject* animated = nullptr;
    FlagObject* fixed = nullptr;
    std::vector<engine::Ref<LevelHandler>> prefabs;
    // This pointer, camera and manager are set anew by each scene build, so read them again after
    // a reload instead of keeping copies.
    Transform* sea = nullptr;
    CameraManager* camera = nullptr;
    LevelManager* manager = nullptr;
};

}  // namespace map_test
