// The JSON object serializer and the field-by-name indexer over described records and components.
#include "engine/content/FieldIndexer.h"
#include "engine/content/JsonSerializer.h"
#include "engine/core/Transform.h"
#include "tests/engine/content/ContentTestTypes.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using content_test::Chaser;
using content_test::Mover;
using content_test::SampleDataSO;
using content_test::Waypoint;
using engine::content::ContentError;
using engine::content::FieldIndexer;
using engine::content::JsonSerializer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Shared input for the writer, overwrite and indexer tests, which compare against these exact
// values. disableHaptic is left unset, so the writer test also shows that a field at its default,
// false, is still written.
SampleDataSO sampleRecord() {
    SampleDataSO d;
    d.landId = 2;
    d.continent = 1;
    d.version = 3;
    d.firstLaunchTime = -5000000000;  // beyond 32 bits
    d.initialPlayTime = 1700000000123;
    d.disableAds = true;
    d.sound = true;
    d.setName("Progress");  // the asset's name and path are not fields
    d.setPath("data/DataSO.json");
    return d;
}

// Turns a thrown ContentError into its text so a test can compare the message. If nothing is
// thrown, the "(no error)" result fails the comparison and shows up in its output. Other exception
// types are not caught and fail the calling test directly.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(JsonSerializer, WritesOneCompactObjectWithFieldsInDeclarationOrder) {
    EXPECT_EQ(JsonSerializer::toJsonText(sampleRecord()),
              R"({"landId":2,"continent":1,"version":3,"firstLaunchTime":-5000000000,"initialPlayTime":1700000000123,)"
              R"("disableAds":true,"disableHaptic":false,"sound":true})");
    // The same text through the asset's dynamic type, as a store holding base pointers sees it.
    SampleDataSO record = sampleRecord();
    const engine::Asset& asBase = record;
    EXPECT_EQ(JsonSerializer::toJsonText(asBase), JsonSerializer::toJsonText(record));
}

// Expects exact text from freshly added components: unset references come out as null and empty
// lists as [], so no field is left out for being empty.
TEST(JsonSerializer, WritesEveryFieldFormAndBasesFirst) {
    // This test uses plain TEST without the world fixture, so it keeps a world of its own alive
    // for as long as the references to the created objects are used.
    engine::World world;
    auto& go = engine::GameObject::create("Unit");
    auto& mover = go.addComponent<Mover>();
    // Kept without its braces so that it can serve as the whole Mover object and as the leading
    // part of the Chaser object, whose own field _boost follows the inherited ones.
    const std::string moverText =
        R"("_speed":1.0,"_laps":0,"_loop":false,"_label":"","_mode":0,"_direction":[0.0,0.0,1.0],)"
        R"("_facing":[0.0,0.0,0.0,1.0],"_tint":[1.0,1.0,1.0,1.0],"_checkpoints":[],"_route":[],)"
        R"("_target":null,"_marker":null,"_markers":[],"_data":null)";
    EXPECT_EQ(JsonSerializer::toJsonText(mover), "{" + moverText + "}");

    auto& chaser = go.addComponent<Chaser>();
    EXPECT_EQ(JsonSerializer::toJsonText(chaser), "{" + moverText + R"(,"_boost":2.0})");
    // Through the registry by dynamic type, a Chaser held as a Component still writes all of it.
    EXPECT_EQ(JsonSerializer::toJson(static_cast<engine::Component&>(chaser)).dump(), JsonSerializer::toJsonText(chaser));

    // Floats are written with the few digits that identify them as floats: 0.1f gives 0.1, not the
    // 0.10000000149011612 its value would show as a double. The quotes inside the label must come
    // out escaped.
    Waypoint w{"ford \"north\"", {0.1f, -3e-7f}, 1e30f};
    EXPECT_EQ(JsonSerializer::toJsonText(w), R"({"label":"ford \"north\"","offset":[0.1,-3e-07],"wait":1e+30})");
}

