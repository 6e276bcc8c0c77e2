// Applying a text to a record the way a save is applied: streamed, all or nothing, linear in the text,
// never recursing on its depth, and refusing what is outside JSON (a NUL byte, a byte-order mark).
#include "engine/content/JsonSerializer.h"
#include "engine/core/GameObject.h"
#include "tests/engine/content/ContentTestTypes.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>

using content_test::Mover;
using content_test::SampleDataSO;
using content_test::Waypoint;
using engine::content::ContentError;
using engine::content::JsonSerializer;
using nlohmann::ordered_json;
using ::testing::HasSubstr;

namespace {

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string nested(std::size_t levels, const std::string& inner = "1") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

// A JSON value nested `levels` arrays deep, built without recursion.
ordered_json deepArray(std::size_t levels) {
    ordered_json root = ordered_json::array();
    ordered_json* at = &root;
    for (std::size_t i = 1; i < levels; ++i) {
        at->push_back(ordered_json::array());
        at = &at->back();
    }
    return root;
}

SampleDataSO progress() {
    SampleDataSO d;
    d.landId = 4;
    d.continent = 2;
    d.version = 100;
    return d;
}

std::string textOf(const SampleDataSO& d) { return JsonSerializer::toJsonText(d); }

double secondsOf(const std::function<void()>& action) {
    auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class JsonSerializerStreamWorld : public testing_support::WorldTest {};

}  // namespace

TEST(JsonSerializerStream, ADeeplyNestedMemberIsRefusedWithoutRecursingOnIt) {
    SampleDataSO d = progress();
    const std::string before = textOf(d);
    // 100,000 levels: a field's value and a member no field names. Both would overflow the stack if
    // anything recursed on them (the error text once dumped the whole value).
    for (const std::string& text : {R"({"landId":)" + nested(100000) + "}", R"({"gone":)" + nested(100000) + R"(,"landId":1})"}) {
        EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, text); }),
                  "[JsonSerializer::applyJsonText] The text is not read: it nests deeper than 64 levels, deeper than any "
                  "SampleDataSO.");
        EXPECT_EQ(textOf(d), before);
    }
    EXPECT_EQ(JsonSerializer::checkObjectText(R"({"a":)" + nested(100000) + "}"), "it nests deeper than 64 levels");
}

TEST(JsonSerializerStream, DepthUpToTheLimitIsRead) {
    // The root object is level 1: 63 arrays inside it make 64 levels, one more is too deep.
    SampleDataSO d = progress();
    EXPECT_EQ(JsonSerializer::checkObjectText(R"({"gone":)" + nested(63) + "}"), "");
    EXPECT_NO_THROW(JsonSerializer::applyJsonText(d, R"({"gone":)" + nested(63) + R"(,"landId":9})"));
    EXPECT_EQ(d.landId, 9);
    EXPECT_THAT(errorOf([&] { JsonSerializer::applyJsonText(d, R"({"gone":)" + nested(64) + "}"); }), HasSubstr("deeper than 64"));
    // A field's value just inside the limit is built and checked, and its error text is cut.
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, R"({"landId":)" + nested(63) + "}"); }),
              "[JsonSerializer::applyJsonText] SampleDataSO field 'landId': expects an integer, got "
              "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...");
}

TEST(JsonSerializerStream, TheErrorTextCutsADeepOrLongValueWithoutWritingItWhole) {
    SampleDataSO d = progress();
    ordered_json object = ordered_json::object();
    object["landId"] = deepArray(200000);  // applied as a ready-made value: no depth rule applies to it
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJson(d, object); }),
              "[JsonSerializer::applyJson] SampleDataSO field 'landId': expects an integer, got "
              "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...");
    ordered_json longText = ordered_json::object();
    longText["landId"] = std::string(50'000'000, 'x');
    double seconds = secondsOf([&] {
        EXPECT_EQ(errorOf([&] { JsonSerializer::applyJson(d, longText); }),
                  "[JsonSerializer::applyJson] SampleDataSO field 'landId': expects an integer, got "
                  "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...");
    });
    EXPECT_LT(seconds, 0.5);  // the 50 MB string is not escaped and copied for a 40-character message
    // Short values read as before, in compact JSON.
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, R"({"landId":{"a":[1,2.5,null],"b":"c"}})"); }),
              R"([JsonSerializer::applyJsonText] SampleDataSO field 'landId': expects an integer, got {"a":[1,2.5,null],"b":"c"})");
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, R"({"landId":[[],{}]})"); }),
              R"([JsonSerializer::applyJsonText] SampleDataSO field 'landId': expects an integer, got [[],{}])");
}

