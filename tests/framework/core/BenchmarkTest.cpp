/*
 * Checks named stopwatches: starting, stopping, the line they log and the milliseconds they
 * return. Most tests replace the clock with a time point they advance by hand, so elapsed times
 * are exact and nothing sleeps. The formatting is tested separately on fixed durations, and one
 * last test runs on the real clock. The clock is set through a static call, so the fixture has to
 * undo it after each test.
 */
#include "framework/core/Benchmark.h"

#include "engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

using engine::LogLevel;
using Tovik::Benchmark;
using namespace std::chrono_literals;

// Stopwatches read a clock the test moves by hand.
class BenchmarkClock : public ::testing::Test {
protected:
    BenchmarkClock() {
        // The function captures this fixture, so it must not outlive it; the destructor replaces
        // it for that reason.
        Benchmark::setClockForTesting([this] { return now; });
    }
    ~BenchmarkClock() override { Benchmark::setClockForTesting(nullptr); }

    // Starts at an hour, not zero, so a stop that forgot to subtract the start time would be off
    // by 3600000 ms.
    Benchmark::Clock::time_point now{1h};
    engine::LogCapture log;
};

TEST_F(BenchmarkClock, StopLogsTheElapsedTimeAndReturnsMilliseconds) {
    Benchmark::start("load");
    now += 1234567891ns;
    // Whole milliseconds are cut off, not rounded: 1234.567891 gives 1234. The tick value in the
    // log line is the full nanosecond count.
    EXPECT_EQ(Benchmark::stop("load"), 1234);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], (engine::LogLine{LogLevel::Info, "[Benchmark::load] Elapsed Time: 1.23s 1234ms tick: 1234567891"}));

    // The name is free again: stopping once more finds nothing, starting again starts from zero.
    EXPECT_EQ(Benchmark::stop("load"), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    Benchmark::start("load");
    now += 40ms;
    EXPECT_EQ(Benchmark::stop("load"), 40);
}

TEST_F(BenchmarkClock, StopOfAnUnknownNameGivesZeroAndLogsNothing) {
    // Zero is also what a very short run returns; the empty log tells the two apart.
    EXPECT_EQ(Benchmark::stop("never"), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BenchmarkClock, StartingARunningNameKeepsTheFirstStopwatch) {
    Benchmark::start("scene");
    now += 500ms;
    // 500 + 250 = 750 ms at the end; a second start that reset the stopwatch would give 250.
    Benchmark::start("scene");
    EXPECT_EQ(log.count(LogLevel::Info, "[Benchmark::start] Performance watcher with name scene already exist."), 1);
    now += 250ms;
    EXPECT_EQ(Benchmark::stop("scene"), 750);
}

TEST_F(BenchmarkClock, NamesRunIndependently) {
    Benchmark::start("outer");
    now += 100ms;
    Benchmark::start("inner");
    now += 20ms;
    EXPECT_EQ(Benchmark::stop("inner"), 20);
    now += 5ms;
    EXPECT_EQ(Benchmark::stop("outer"), 125);
}

struct LineCase {
    std::chrono::nanoseconds elapsed;
    const char* expected;
};

TEST(Benchmark, ElapsedLineFormatsSecondsMillisecondsAndTicks) {
    // Seconds are rounded to two decimals while milliseconds are cut, so 59999 ms reads as 60.00s.
    // 1005 ms must give 1.01, although 1.005 as a double lies slightly below the half.
    const std::vector<LineCase> cases{
        {0ns, "[Benchmark::x] Elapsed Time: 0.00s 0ms tick: 0"},
        {999999ns, "[Benchmark::x] Elapsed Time: 0.00s 0ms tick: 999999"},
        {125ms, "[Benchmark::x] Elapsed Time: 0.13s 125ms tick: 125000000"},  // halves go up
        {1004ms, "[Benchmark::x] Elapsed Time: 1.00s 1004ms tick: 1004000000"},
        {1005ms, "[Benchmark::x] Elapsed Time: 1.01s 1005ms tick: 1005000000"},
        {59999ms, "[Benchmark::x] Elapsed Time: 60.00s 59999ms tick: 59999000000"},
        {2min + 3s, "[Benchmark::x] Elapsed Time: 123.00s 123000ms tick: 123000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Benchmark::elapsedLine("x", c.elapsed), c.expected);
    }
}

// Runs without the fixture, so the time is unknown. The returned value is built into the pattern
// instead, which makes the log line and the result agree.
TEST(Benchmark, RunsOnTheSteadyClockByDefault) {
    engine::LogCapture log;
    Benchmark::start("real");
    const auto ms = Benchmark::stop("real");
    EXPECT_GE(ms, 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(std::regex_match(log.lines()[0].text,
                                 std::regex(R"(\[Benchmark::real\] Elapsed Time: \d+\.\d\ds )" + std::to_string(ms) +
                                            R"(ms tick: \d+)")))
        << log.lines()[0].text;
}

}  // namespace
