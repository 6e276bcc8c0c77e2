// The game's sounds as a battle plays them: the shipped content, headless, with the simulator's bot at
// the controls. What is heard is read where it leaves the engine, at the backend: every clip a voice was
// asked to play, by file name, so the effects are checked as content wired them to the sound files.
#include "game/battle/GameState.h"
#include "game/battle/Teams.h"
#include "tests/game/support/HeadlessGame.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

// The null backend, writing down the clip of every voice it starts.
class RecordingBackend final : public engine::audio::AudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>& played) : _played(played) {}

    std::string_view name() const override { return "recording"; }
    int voiceCount() const override { return _inner.voiceCount(); }
    engine::audio::Voice play(const std::shared_ptr<const engine::AudioClip>& clip, const engine::audio::VoiceParams& params) override {
        _played.push_back(clip ? clip->file().stem().string() : std::string("<none>"));
        return _inner.play(clip, params);
    }
    void setParams(engine::audio::Voice voice, const engine::audio::VoiceParams& params) override { _inner.setParams(voice, params); }
    void setPaused(engine::audio::Voice voice, bool paused) override { _inner.setPaused(voice, paused); }
    void stop(engine::audio::Voice voice) override { _inner.stop(voice); }
    bool playing(engine::audio::Voice voice) const override { return _inner.playing(voice); }
    double time(engine::audio::Voice voice) const override { return _inner.time(voice); }
    void setListener(const engine::audio::ListenerPose& pose) override { _inner.setListener(pose); }
    void advance(double seconds) override { _inner.advance(seconds); }

private:
    engine::audio::NullAudioBackend _inner;
    std::vector<std::string>& _played;
};

// "Throw_2" -> "Throw": the effect a sound file belongs to.
std::string effectOf(const std::string& clip) {
    const std::size_t cut = clip.rfind('_');
    if (cut != std::string::npos && cut + 1 < clip.size() && std::isdigit(static_cast<unsigned char>(clip[cut + 1])) &&
        clip.substr(0, cut) != "Count")
        return clip.substr(0, cut);
    return clip;
}

class BattleSoundsTest : public ::testing::Test {
protected:
    // Boots the game and lets the bot play one battle per entry of `idle` (true: it never throws), each
    // until it has ended and the map has taken the land, or for `seconds` of game time when a battle may
    // not end; returns what the backend was asked to play, in order.
    std::vector<std::string> playBattles(const std::vector<bool>& idle, double seconds = 400.0, std::uint64_t botSeed = 1) {
        std::vector<std::string> played;
        game_test::HeadlessGame game(std::string("sounds-") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                     std::make_unique<RecordingBackend>(played));
        game.botSeed = botSeed;
        winners.clear();
        for (bool idleThisBattle : idle) {
            const game_test::HeadlessGame::Battle battle = game.playBattle(idleThisBattle, {}, seconds);
            winners.push_back(battle.winner);
            finalState = battle.after;
            if (!battle.ended) break;
        }
        winner = winners.back();
        return played;
    }
    std::vector<std::string> playOneBattle(bool idle, double seconds = 400.0) { return playBattles({idle}, seconds); }

    static std::vector<std::string> effects(const std::vector<std::string>& clips) {
        std::vector<std::string> named;
        for (const std::string& clip : clips) named.push_back(effectOf(clip));
        return named;
    }
    static long at(const std::vector<std::string>& sounds, const std::string& effect, long from = 0) {
        auto found = std::find(sounds.begin() + from, sounds.end(), effect);
        return found == sounds.end() ? -1 : static_cast<long>(found - sounds.begin());
    }

    Teams winner = Teams::NONE;
    std::vector<Teams> winners;
    GameState finalState = GameState::MAP_VIEW;
};

