/*
 * Drives a sound-effect player keyed by a small enumeration, through its static calls and on top
 * of the real audio manager. The fixture fills the player's list of effect and asset rows before
 * waking it, and the tests then ask for effects by value and look at the assets, the pool counts
 * and the log. Besides normal play and stop they cover a duplicated row, a missing row, and a
 * scene that lacks the manager or the player.
 */
#include "framework/audio/BaseAudioPlayer.h"

#include "framework/audio/AudioManager.h"

#include "engine/content/Register.h"
#include "tests/framework/audio/AudioSceneTest.h"

#include <boost/describe/enum.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

enum class Fx : std::int32_t { Click = 0, Boom = 1, Hiss = 2 };
// Makes the enumerators' names available at run time. The warning for a missing row needs this to
// print 'Hiss' instead of a number.
BOOST_DESCRIBE_ENUM(Fx, Click, Boom, Hiss)

class TestPlayer final : public Tovik::BaseAudioPlayer<Fx> {
    BL_COMPONENT(TestPlayer)
    BOOST_DESCRIBE_CLASS(TestPlayer, (Tovik::BaseAudioPlayer<Fx>), (), (), ())
};

using audio_scene::clip;
using audio_scene::sound;
using engine::LogLevel;
using Player = Tovik::BaseAudioPlayer<Fx>;
using Row = Tovik::AudioData<Fx>;

class BaseAudioPlayerTest : public audio_scene::AudioSceneTest {
protected:
    BaseAudioPlayerTest() {
        engine::content::registerComponent<TestPlayer>();
        engine::GameObject& holder = engine::GameObject::create("Sfx");
        // Kept inactive until the list is set, so the player wakes with its rows in place.
        holder.setActive(false);
        player = &holder.addComponent<TestPlayer>();
        // Two rows for Click: only the first is ever reached. No row for Hiss.
        engine::content::FieldIndexer(*player).set("_audioList", std::vector<Row>{{Fx::Click, click}, {Fx::Boom, boom}, {Fx::Click, shadow}});
        holder.setActive(true);
    }

    // These initialisers run before the constructor body above, which is why the list there can
    // already use the assets although they are declared further down.
    std::shared_ptr<Tovik::BasicAudioSO> click = sound({clip("Click", 0.05)}, {}, "Click");
    // Ten times longer than the other two, so it is still sounding when a test asks for it again.
    std::shared_ptr<Tovik::BasicAudioSO> boom = sound({clip("Boom", 0.5)}, {}, "Boom");
    std::shared_ptr<Tovik::BasicAudioSO> shadow = sound({clip("Shadow", 0.05)}, {}, "Shadow");
    TestPlayer* player = nullptr;
};

TEST_F(BaseAudioPlayerTest, IsAPersistentSingletonFoundThroughItsBase) {
    EXPECT_EQ(Player::instance(), player);
    EXPECT_TRUE(player->gameObject().keptAcrossLoads());
    EXPECT_EQ(log.count(LogLevel::Info, "[BaseAudioPlayer<Fx>::Awake] SingletonDontDestroy object initialized."), 1);
}

TEST_F(BaseAudioPlayerTest, TheFirstRowOfAnEffectIsPlayedStoppedAndBrought) {
    Player::PlaySFX(Fx::Click);
    ASSERT_TRUE(click->source());
    EXPECT_TRUE(click->source()->isPlaying());
    EXPECT_FLOAT_EQ(click->source()->spatialBlend(), 0.0f);
    EXPECT_FALSE(shadow->source());
    EXPECT_TRUE(Player::IsPlaying(Fx::Click));
    EXPECT_EQ(Player::BringAuidoSO(Fx::Click), click);
    EXPECT_EQ(Player::BringAuidoSO(Fx::Boom), boom);
    EXPECT_EQ(inUse(), 1u) << "on a pooled source";

    Player::PlaySFX(Fx::Boom, true);
    EXPECT_FLOAT_EQ(boom->source()->spatialBlend(), 1.0f);

    // Saved before the stop, because stopping may clear the asset's binding and leave no way back
    // to the source.
    engine::AudioSource* clickSource = click->source();
    Player::StopSFX(Fx::Click);
    EXPECT_FALSE(Player::IsPlaying(Fx::Click));
    EXPECT_FALSE(clickSource->isPlaying());
    EXPECT_TRUE(Player::IsPlaying(Fx::Boom));
}

