/*
 * Checks that the map components listed in a table are registered under their names and expose
 * exactly the listed settings, and that two of those settings convert from JSON. The fixture
 * registers the types, then the parameterised test puts one component on an inactive object and
 * compares the names its field indexer gives with the table row. The last test writes values
 * through the same kind of indexer and reads them back from the components.
 */
#include "game/map/RegisterMapTypes.h"

#include "game/map/CameraManager.h"
#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/MapPart.h"

#include "engine/content/FieldIndexer.h"
#include "engine/content/TypeRegistry.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::GameObject;

class MapTypes : public testing_support::WorldTest {
protected:
    MapTypes() { registerMapTypes(); }
};

// `add` is a function because the component's type is a template argument: wrapping it gives every
// row the same signature.
struct SettingsCase {
    const char* type;
    std::function<engine::Component&(GameObject&)> add;
    std::vector<std::string_view> fields;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SettingsCase.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.type; }

class MapSettings : public MapTypes, public testing::WithParamInterface<SettingsCase> {};

// Content files name these settings; a rename would break every scene and template that sets them.
TEST_P(MapSettings, ContentSetsEverySettingByItsName) {
    const SettingsCase& c = GetParam();
    ASSERT_NE(engine::content::TypeRegistry::instance().component(c.type), nullptr) << c.type;
    GameObject& go = GameObject::create("Holder");
    go.setActive(false);
    engine::content::FieldIndexer fields(c.add(go));
    // The vectors are compared whole, so a missing, extra, renamed or reordered setting fails; the
    // empty CameraManager row demands no settings at all.
    EXPECT_EQ(fields.names(), c.fields);
}

template <class T> engine::Component& add(GameObject& go) { return go.addComponent<T>(); }

// The type becomes the last part of the test's name, so each row needs a distinct one made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    MapTypes, MapSettings,
    testing::Values(
        SettingsCase{"FlagObject", add<FlagObject>, {"meshRenderer"}},
        SettingsCase{"FlagCreator", add<FlagCreator>, {"animatedFlag", "fixedFlag", "mapLandItems"}},
        SettingsCase{"MapPart", add<MapPart>, {"_defaultCountry", "_flagObject", "_meshRenderer"}},
        SettingsCase{"LevelItem", add<LevelItem>,
                     {"_levelConfig", "_groupParent", "_camPositon", "_obstacles", "_takenLandVFX", "_borderPieces",
                      "_checkPoints", "_groups", "_myPart", "_enemyPart", "_tutorialObjects"}},
        SettingsCase{"LevelHandler", add<LevelHandler>, {"_mapViewCamPosition", "_levelItems", "_countryBorder"}},
        SettingsCase{"LevelManager", add<LevelManager>,
                     {"forced", "forcedContinentId", "forcedLandId", "_data", "_levelPrefabs", "_seaTransform"}},
        SettingsCase{"CameraManager", add<CameraManager>, {}}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.type); });

TEST_F(MapTypes, ACountryRowAndAHalfsCountryReadFromJson) {
    GameObject& go = GameObject::create("Holder");
    go.setActive(false);
    FlagCreator& creator = go.addComponent<FlagCreator>();
    engine::content::FieldIndexer(creator).set(
        "mapLandItems", nlohmann::ordered_json::parse(R"([{"landColor": [1, 0.5, 0.25, 1]}, {"landColor": [0, 0, 1, 1]}])"));
    ASSERT_EQ(creator.mapLandItems.size(), 2u);
    EXPECT_EQ(creator.mapLandItems[0].landColor, engine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    // The second row names no flag, and the pointer stays null.
    EXPECT_EQ(creator.mapLandItems[1].flag, nullptr);

    MapPart& half = go.addComponent<MapPart>();
    // Content writes the country as a number: 14 must land on RUS, so renumbering the enum would
    // change what existing content means.
    engine::content::FieldIndexer(half).set("_defaultCountry", nlohmann::ordered_json(14));
    EXPECT_EQ(half.country(), CountryType::RUS);
}

}  // namespace
