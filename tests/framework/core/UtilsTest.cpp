/*
 * Checks the Utils helpers that turn plain values into other plain values: clock times, elapsed
 * minutes and seconds, colours and their hex text, a file path and an object's address. Expected
 * values are written out by hand in tables where edge cases matter. Tests that use the real clock
 * accept a range or leave room for the fraction of a second that whole-second stamps drop. The
 * colour tests cover each direction alone and then both together.
 */
#include "framework/core/Utils.h"

#include "engine/platform/DataDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

using engine::Color;
using Tovik::Utility::Utils;
using namespace std::chrono_literals;

TEST(Utils, TimestampIsWholeUnixSecondsNow) {
    // The system clock itself: std::time may read a coarse clock that lags it by a tick.
    const auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // The stamp is bracketed by two reads of the same clock, so the test also holds when a second
    // ticks over between the calls.
    const std::int64_t before = seconds();
    const std::int64_t stamp = Utils::timestamp();
    const std::int64_t after = seconds();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(Utils, UnixTimeStampToDateTimeCountsFromTheEpochWithFractions) {
    EXPECT_EQ(Utils::UnixTimeStampToDateTime(0).time_since_epoch(), Utils::TimePoint::duration::zero());
    // A quarter second is exact in binary, so the milliseconds can be compared for equality.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(
                  Utils::UnixTimeStampToDateTime(1700000000.25).time_since_epoch()),
              1700000000250ms);
    // 2000-01-01 00:00:00 UTC, read back through the C calendar.
    const std::time_t asTimeT = std::chrono::system_clock::to_time_t(Utils::UnixTimeStampToDateTime(946684800));
    std::tm utc{};
    gmtime_r(&asTimeT, &utc);
    // tm_year counts from 1900, so 2000 reads 100, and tm_yday counts from 0.
    EXPECT_EQ(utc.tm_year, 100);
    EXPECT_EQ(utc.tm_yday, 0);
    EXPECT_EQ(utc.tm_hour, 0);
}

struct SpanCase {
    std::chrono::milliseconds age;
    int minutes;
    int seconds;
};

// Minutes carry the whole span while seconds are what remains after full minutes: 25h + 1s gives
// 1500 and 1. Both drop fractions toward zero, so -90.5 s gives -1 and -30.
TEST(Utils, MinutesAreTheTruncatedTotalAndSecondsOnlyThePart) {
    const std::int64_t stamp = 1700000000;
    const auto then = Utils::UnixTimeStampToDateTime(static_cast<double>(stamp));
    const std::vector<SpanCase> cases{
        {90min, 90, 0},
        {90min + 59s + 900ms, 90, 59},
        {90500ms, 1, 30},
        {59s, 0, 59},
        {25h + 1s, 1500, 1},
        {0ms, 0, 0},
        {-90500ms, -1, -30},  // a stamp in the future counts backwards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age.count());
        EXPECT_EQ(Utils::getMinutesFrom(stamp, then + c.age), c.minutes);
        EXPECT_EQ(Utils::getSecondsFrom(stamp, then + c.age), c.seconds);
    }
}

TEST(Utils, MinutesAndSecondsDefaultToTheClockNow) {
    EXPECT_EQ(Utils::getMinutesFrom(Utils::timestamp() - 90 * 60), 90);
    // The clock is a fraction past the stamp's whole second, so slightly less than 60 minutes
    // remain and truncation gives -59.
    EXPECT_EQ(Utils::getMinutesFrom(Utils::timestamp() + 3600), -59);  // truncated toward zero
    const int seconds = Utils::getSecondsFrom(Utils::timestamp() - 65);
    EXPECT_GE(seconds, 5);
    // The stamp drops up to a second and the clock may tick between the calls, so a span of 65 s
    // can read as 66 s.
    EXPECT_LE(seconds, 6);
}

struct HexCase {
    const char* hex;
    Color expected;
};

// The text must begin with # and six hex digits of either case, and what follows them is ignored.
// 80 is 128, hence 128 / 255. Text that does not fit gives the same result as "#000000", so a
// caller cannot tell the two apart.
TEST(Utils, HexToColorReadsTheFirstSixDigitsOrGivesOpaqueBlack) {
    const std::vector<HexCase> cases{
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#FF8000", {1, 128 / 255.0f, 0, 1}},
        {"#ff8000zz12", {1, 128 / 255.0f, 0, 1}},
        {"#0a0B0c", {10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 1}},
        {"#000000", Color::black()},
        {"ff8000", Color::black()},
        {"#ff80", Color::black()},
        {"#ff800g", Color::black()},
        {" #ff8000", Color::black()},
        {"", Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const Color actual = Utils::hexToColor(c.hex);
        EXPECT_FLOAT_EQ(actual.r, c.expected.r);
        EXPECT_FLOAT_EQ(actual.g, c.expected.g);
        EXPECT_FLOAT_EQ(actual.b, c.expected.b);
        EXPECT_FLOAT_EQ(actual.a, c.expected.a);
    }
}

struct ToHexCase {
    const char* what;
    Color color;
    const char* expected;
};

// A channel is multiplied by 255 and cut to a whole number: 0.07 gives 17.85, then 17, written 11.
// A single digit is doubled, so 0.02 gives 5 and then 55. Values above 1 are not clamped: 2 gives
// 510, which is 1FE.
TEST(Utils, ColorToHexWritesWholeChannelsInUppercase) {
    const std::vector<ToHexCase> cases{
        {"pure red", Color::red(), "#FF0000"},
        {"white", Color::white(), "#FFFFFF"},
        {"black", Color::black(), "#000000"},
        {"alpha is not written", {1, 0, 0, 0}, "#FF0000"},
        {"single digits are doubled: 5 and 10", {0.02f, 0.04f, 0}, "#55AA00"},
        {"whole part, not rounded: 127.5 is 7F", {0.5f, 0.75f, 0.07f}, "#7FBF11"},
        {"a channel beyond 1 makes a longer string that still starts like a colour", {2, 0, 0}, "#1FE0000"},
        {"NaN is not a colour", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, "#000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utils::colorToHex(c.color), c.expected);
    }
}

// The samples avoid channels from 01 to 0F, which would not survive, because a single digit is
// doubled on the way back.
TEST(Utils, HexColoursSurviveTheRoundTrip) {
    for (const char* hex : {"#FF8000", "#12AB9C", "#FFFFFF", "#808080"}) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(Utils::colorToHex(Utils::hexToColor(hex)), hex);
    }
}

TEST(Utils, TempSquareImageLivesInTheDataDirectory) {
    const auto dir = std::filesystem::temp_directory_path() / "borderline-utils-test";
    engine::DataDirectory::setOverride(dir);
    EXPECT_EQ(Utils::OurTempSquareImageLocation(), dir.string() + "/p.png");
    engine::DataDirectory::clearOverride();
    std::filesystem::remove_all(dir);
}

TEST(Utils, MemoryAddressNamesTheObjectInUppercaseHex) {
    int first = 1, second = 2;
    const std::string a = Utils::MemoryAddress::Get(first);
    EXPECT_TRUE(std::regex_match(a, std::regex("0x[0-9A-F]+"))) << a;
    EXPECT_EQ(a, Utils::MemoryAddress::Get(first));
    // Both variables are alive at the same time, so their addresses must differ.
    EXPECT_NE(a, Utils::MemoryAddress::Get(second));
    const int* pointer = &first;
    EXPECT_EQ(Utils::MemoryAddress::Get(pointer), a);  // a pointer names what it points at
}

}  // namespace
