// The whole game, headless, on its real content: the bot plays through the same input path as a finger
// and the save file is read back from disk.
#include "game/sim/CampaignRunner.h"

#include "framework/persistence/SaveFileCodec.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"

#include "engine/core/LogCapture.h"
#include "engine/platform/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty data directory. The name holds the test's name and the process id, so
// tests running side by side in separate processes do not share saves.
class CampaignTest : public ::testing::Test {
protected:
    CampaignTest() {
        dataDir = fs::temp_directory_path() /
                  ("borderline-campaign-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        // A process id can come round again, so a directory left by an earlier process is cleared
        // before use.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    ~CampaignTest() override { fs::remove_all(dataDir); }

    // Without a number of battles the run has no battle limit and ends for another reason: the
    // progress wraps to the first land, or a battle times out.
    CampaignOptions options(std::optional<int> battles = std::nullopt) const {
        CampaignOptions o;
        o.dataDir = dataDir;
        o.contentDir = BORDERLINE_CONTENT_DIR;
        o.battles = battles;
        return o;
    }

    struct Problem {
        engine::LogLevel level;
        std::string text;
    };

    // Runs one campaign and returns its battles in the order they were reported. Each call makes a
    // new runner on the same directory, so a second call in a test goes on from the save the first
    // one left. `summary` and `problems` may be null; the runner's messages are then dropped.
    std::vector<BattleRecord> play(const CampaignOptions& o, CampaignSummary* summary = nullptr, std::vector<Problem>* problems = nullptr) {
        std::vector<BattleRecord> records;
        CampaignSummary s = CampaignRunner(o).run([&](const BattleRecord& r) { records.push_back(r); },
                                                  [&](engine::LogLevel level, const std::string& text) {
                                                      if (problems) problems->push_back({level, text});
                                                  });
        if (summary) *summary = s;
        return records;
    }

    fs::path dataDir;
};

// With no battle limit, the run has to reach the wrap by itself. Each battle on the way must have
// a winner within the time allowed and an opponent factor from 1 to 5.
TEST_F(CampaignTest, TheBotPlaysEveryContinentAndTheProgressWrapsToTheFirstLand) {
    CampaignSummary summary;
    std::vector<BattleRecord> battles = play(options(), &summary);

    ASSERT_TRUE(summary.wrapped);
    ASSERT_FALSE(battles.empty());
    EXPECT_EQ(battles.front().continent, 0);
    EXPECT_EQ(battles.front().land, 0);
    EXPECT_TRUE(battles.front().tutorial);
    int highestContinent = 0;
    float hardest = 0.0f;
    for (const BattleRecord& b : battles) {
        hardest = std::max(hardest, b.aiFactor);
        EXPECT_FALSE(b.timedOut) << "battle " << b.battle;
        EXPECT_NE(b.winner, Teams::NONE) << "battle " << b.battle;
        EXPECT_GE(b.aiFactor, 1.0f);
        EXPECT_LE(b.aiFactor, 5.0f);
        highestContinent = std::max(highestContinent, b.continent);
    }
    EXPECT_GE(highestContinent, 2) << "the campaign has three continents at least";
    // Exact float equality holds here because `hardest` is a copy of one of the recorded factors,
    // not a computed value. Together with the next check but one line on, it shows that the factor
    // at the start is below the one at the end.
    EXPECT_EQ(battles.back().aiFactor, hardest) << "the last land is the hardest";
    EXPECT_LT(battles.front().aiFactor, hardest);
    // After the wrap the save points at continent 0, land 0, where the campaign began.
    EXPECT_EQ(summary.savedContinent, 0);
    EXPECT_EQ(summary.savedLandId, 0);
}

TEST_F(CampaignTest, ALostBattleOnALaterLandStoresTheLandBefore) {
    // Two won battles put the player on land 2; an idle player then loses it.
    std::vector<BattleRecord> won = play(options(2));
    ASSERT_EQ(won.size(), 2u);
    ASSERT_EQ(won[1].winner, Teams::PLAYER);
    // The pair is continent, then land. Starting from land 0, two wins lead to land 2.
    ASSERT_EQ(CampaignRunner::readSavedProgress(dataDir), std::make_pair(0, 2));

    CampaignOptions idle = options(1);
    idle.bot.idle = true;
    std::vector<BattleRecord> lost = play(idle);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].land, 2) << "the second run goes on from the saved land";
    EXPECT_EQ(lost[0].winner, Teams::ENEMY);
    EXPECT_EQ(lost[0].playerThrows, 0);
    EXPECT_GT(lost[0].opponentThrows, 0);
    // Losing land 2 steps the saved progress back by one, from (0, 2) to (0, 1).
    EXPECT_EQ(CampaignRunner::readSavedProgress(dataDir), std::make_pair(0, 1));
}