TEST_F(BaseAudioPlayerTest, OnlyOnceDropsARequestWhileTheEffectStillSounds) {
    Player::PlaySFX(Fx::Boom, false, true);
    Player::PlaySFX(Fx::Boom, false, true);
    EXPECT_EQ(inUse(), 1u);
    Player::PlaySFX(Fx::Boom);
    EXPECT_EQ(inUse(), 2u) << "without onlyOnce a second pooled source plays";

    Player::StopSFX(Fx::Boom);
    // No frame runs between the stop and this request, so the effect has to count as stopped
    // without waiting for the manager's sweep.
    Player::PlaySFX(Fx::Boom, false, true);
    EXPECT_TRUE(Player::IsPlaying(Fx::Boom)) << "a stopped effect may play again";

    untilSilent(*boom->source());
    Player::PlaySFX(Fx::Boom, false, true);
    EXPECT_TRUE(Player::IsPlaying(Fx::Boom)) << "an ended effect may play again";
}

TEST_F(BaseAudioPlayerTest, AnEffectWithoutARowIsLoggedByNameOnPlayAndIgnoredOtherwise) {
    log.clear();
    Player::PlaySFX(Fx::Hiss);
    EXPECT_THAT(log.lines(), testing::ElementsAre(engine::LogLine{LogLevel::Warning, "[AudioPlayer::playerSFX] Could not found SFX: 'Hiss'"}));
    EXPECT_EQ(inUse(), 0u);
    log.clear();
    // Only playing reports a missing row; stopping, asking and fetching must leave the log empty.
    Player::StopSFX(Fx::Hiss);
    EXPECT_FALSE(Player::IsPlaying(Fx::Hiss));
    EXPECT_FALSE(Player::BringAuidoSO(Fx::Hiss));
    EXPECT_THAT(log.texts(), testing::IsEmpty());
    // The enumeration has a fixed underlying type, so casting 7 to it is well defined even though
    // no enumerator has that value.
    EXPECT_EQ(Player::effectName(static_cast<Fx>(7)), "7") << "a value the enumeration does not name";
}

TEST_F(BaseAudioPlayerTest, StopAllStopsEveryRowThroughTheManager) {
    Player::PlaySFX(Fx::Click);
    Player::PlaySFX(Fx::Boom);
    engine::AudioSource& own = ownSource();
    // No effect request reaches this row, because the first Click row hides it. Starting it
    // directly shows that StopAllSFX walks the rows and not the effects.
    shadow->play(&own);
    Player::StopAllSFX();
    EXPECT_FALSE(Player::IsPlaying(Fx::Click));
    EXPECT_FALSE(Player::IsPlaying(Fx::Boom));
    EXPECT_FALSE(own.isPlaying()) << "the shadowed row is stopped too: every row, in order";
    EXPECT_FALSE(shadow->source()) << "stopped by asset, so unbound";
    EXPECT_EQ(inUse(), 0u);
}

TEST_F(BaseAudioPlayerTest, WithoutAManagerRequestsDoNothing) {
    // The player stays alive, so its requests still find their rows and fail only at the missing
    // manager.
    engine::destroyImmediate(manager->gameObject());
    log.clear();
    Player::PlaySFX(Fx::Click);
    Player::PlaySFX(Fx::Click, false, true);
    Player::StopSFX(Fx::Click);
    Player::StopAllSFX();
    EXPECT_FALSE(Player::IsPlaying(Fx::Click));
    EXPECT_FALSE(click->source());
    // The only lines are the singleton base's own, saying it found no manager.
    EXPECT_THAT(log.texts(), testing::Each(std::string("Tovik::AudioManager singleton object is not instantiated yet.")));
}

TEST_F(BaseAudioPlayerTest, WithoutAPlayerTheQueriesThatNeedOneThrow) {
    engine::destroyImmediate(player->gameObject());
    // Playing, stopping and fetching tolerate a missing player, and fetching returns null.
    // IsPlaying and StopAllSFX throw std::logic_error instead, so callers must make sure a player
    // exists before using them.
    Player::PlaySFX(Fx::Click);
    Player::StopSFX(Fx::Click);
    EXPECT_FALSE(Player::BringAuidoSO(Fx::Click));
    EXPECT_FALSE(click->source());
    EXPECT_THROW(Player::IsPlaying(Fx::Click), std::logic_error);
    EXPECT_THROW(Player::StopAllSFX(), std::logic_error);
}

}  // namespace