TEST_F(BattleSoundsTest, AWonBattleSoundsTheCountDownTheDragTheThrowsAndTheVictory) {
    const std::vector<std::string> sounds = effects(playOneBattle(false));
    ASSERT_EQ(finalState, GameState::MAP_VIEW) << "the battle never ended";
    ASSERT_EQ(winner, Teams::PLAYER) << "the first land is the tutorial, which the opponent cannot win";

    const long press = at(sounds, "ButtonPress");
    const long three = at(sounds, "Count_3");
    const long two = at(sounds, "Count_2");
    const long one = at(sounds, "Count_1");
    const long start = at(sounds, "Start");
    const long pull = at(sounds, "Pull");
    const long thrown = at(sounds, "Throw", pull < 0 ? 0 : pull);
    const long victory = at(sounds, "Victory");
    ASSERT_GE(press, 0) << testing::PrintToString(sounds);
    EXPECT_LT(press, three) << "going to war is a press, before the count-down";
    EXPECT_LT(three, two);
    EXPECT_LT(two, one);
    EXPECT_LT(one, start);
    ASSERT_GT(pull, start) << "the player drags only once the fight has started: " << testing::PrintToString(sounds);
    EXPECT_GT(thrown, pull) << "a drag ends in a throw";
    EXPECT_GT(at(sounds, "Landing", thrown), thrown) << "a thrown group comes to rest";
    ASSERT_GT(victory, thrown) << testing::PrintToString(sounds);
    EXPECT_EQ(at(sounds, "Defeat"), -1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Victory"), 1);
    EXPECT_EQ(at(sounds, "Throw", victory), -1) << "nobody throws once the battle is over";
    EXPECT_EQ(at(sounds, "Pull", victory), -1);
    EXPECT_GT(at(sounds, "FlagPlanted", victory), victory) << "the won land gets the player's flag";
    EXPECT_GT(at(sounds, "LandBlend", victory), victory);
}

TEST_F(BattleSoundsTest, ABattleWithAnIdlePlayerThrowsOnlyForTheOpponentAndNeverPulls) {
    const std::vector<std::string> sounds = effects(playOneBattle(true, 60.0));
    // The tutorial land cannot be lost, so the fight runs to the frame limit; it is the throws that count.
    const long start = at(sounds, "Start");
    ASSERT_GE(start, 0) << testing::PrintToString(sounds);
    EXPECT_EQ(at(sounds, "Pull"), -1) << "an idle player never drags";
    EXPECT_GT(at(sounds, "Throw", start), start) << "the opponent's throws are heard too";
    EXPECT_EQ(at(sounds, "Throw"), at(sounds, "Throw", start)) << "nothing is thrown before the start";
}

TEST_F(BattleSoundsTest, TheMapThemeGivesWayToTheBattleThemeThenTheStingThenComesBack) {
    const std::vector<std::string> sounds = effects(playOneBattle(false));
    ASSERT_EQ(finalState, GameState::MAP_VIEW) << "the battle never ended";
    const long map = at(sounds, "MapTheme");
    const long press = at(sounds, "ButtonPress");
    const long battle = at(sounds, "BattleTheme");
    const long victory = at(sounds, "Victory");
    const long sting = at(sounds, "VictorySting");
    ASSERT_GE(map, 0) << "the game opens on the map with its theme: " << testing::PrintToString(sounds);
    EXPECT_LT(map, press);
    EXPECT_EQ(at(sounds, "BattleTheme", 0), at(sounds, "BattleTheme", press)) << "the battle theme waits for the battle";
    EXPECT_GT(battle, press);
    EXPECT_LT(battle, at(sounds, "Pull")) << "the battle theme has faded in by the time the player drags";
    EXPECT_GT(sting, victory) << testing::PrintToString(sounds);
    EXPECT_EQ(at(sounds, "DefeatSting"), -1);
    EXPECT_GT(at(sounds, "MapTheme", sting), sting) << "back on the map, its theme again";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "BattleTheme"), 1) << "one battle, one start of its theme";
}

TEST_F(BattleSoundsTest, ALostBattleSoundsTheDefeatAndItsStingAndNoVictory) {
    // The tutorial is won; on the second land an idle player loses.
    const std::vector<std::string> sounds = effects(playBattles({false, true}));
    ASSERT_EQ(finalState, GameState::MAP_VIEW) << "the second battle never ended";
    ASSERT_EQ(winners, (std::vector<Teams>{Teams::PLAYER, Teams::ENEMY}));
    const long firstVictory = at(sounds, "Victory");
    const long secondStart = at(sounds, "Start", firstVictory);
    const long defeat = at(sounds, "Defeat", secondStart);
    ASSERT_GT(secondStart, firstVictory) << testing::PrintToString(sounds);
    ASSERT_GT(defeat, secondStart) << testing::PrintToString(sounds);
    EXPECT_EQ(at(sounds, "Victory", secondStart), -1) << "a lost battle is no victory";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Defeat"), 1);
    EXPECT_GT(at(sounds, "DefeatSting", defeat), defeat);
    EXPECT_GT(at(sounds, "FlagPlanted", defeat), defeat) << "the opponent plants its flag on the lost half";
    EXPECT_GT(at(sounds, "MapTheme", defeat), defeat);
}

TEST_F(BattleSoundsTest, TakingTheLastLandOfAContinentSoundsItsCompletionOnce) {
    // The first continent has four lands; the fourth victory completes it.
    // A bot's seed with which it takes all four (the first's loses the fourth, a 1 in 20 land for it).
    const std::vector<std::string> sounds = effects(playBattles({false, false, false, false}, 400.0, 2));
    ASSERT_EQ(winners, std::vector<Teams>(4, Teams::PLAYER)) << "the bot wins the first continent";
    long victory = -1;
    for (int n = 0; n < 4; ++n) victory = at(sounds, "Victory", victory + 1);
    ASSERT_GE(victory, 0) << testing::PrintToString(sounds);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ContinentCompleted"), 1) << testing::PrintToString(sounds);
    EXPECT_GT(at(sounds, "ContinentCompleted"), victory) << "only the last land of the continent completes it";
}

}  // namespace
