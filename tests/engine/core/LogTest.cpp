// The log facade: whole lines at their level, to every sink, captured for tests.
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using engine::Log;
using engine::LogLevel;
using engine::LogLine;
using ::testing::ElementsAre;

namespace {

TEST(Log, CaptureKeepsWholeLinesWithTheirLevel) {
    engine::LogCapture capture;
    Log::info("[Database::versionCheck] First Installation.");
    Log::warning("careful");
    Log::error("broken");
    // The same text as the warning but at another level, so the counts differ: 2 for the text
    // alone, 1 as a warning, 0 as an error.
    Log::write(LogLevel::Info, "careful");
    EXPECT_THAT(capture.lines(), ElementsAre(LogLine{LogLevel::Info, "[Database::versionCheck] First Installation."},
                                             LogLine{LogLevel::Warning, "careful"}, LogLine{LogLevel::Error, "broken"},
                                             LogLine{LogLevel::Info, "careful"}));
    EXPECT_EQ(capture.count("careful"), 2);
    EXPECT_EQ(capture.count(LogLevel::Warning, "careful"), 1);
    EXPECT_EQ(capture.count(LogLevel::Error, "careful"), 0);
    EXPECT_EQ(capture.count("[Database::versionCheck] First"), 0) << "lines match whole, not by prefix";
    EXPECT_TRUE(capture.contains("broken"));
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, EverySinkHearsEveryLineUntilRemoved) {
    std::vector<std::string> first, second;
    int a = Log::addSink([&](LogLevel, std::string_view text) { first.emplace_back(text); });
    {
        engine::LogCapture nested;
        int b = Log::addSink([&](LogLevel, std::string_view text) { second.emplace_back(text); });
        Log::info("one");
        // Removing one sink must not disturb the others: the line after this still reaches the
        // first sink and the capture.
        Log::removeSink(b);
        Log::info("two");
        EXPECT_EQ(nested.texts(), (std::vector<std::string>{"one", "two"}));
    }
    // The sinks hold references to the local vectors, so both are removed before the test ends.
    // The line that follows must reach neither.
    Log::removeSink(a);
    Log::info("three");
    EXPECT_THAT(first, ElementsAre("one", "two"));
    EXPECT_THAT(second, ElementsAre("one"));
}

TEST(Log, ASinkMayRemoveItselfWhileALineIsDelivered) {
    int calls = 0;
    // Declared before the sink so that the lambda can capture it by reference. The id is assigned
    // once addSink returns, and the lambda reads it later, when a line arrives.
    int id = 0;
    id = Log::addSink([&](LogLevel, std::string_view) {
        ++calls;
        Log::removeSink(id);
    });
    // Set up after the sink that removes itself, so it shows that a removal during delivery does
    // not make a later listener miss that line.
    engine::LogCapture after;
    Log::info("once");
    Log::info("twice");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(after.texts(), (std::vector<std::string>{"once", "twice"}));
}

TEST(Log, LevelNamesAreTheConsoleForms) {
    EXPECT_EQ(engine::logLevelName(LogLevel::Info), "INFO");
    EXPECT_EQ(engine::logLevelName(LogLevel::Warning), "WARN");
    EXPECT_EQ(engine::logLevelName(LogLevel::Error), "ERROR");
}

}  // namespace