// Compares bit patterns because == treats -0.0f and 0.0f as equal and would miss a lost sign. The
// listed values cover the edges: negative zero, the largest finite float, the smallest normal one
// and the smallest denormal.
TEST(JsonSerializer, FloatsReadBackBitForBit) {
    std::vector<float> values{0.1f, 1.0f / 3.0f, -0.0f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 123456.789f};
    // The seed is fixed, so a failing value comes up again on the next run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::uint32_t> bits;
    // Random bits rather than random numbers spread the samples over the whole exponent range,
    // denormals included. Infinities and NaNs are skipped because JSON has no number for them. The
    // loop fills the list to 20000 entries, counting those listed above.
    while (values.size() < 20000) {
        float f = std::bit_cast<float>(bits(random));
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        // Puts the value through both a plain float field and the elements of a vector, with both
        // signs.
        Waypoint written{"", {f, -f}, f};
        Waypoint read;
        JsonSerializer::applyJsonText(read, JsonSerializer::toJsonText(written));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.wait), std::bit_cast<std::uint32_t>(f)) << JsonSerializer::toJsonText(written);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.offset.y), std::bit_cast<std::uint32_t>(-f));
    }
}

// Members are matched by name, not position: landId comes last in the text and still lands. An
// unknown member is skipped whatever its value, here an array.
TEST(JsonSerializer, ApplyOverwritesPresentMembersOnlyAndIgnoresUnknownOnes) {
    SampleDataSO record = sampleRecord();
    JsonSerializer::applyJsonText(record, R"({"continent":5,"sound":false,"removedLongAgo":[1,2],"landId":9})");
    EXPECT_EQ(record.landId, 9);
    EXPECT_EQ(record.continent, 5);
    EXPECT_FALSE(record.sound);
    EXPECT_EQ(record.version, 3);
    EXPECT_EQ(record.firstLaunchTime, -5000000000);
    EXPECT_TRUE(record.disableAds);

    SampleDataSO empty;
    JsonSerializer::applyJsonText(empty, "{}");
    EXPECT_EQ(JsonSerializer::toJsonText(empty), JsonSerializer::toJsonText(SampleDataSO{}));
}

// Adds nothing to WorldTest but a suite name of its own: GoogleTest does not allow TEST and TEST_F
// to share one suite, and JsonSerializer already uses TEST.
class SerializerWorld : public testing_support::WorldTest {};

TEST_F(SerializerWorld, TextRoundTripRestoresEveryFieldAndPartsOverwriteOnlyWhatTheyName) {
    auto& mover = engine::GameObject::create("Unit").addComponent<Mover>();
    // Written in the writer's own form (declaration order, no spaces, 1.0 rather than 1 for
    // floats), because the result is compared with it character by character.
    const std::string text =
        R"({"_speed":2.5,"_laps":-4,"_loop":true,"_label":"héros","_mode":2,"_direction":[1.0,2.0,3.0],)"
        R"("_facing":[0.0,0.7071068,0.0,0.7071068],"_tint":[1.0,0.5,0.25,0.75],"_checkpoints":[4,5],)"
        R"("_route":[{"label":"ford","offset":[1.0,2.0],"wait":0.5}],"_target":null,"_marker":null,"_markers":[],"_data":null})";
    JsonSerializer::applyJsonText(mover, text);
    EXPECT_EQ(JsonSerializer::toJsonText(mover), text);
    EXPECT_EQ(mover.mode(), content_test::Mode::Chase);
    EXPECT_FLOAT_EQ(mover.facing().w, 0.7071068f);

    // Objects name the parts they change; a list is replaced whole.
    JsonSerializer::applyJsonText(mover, R"({"_direction":{"y":-2},"_tint":{"a":1},"_checkpoints":[7],"_route":[{"wait":2}]})");
    // Starting from (1, 2, 3), naming y alone changes the middle value and keeps the other two.
    // The tint likewise keeps r, g and b while its alpha goes from 0.75 to 1.
    EXPECT_EQ(mover.direction(), glm::vec3(1, -2, 3));
    EXPECT_EQ(mover.tint(), engine::Color(1, 0.5f, 0.25f, 1));
    EXPECT_THAT(mover.checkpoints(), ElementsAre(7));
    ASSERT_EQ(mover.route().size(), 1u);
    // The new element starts from a default Waypoint, not from the old element at that index, so
    // "ford" is gone although the text does not mention the label.
    EXPECT_EQ(mover.route()[0].label, "");
    EXPECT_EQ(mover.route()[0].wait, 2.0f);
}