TEST_F(JsonSerializerStreamWorld, LoadingIsLinearInTheNumberOfMembers) {
    // 100,000 distinct members that name no field, then one that does: the ordered map's lookup made this
    // quadratic (17 s); found by hash while streaming it takes milliseconds.
    const std::string digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text = "{";
    for (std::size_t i = 0; i < 100000; ++i) {
        text += '"';
        for (std::size_t n = i, k = 0; k < 3; ++k, n /= digits.size()) text += digits[n % digits.size()];
        text += "\":0,";
    }
    text += R"("landId":7})";
    SampleDataSO d = progress();
    double seconds = secondsOf([&] { JsonSerializer::applyJsonText(d, text); });
    EXPECT_EQ(d.landId, 7);
    EXPECT_LT(seconds, 5.0);  // milliseconds in a release build, about a second under ASan; quadratic was 17 s+

    // The same many members inside a field's value (an object applied part by part) stay linear too.
    std::string route = R"({"_direction":{)";
    for (std::size_t i = 0; i < 100000; ++i) route += R"("q":0,)";
    route += R"("y":2}})";
    auto& mover = engine::GameObject::create("Unit").addComponent<Mover>();
    seconds = secondsOf([&] { JsonSerializer::applyJsonText(mover, route); });
    EXPECT_LT(seconds, 5.0);  // milliseconds in a release build, about a second under ASan; quadratic was 17 s+
}

TEST_F(JsonSerializerStreamWorld, ARecordIsAppliedAllOrNothing) {
    SampleDataSO d = progress();
    const std::string before = textOf(d);
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, R"({"landId":2,"sound":true,"continent":"1"})"); }),
              R"([JsonSerializer::applyJsonText] SampleDataSO field 'continent': expects an integer, got "1")");
    EXPECT_EQ(textOf(d), before);  // landId and sound came first, and are not applied either

    ordered_json object = ordered_json::parse(R"({"landId":2,"continent":"1"})");
    EXPECT_THAT(errorOf([&] { JsonSerializer::applyJson(d, object); }), HasSubstr("field 'continent'"));
    EXPECT_EQ(textOf(d), before);

    // Inside a list of records: the bad part of the second element leaves the first as it was.
    auto& mover = engine::GameObject::create("Unit").addComponent<Mover>();
    JsonSerializer::applyJsonText(mover, R"({"_route":[{"label":"a"}]})");
    const std::string moverBefore = JsonSerializer::toJsonText(mover);
    EXPECT_THAT(errorOf([&] { JsonSerializer::applyJsonText(mover, R"({"_checkpoints":[7],"_route":[{"label":"b"},{"wait":"x"}]})"); }),
                HasSubstr("field '_route[1].wait'"));
    EXPECT_EQ(JsonSerializer::toJsonText(mover), moverBefore);
}

TEST(JsonSerializerStream, ANulByteOrAByteOrderMarkIsNotJson) {
    SampleDataSO d = progress();
    const std::string before = textOf(d);
    const std::string withNul = std::string(R"({"landId":2})") + '\0' + "garbage";
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, withNul); }),
              "[JsonSerializer::applyJsonText] The text is not valid JSON: it holds a NUL byte at byte 12.");
    EXPECT_EQ(errorOf([&] { JsonSerializer::applyJsonText(d, "\xEF\xBB\xBF{\"landId\":2}"); }),
              "[JsonSerializer::applyJsonText] The text is not valid JSON: it starts with a UTF-8 byte-order mark.");
    EXPECT_EQ(textOf(d), before);
    EXPECT_EQ(JsonSerializer::checkObjectText(withNul), "it holds a NUL byte at byte 12");
    EXPECT_EQ(JsonSerializer::checkObjectText("\xEF\xBB\xBF{}"), "it starts with a UTF-8 byte-order mark");
}

TEST(JsonSerializerStream, TheShapeCheckBuildsNothingAndSaysWhatIsWrong) {
    EXPECT_EQ(JsonSerializer::checkObjectText("{}"), "");
    EXPECT_EQ(JsonSerializer::checkObjectText(R"( {"a":[1,{"b":null}]} )"), "");
    EXPECT_EQ(JsonSerializer::checkObjectText("[4]"), "it is a JSON array, not an object");
    EXPECT_EQ(JsonSerializer::checkObjectText("4"), "it is a JSON number, not an object");
    EXPECT_EQ(JsonSerializer::checkObjectText(R"("s")"), "it is a JSON string, not an object");
    EXPECT_THAT(JsonSerializer::checkObjectText("{} {}"), HasSubstr("it is not valid JSON: [json.exception.parse_error"));
    EXPECT_THAT(JsonSerializer::checkObjectText(R"({"a":)"), HasSubstr("it is not valid JSON"));
    EXPECT_THAT(JsonSerializer::checkObjectText(""), HasSubstr("it is not valid JSON"));
}

TEST(JsonSerializerStream, AMemberNamedTwiceCountsOnceWithItsLastValue) {
    SampleDataSO d = progress();
    JsonSerializer::applyJsonText(d, R"({"landId":"bad","continent":1,"landId":3})");
    EXPECT_EQ(d.landId, 3);
    EXPECT_EQ(d.continent, 1);
    Waypoint w;
    JsonSerializer::applyJsonText(w, R"({"offset":[1,2],"label":"x","offset":{"y":5}})");
    EXPECT_EQ(w.offset.x, 0.0f);  // the last value alone: an object that names y only
    EXPECT_EQ(w.offset.y, 5.0f);
    EXPECT_EQ(w.label, "x");
}