// No battle limit is set, so the single record also shows that a timed-out battle ends the run.
// The 40 second limit keeps the wait short.
TEST_F(CampaignTest, AnIdlePlayerOnTheTutorialLandTimesOutWithoutAnEnd) {
    CampaignOptions idle = options();
    idle.bot.idle = true;
    idle.maxBattleSeconds = 40.0;
    std::vector<BattleRecord> battles = play(idle);
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_TRUE(battles[0].tutorial);
    EXPECT_TRUE(battles[0].timedOut);
    EXPECT_EQ(battles[0].winner, Teams::NONE);
    EXPECT_GT(battles[0].opponentThrows, 0) << "the opponent plays on the tutorial land, it just cannot win";
}

TEST_F(CampaignTest, TheFirstSaveHoldsTheProgressRecordInTheFileLayout) {
    play(options(1));
    std::string bytes;
    ASSERT_TRUE(engine::readWholeFile(dataDir / "savedata" / "DataSO_0.sdata", bytes));
    const nlohmann::ordered_json record = nlohmann::ordered_json::parse(Tovik::SaveFileCodec::decode(bytes));
    std::vector<std::string> keys;
    for (const auto& item : record.items()) keys.push_back(item.key());
    // The ordered JSON type keeps the keys as they stand in the file, so this checks their order
    // as well as their names; the plain type would sort them.
    EXPECT_EQ(keys, (std::vector<std::string>{"landId", "continent", "version", "firstLaunchTime", "initialPlayTime",
                                              "disableAds", "disableHaptic", "sound"}));
    // One battle won on land 0 moves the progress to land 1.
    EXPECT_EQ(record["landId"], 1);
    EXPECT_EQ(record["continent"], 0);
    EXPECT_EQ(record["version"], 100);
    // The wrapper is exact: what it decodes to encodes back to the same bytes.
    EXPECT_EQ(Tovik::SaveFileCodec::encode(Tovik::SaveFileCodec::decode(bytes)), bytes);
}

// The simulator never opens a device, but the game's sounds load from the content as they do in the window.
TEST_F(CampaignTest, TheRunIsSilentAndFindsTheContentsSounds) {
    std::string backend;
    fs::path root;
    std::shared_ptr<engine::AudioClip> clip;
    // The audio module is read inside the battle callback, while the run's game is up. The name
    // and path are copied and the clip is held by a shared pointer, so the checks below work after
    // the run has returned.
    CampaignRunner(options(1)).run([&](const BattleRecord&) {
        engine::AudioModule& audio = engine::AudioModule::current();
        backend = std::string(audio.backend().name());
        root = audio.resourceRoot();
        clip = engine::AudioClip::load("Sounds/ButtonPress");
    });
    EXPECT_EQ(backend, "null");
    EXPECT_EQ(root, fs::path(BORDERLINE_CONTENT_DIR) / "Resources");
    ASSERT_NE(clip, nullptr);
    // The null backend plays nothing, yet the clip must still hold samples.
    EXPECT_GT(clip->samples(), 0);
}