TEST_F(SerializerWorld, ReferencesAreWrittenAsHierarchyPathsAndAppliedOnlyAsNull) {
    auto& root = engine::GameObject::create("Map");
    auto& land = engine::GameObject::create("Land 1");
    // The parent gives the written path its first part: "Map" and "Land 1" become "Map/Land 1".
    land.transform().setParent(&root.transform());
    auto& mover = root.addComponent<Mover>();
    mover.setTarget(&land);
    auto data = std::make_shared<SampleDataSO>();
    data->setPath("data/DataSO.json");
    mover.setData(data);
    auto written = JsonSerializer::toJson(mover);
    EXPECT_EQ(written["_target"], "Map/Land 1");
    EXPECT_EQ(written["_data"], "data/DataSO.json");

    JsonSerializer::applyJsonText(mover, R"({"_target":null,"_data":null})");
    EXPECT_EQ(mover.target(), nullptr);
    EXPECT_EQ(mover.data(), nullptr);
    // This is the very path the writer produced above, so text holding a set reference cannot
    // simply be applied back. Null is accepted and clears the reference.
    EXPECT_THAT(errorOf([&] { JsonSerializer::applyJsonText(mover, R"({"_target":"Map/Land 1"})"); }),
                HasSubstr("field '_target': references are set only when content is loaded"));
}

TEST(JsonSerializer, ValuesThatDoNotFitNameTheFieldAndWhy) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Values are refused rather than converted: 2.5 is not cut to 2, 1 does not count as true, and
    // 3000000000 exceeds the 32-bit maximum of 2147483647. A root that is not an object has no
    // field to name, so that message gives just the type.
    const std::vector<Case> cases{
        {R"({"landId":"two"})", R"(SampleDataSO field 'landId': expects an integer, got "two")"},
        {R"({"landId":2.5})", "SampleDataSO field 'landId': expects an integer, got 2.5"},
        {R"({"landId":3000000000})", "SampleDataSO field 'landId': 3000000000 is out of range for this field"},
        {R"({"sound":1})", "SampleDataSO field 'sound': expects true or false, got 1"},
        {"[1,2]", "SampleDataSO is applied from a JSON object, got array."},
    };
    for (const Case& c : cases) {
        SampleDataSO record;
        EXPECT_THAT(errorOf([&] { JsonSerializer::applyJsonText(record, c.text); }), HasSubstr(c.message)) << c.text;
    }
    // A wrong element count is reported against the whole field, while a bad part of an object
    // adds its name to the path, as in offset.y.
    Waypoint w;
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(w, R"({"offset":[1,2,3]})"); }),
              "[JsonSerializer::applyJsonText] content_test::Waypoint field 'offset': expects an array of 2 numbers, got 3 values");
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(w, R"({"offset":{"y":"up"}})"); }),
              R"([JsonSerializer::applyJsonText] content_test::Waypoint field 'offset.y': expects a number, got "up")");
    EXPECT_THAT(errorOf([&] { JsonSerializer::applyJsonText(w, "{\"label\":"); }),
                HasSubstr("[JsonSerializer::applyJsonText] The text is not valid JSON"));
    content_test::UnregisteredSO unregistered;
    // The cast to the base class makes the serializer look the type up by its dynamic type, which
    // fails for a type that was never registered.
    EXPECT_THAT(errorOf([&] { JsonSerializer::toJson(static_cast<const engine::Asset&>(unregistered)); }),
                HasSubstr("is not registered"));
}

