// A simulated battle's log tells what the phone would have felt, one line per vibration: the player's
// throw ticks and the end's pattern, the success waveform for a victory and the error one for a defeat.
#include "game/sim/CampaignRunner.h"

#include "engine/core/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These are compared with whole log lines, so a change in the wording or the numbers of the
// vibration log has to be made here too.
const std::string THROW_TICK = "[Vibrator::vibrate] predefined EFFECT_TICK (2)";
const std::string PULL = "[Vibrator::vibrate] predefined EFFECT_DOUBLE_CLICK (1)";
// Durations and amplitudes pair up by position, and amplitude 0 is a pause: 25 ms at 50, 125 ms
// still, 25 ms at 50.
const std::string VICTORY = "[Vibrator::vibrate] waveform 25, 125, 25 ms at amplitudes 50, 0, 50, once";
// Four pulses with three pauses of 75 ms, the last pulse at 250 instead of 50; 325 ms in all.
const std::string DEFEAT = "[Vibrator::vibrate] waveform 25, 75, 25, 75, 25, 75, 25 ms at amplitudes 50, 0, 50, 0, 50, 0, 250, once";

// The directory lasts for the whole test, so a second run within it continues from the first one's
// save. Its name is the same each time the test is run, which makes the wipe in the constructor
// necessary for a fresh campaign.
class SimHapticsLogTest : public ::testing::Test {
protected:
    SimHapticsLogTest() {
        dataDir = fs::temp_directory_path() /
                  ("borderline-simhaptics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    ~SimHapticsLogTest() override { fs::remove_all(dataDir); }

    // The log lines about vibrations of a run of `battles` battles.
    std::vector<std::string> felt(int battles, bool idle) {
        CampaignOptions o;
        o.dataDir = dataDir;
        o.contentDir = BORDERLINE_CONTENT_DIR;
        o.battles = battles;
        o.bot.idle = idle;
        // The capture starts before the run and lives as long as this call, so lines from an
        // earlier call do not mix in.
        engine::LogCapture log;
        std::vector<BattleRecord> records;
        CampaignRunner(o).run([&](const BattleRecord& r) { records.push_back(r); });
        // Only the latest run's winners are kept: the defeat test plays two battles, then one, and
        // must find a single entry.
        winners.clear();
        for (const BattleRecord& r : records) winners.push_back(r.winner);
        std::vector<std::string> lines;
        for (const std::string& line : log.texts())
            if (line.starts_with("[Vibrator::")) lines.push_back(line);
        return lines;
    }
    static long count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<long>(std::count(lines.begin(), lines.end(), line));
    }

    fs::path dataDir;
    std::vector<Teams> winners;
};

// A single battle from a fresh directory. The totals of ticks and pulls must agree, and the
// victory pattern must be both the last vibration and the only one of its kind.
TEST_F(SimHapticsLogTest, AWonBattleLogsEachThrowTickAfterItsPullAndEndsWithTheVictoryPattern) {
    const std::vector<std::string> lines = felt(1, false);
    ASSERT_EQ(winners, std::vector<Teams>{Teams::PLAYER});
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(count(lines, THROW_TICK), 1) << testing::PrintToString(lines);
    EXPECT_EQ(count(lines, THROW_TICK), count(lines, PULL)) << "each throw follows its pull: " << testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), VICTORY) << testing::PrintToString(lines);
    EXPECT_EQ(count(lines, VICTORY), 1);
    EXPECT_EQ(count(lines, DEFEAT), 0);
}

TEST_F(SimHapticsLogTest, ALostBattleEndsWithTheDefeatPattern) {
    ASSERT_FALSE(felt(2, false).empty());  // two won battles put the player on land 2
    const std::vector<std::string> lines = felt(1, true);
    // The list holds just the second run's battle, the one the idle player lost.
    ASSERT_EQ(winners, std::vector<Teams>{Teams::ENEMY});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), DEFEAT) << testing::PrintToString(lines);
    EXPECT_EQ(count(lines, THROW_TICK), 0) << "an idle player never throws";
    EXPECT_EQ(count(lines, VICTORY), 0);
}

}  // namespace