// A save that cannot be written leaves the run going; the runner tells of it once, however often the game
// tries again, and says that the progress at the end of the run is not on disk.
TEST_F(CampaignTest, SavesThatFailAreToldOnceAndTheProgressCountsAsNotSaved) {
    // Counts the engine's own warnings about the save file, one for each failed attempt. The
    // runner's reports arrive separately through `problems`, which is how the test tells many
    // attempts from one report.
    auto saveWarnings = [](const engine::LogCapture& log) {
        return std::count_if(log.lines().begin(), log.lines().end(), [](const engine::LogLine& line) {
            return line.level == engine::LogLevel::Warning && line.text.find("DataSO_0.sdata") != std::string::npos;
        });
    };
    {
        SCOPED_TRACE("a file stands where the save folder goes: nothing is ever saved");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the run starts.
        std::ofstream(dataDir / "savedata") << "not a folder";
        engine::LogCapture log;
        CampaignSummary summary;
        std::vector<Problem> problems;
        ASSERT_EQ(play(options(2), &summary, &problems).size(), 2u);
        // One attempt on the first launch and one after each of two battles make at least 3
        // warnings, while the runner reports a single problem.
        EXPECT_GE(saveWarnings(log), 3) << "the game tries to save on the first launch and after each battle";
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].level, engine::LogLevel::Warning);
        EXPECT_THAT(problems[0].text, testing::AllOf(testing::HasSubstr("DataSO_0.sdata"), testing::HasSubstr("is a regular file, not a folder")));
        EXPECT_FALSE(summary.progressSaved);
        // The game in memory has reached land 2, but no file exists to read a saved land from,
        // hence the empty optional below.
        EXPECT_EQ(summary.progressLandId, 2);
        EXPECT_EQ(summary.savedLandId, std::nullopt);
        // The blocks build on each other: the file has to go so that the next run can create a
        // folder of that name.
        fs::remove(dataDir / "savedata");
    }
    {
        SCOPED_TRACE("the saves work");
        CampaignSummary summary;
        std::vector<Problem> problems;
        // Nothing was saved above, so this run starts at land 0 again and two wins bring it to
        // land 2. The save it leaves is the starting point of the block below.
        play(options(2), &summary, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front().text;
        EXPECT_TRUE(summary.progressSaved);
        ASSERT_EQ(CampaignRunner::readSavedProgress(dataDir), std::make_pair(0, 2));
    }
    {
        SCOPED_TRACE("the old save reads, but no new one can be written: the file holds land 2, the game land 3");
        // The atomic write makes its temporary file beside the save, named after this process.
        fs::create_directories(dataDir / "savedata" / ("DataSO_0.sdata.tmp-" + std::to_string(::getpid())));
        CampaignSummary summary;
        std::vector<Problem> problems;
        // The run reads land 2 from the old save and wins, so the game stands at land 3 while the
        // file stays at 2.
        std::vector<BattleRecord> battles = play(options(1), &summary, &problems);
        ASSERT_EQ(battles.size(), 1u);
        EXPECT_EQ(battles[0].land, 2);
        ASSERT_EQ(battles[0].winner, Teams::PLAYER);
        ASSERT_EQ(problems.size(), 1u);
        // This is the system's error text for opening a directory as a file to write, which shows
        // that the blocked temporary file caused the failure.
        EXPECT_THAT(problems[0].text, testing::AllOf(testing::HasSubstr("DataSO_0.sdata"), testing::HasSubstr("Is a directory")));
        EXPECT_FALSE(summary.progressSaved);
        EXPECT_EQ(summary.progressLandId, 3);
        EXPECT_EQ(summary.savedLandId, 2);
    }
}

TEST_F(CampaignTest, TheSameSeedPlaysTheSameCampaignLineForLine) {
    // Plays four battles from a clean start and flattens them to text: one line per battle, then
    // the whole captured log. Without the wipe, the second run would go on from the first one's
    // save. Using the same directory again also keeps any path in the log the same.
    auto run = [&](std::uint64_t seed) {
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        engine::LogCapture log;
        CampaignOptions o = options(4);
        o.seed = seed;
        std::vector<std::string> lines;
        for (const BattleRecord& b : play(o))
            lines.push_back(std::to_string(b.continent) + "/" + std::to_string(b.land) + " " + teamName(b.winner) + " " +
                            std::to_string(b.gameSeconds) + " " + std::to_string(b.playerThrows) + " " +
                            std::to_string(b.opponentThrows));
        for (const std::string& text : log.texts()) lines.push_back(text);
        return lines;
    };
    const std::vector<std::string> first = run(7);
    EXPECT_EQ(run(7), first);
    // Equal runs alone would also pass if the seed were ignored, so another seed has to give a
    // different result.
    EXPECT_NE(run(8), first) << "the seed reaches the bot and the opponent";
}

}  // namespace