// Indexes in the path count from zero: the second route element and the second number of its
// offset give _route[1].offset[1]. The first element is valid, so the error has to come from the
// one after it.
TEST(JsonSerializer, NestedListErrorsPointAtTheElement) {
    engine::World world;
    auto& mover = engine::GameObject::create("Unit").addComponent<Mover>();
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(mover, R"({"_route":[{"label":"a"},{"offset":[1,true]}]})"); }),
              "[JsonSerializer::applyJsonText] Mover field '_route[1].offset[1]': expects a number, got true");
}

TEST(FieldIndexer, ReadsAndWritesFieldsByName) {
    SampleDataSO record = sampleRecord();
    // The indexer works on the record itself, not on a copy, as the checks on record after the two
    // set calls show. The record must therefore outlive it.
    FieldIndexer fields(record);  // by the registered dynamic type
    EXPECT_EQ(fields.get<int>("version"), 3);
    EXPECT_EQ(fields.get<std::int64_t>("firstLaunchTime"), -5000000000);
    EXPECT_EQ(fields.get("disableAds"), nlohmann::ordered_json(true));
    fields.set<int>("version", 4);
    fields.set("continent", nlohmann::ordered_json(7));
    EXPECT_EQ(record.version, 4);
    EXPECT_EQ(record.continent, 7);
    EXPECT_THAT(fields.names(), ElementsAre("landId", "continent", "version", "firstLaunchTime", "initialPlayTime",
                                            "disableAds", "disableHaptic", "sound"));

    // Any described record, and a component's private fields.
    Waypoint w;
    // Here the type description is passed in directly instead of being found through the object's
    // dynamic type.
    FieldIndexer waypoint(&w, engine::content::describeType<Waypoint>());
    waypoint.set("offset", nlohmann::ordered_json::array({1, 2}));
    EXPECT_EQ(w.offset, glm::vec2(1, 2));
}

// A near miss such as versoin gets a suggestion, while coins resembles no field and gets none.
// Typed access needs the field's exact type: 5 would fit a 64-bit field, yet set<int> on it is
// refused.
TEST(FieldIndexer, UnknownNamesAndWrongTypesAreClearErrors) {
    SampleDataSO record;
    FieldIndexer fields(record);
    EXPECT_EQ(errorOf([&] { fields.get("versoin"); }),
              "[FieldIndexer::get] SampleDataSO has no field 'versoin'; did you mean 'version'?");
    EXPECT_EQ(errorOf([&] { fields.set("coins", nlohmann::ordered_json(1)); }),
              "[FieldIndexer::set] SampleDataSO has no field 'coins'.");
    EXPECT_EQ(errorOf([&] { fields.get<float>("version"); }),
              "[FieldIndexer::get] SampleDataSO field 'version' is int, not float.");
    EXPECT_EQ(errorOf([&] { fields.set<int>("firstLaunchTime", 5); }),
              "[FieldIndexer::set] SampleDataSO field 'firstLaunchTime' is long, not int.");
    EXPECT_EQ(errorOf([&] { fields.set("sound", nlohmann::ordered_json("yes")); }),
              R"([FieldIndexer::set] SampleDataSO field 'sound': expects true or false, got "yes")");
    EXPECT_FALSE(record.sound);
}

TEST_F(SerializerWorld, IndexerReachesPrivateFieldsOfRegisteredComponents) {
    auto& chaser = engine::GameObject::create("Unit").addComponent<Chaser>();
    FieldIndexer fields(chaser);
    fields.set<float>("_speed", 6.0f);  // a base class field
    fields.set("_boost", nlohmann::ordered_json(4.5));
    EXPECT_EQ(chaser.speed(), 6.0f);
    EXPECT_EQ(chaser.boost(), 4.5f);
    EXPECT_EQ(fields.get<std::string>("_label"), "");
    EXPECT_TRUE(fields.has("_markers"));
    // Asking for an unknown name with has gives false, where get and set throw.
    EXPECT_FALSE(fields.has("enabled"));
}
