/*
 * Checks the audio manager's bookkeeping in a headless world: which sources are handed out, which
 * sounds are recorded as playing, and when both are given back. The tests start from the scene the
 * base fixture builds, play sounds through the manager or on a source of their own, and read the
 * outcome through playing(), inUse(), available() and top(). Frames are advanced by hand, so the
 * state can be examined both before and after the sweep that drops silent sounds. The later tests
 * cover stopping everything by several routes and the sound switch, which can also be thrown by an
 * event sent through the dispatcher.
 */
#include "framework/audio/AudioManager.h"

#include "framework/audio/BasicAudioSO.h"
#include "framework/core/Event.h"
#include "framework/core/TovikConstants.h"

#include "tests/framework/audio/AudioSceneTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using audio_scene::clip;
using audio_scene::sound;
using engine::AudioSource;
using engine::LogLevel;
using Tovik::AudioElement;
using Tovik::AudioManager;

// Another kind of sound asset, which the manager does not play.
class OtherSound : public Tovik::AudioSO {
    BL_ASSET(OtherSound)
public:
    void play(AudioSource*) override {}
    void stop() override {}
    void resetIndexes() override {}
    float pitch() override { return 1.0f; }
    void setPitch(float) override {}
    int requiredCountForBatch() const override { return 0; }
    bool isLooped() const override { return false; }
    AudioSource* source() const override { return nullptr; }
    void setSource(AudioSource*) override {}
};

class AudioManagerTest : public audio_scene::AudioSceneTest {
protected:
    // At 1000 Hz a clip of 0.05 seconds holds 50 samples, so pop ends by itself; hum is just as
    // long but loops, so it sounds until something stops it.
    std::shared_ptr<Tovik::BasicAudioSO> pop = sound({clip("Pop", 0.05)}, {}, "Pop");
    std::shared_ptr<Tovik::BasicAudioSO> hum = sound({clip("Hum", 0.05)}, {{"_loop", true}}, "Hum");

    // Sends the event through the dispatcher instead of calling the manager, so a test that uses
    // it also proves whether the manager is subscribed at that moment.
    void switchEvent(bool on) {
        Tovik::Event<bool> e(Tovik::TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, on);
        dispatcher->dispatch(nullptr, e);
    }
};

// ---------------------------------------------------------------- creation

TEST_F(AudioManagerTest, ComesUpWithTheMasterGroupAndSetsTheMasterVolumeAtStart) {
    EXPECT_EQ(AudioManager::instance(), manager);
    // Its creation replaces the base's: the slot is filled by the lookup, not announced.
    EXPECT_EQ(log.count("[AudioManager::Awake] BaseSingleton object initialized."), 0);
    ASSERT_TRUE(manager->masterGroup());
    EXPECT_EQ(manager->masterGroup()->path(), "Master");
    EXPECT_FLOAT_EQ(mixer->getFloat("MasterVolume"), 0.0f);
    frames(1);
    // The value is still 0 after waking and becomes 10 during the first frame, which separates
    // what the manager does on waking from what it does at start.
    EXPECT_FLOAT_EQ(mixer->getFloat("MasterVolume"), 10.0f);

    manager->play(pop);
    AudioSource* source = pop->source();
    ASSERT_TRUE(source);
    // Pooled sources are components on the audio parent itself, not on objects of their own. That
    // is why other tests can count them with getComponents on parent.
    EXPECT_EQ(&source->gameObject(), parent);
    EXPECT_EQ(source->outputAudioMixerGroup(), manager->masterGroup());
    EXPECT_FALSE(source->playOnAwake());
}

TEST_F(AudioManagerTest, WithoutAMasterGroupSaysSoOnceAndPlaysStraightOut) {
    manager->gameObject().setActive(false);
    // This mixer has no group named "Master", though it does expose "MasterVolume" on its "Music"
    // group, so the missing group is the one thing the manager can complain about.
    auto noMaster = engine::AudioMixer::create("Bare", {{"Music", "", 0.0f}}, {{"MasterVolume", "Music"}});
    AudioManager& bare = makeManager(noMaster, "Bare audio");
    // makeManager activates the holder before it returns, so the message is already in the log
    // without a frame having run.
    EXPECT_EQ(log.count(LogLevel::Info, "[AudioManager::Awake] could not found 'Master' group in audio mixer!"), 1);
    EXPECT_FALSE(bare.masterGroup());
    bare.play(pop);
    ASSERT_TRUE(pop->source());
    EXPECT_FALSE(pop->source()->outputAudioMixerGroup());
    EXPECT_TRUE(bare.isPlaying(pop));
}

TEST_F(AudioManagerTest, MissingSettingsAndWrongAssetsThrowNamingWhatToFix) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    auto other = std::make_shared<OtherSound>();
    other->setName("Odd");
    // The order matters: the last case destroys the audio parent that the whole scene shares, so a
    // case that needs a pooled source has to come before it.
    const Case cases[] = {
        {"another kind of asset", [&] { manager->play(other); },
         "[AudioManager::play] 'Odd' is a OtherSound; the audio manager plays and stops BasicAudioSO assets only."},
        {"another kind, stopped", [&] { manager->stop(other); },
         "[AudioManager::stop] 'Odd' is a OtherSound; the audio manager plays and stops BasicAudioSO assets only."},
        {"no asset", [&] { manager->play(nullptr); }, "[AudioManager::play] The sound asset is null; pass a BasicAudioSO."},
        {"no audio parent", [&] {
             engine::destroyImmediate(*parent);
             manager->play(pop);
         },
         "[AudioManager::generateAudioSourceIfNeeded] 'Audio' has no audio parent (or it was destroyed); set \"_audioParent\" to the "
         "object that holds the pooled sources."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // ADD_FAILURE records the miss without leaving the loop, so the remaining cases are
            // still tried.
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
    // These counts come after all the refusals, so a case that took a source or recorded a pair
    // before throwing would show up here.
    EXPECT_EQ(playing(), 0u) << "a refused play records nothing";
    EXPECT_EQ(inUse(), 0u);
}

// ---------------------------------------------------------------- the pool

TEST_F(AudioManagerTest, PlayingOneAssetTwiceTakesTwoSourcesAndStopsOnlyTheSecond) {
    manager->play(pop);
    AudioSource* first = pop->source();
    // The asset holds one binding, and the second play moves it to a new source while the first
    // still sounds. From here on, stop(pop) can reach only the second source.
    manager->play(pop);
    AudioSource* second = pop->source();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(inUse(), 2u);
    EXPECT_EQ(playing(), 2u);
    EXPECT_THAT(manager->playingAudioElements(), testing::ElementsAre(AudioElement(pop, *first), AudioElement(pop, *second)));

    manager->stop(pop);
    EXPECT_FALSE(pop->source()) << "stop unbinds the asset";
    EXPECT_FALSE(second->isPlaying());
    EXPECT_TRUE(first->isPlaying()) << "the first sound plays on to its end";
    EXPECT_EQ(top(), second) << "back on the stack at once";
    // Until the next frame the second source is both on the free stack and in a recorded pair.
    // Code that reads the list between a stop and a sweep has to expect pairs that are already
    // silent.
    EXPECT_EQ(playing(), 2u) << "the list is left to the sweep";

    // The sweep drops the stopped pair, taking the list from 2 to 1; the first sound follows one
    // frame after it falls silent.
    frames(1);
    EXPECT_EQ(playing(), 1u);
    untilSilent(*first);
    frames(1);
    EXPECT_EQ(playing(), 0u);
    EXPECT_EQ(inUse(), 0u);
    EXPECT_EQ(available(), 2u);
    // The second source went back at the stop and the first at the sweep, so the first lies on
    // top. The two plays of hum below therefore take the first and then the second.
    EXPECT_EQ(top(), first) << "the last one returned is handed out first";

    manager->play(hum);
    EXPECT_EQ(hum->source(), first);
    manager->play(hum);
    EXPECT_EQ(hum->source(), second);
    EXPECT_EQ(parent->getComponents<AudioSource>().size(), 2u) << "no source made while the stack had one";
}

TEST_F(AudioManagerTest, AStoppedSourceIsTheNextOneHandedOutAndItsPairSweptOnceSilent) {
    manager->play(pop);
    AudioSource* popSource = pop->source();
    manager->play(hum);
    manager->stop(pop);
    EXPECT_EQ(top(), popSource);
    EXPECT_EQ(playing(), 2u);
    frames(1);
    // hum's pair survives the same sweep because its source still sounds, so removal depends on
    // silence and not on age or position in the list.
    EXPECT_THAT(manager->playingAudioElements(), testing::ElementsAre(AudioElement(hum, *hum->source())));
    // pop had the only free source, so playing it again empties the stack and leaves the parent
    // with the same two components.
    manager->play(pop);
    EXPECT_EQ(pop->source(), popSource);
    EXPECT_EQ(available(), 0u);
    EXPECT_EQ(parent->getComponents<AudioSource>().size(), 2u);
}

TEST_F(AudioManagerTest, AOneShotThatEndsIsSweptTheNextFrameAndItsSourceReused) {
    manager->play(pop);
    AudioSource* source = pop->source();
    // The frame in which the voice ends frees it at its end, after the sweep has run.
    untilSilent(*source);
    // The voice has ended but the pair is still recorded and the source still counts as in use;
    // the next frame's sweep releases both.
    EXPECT_EQ(playing(), 1u);
    EXPECT_EQ(inUse(), 1u);
    frames(1);
    EXPECT_EQ(playing(), 0u);
    EXPECT_EQ(inUse(), 0u);
    ASSERT_EQ(available(), 1u);
    EXPECT_EQ(top(), source);
    EXPECT_EQ(pop->source(), source) << "the sweep leaves the binding; only stop clears it";

    // The source is handed to hum although pop was still bound to it a moment ago, so a binding
    // does not reserve a pooled source once its sound has been swept.
    manager->play(hum);
    EXPECT_EQ(hum->source(), source);
    frames(120);
    EXPECT_EQ(playing(), 1u) << "a looping sound stays recorded until it is stopped";
    EXPECT_TRUE(manager->isPlaying(hum));
}

TEST_F(AudioManagerTest, ACallersOwnSourceIsRecordedAndSweptButNeverPooled) {
    AudioSource& own = ownSource();
    pop->play(&own);
    EXPECT_EQ(pop->source(), &own);
    EXPECT_TRUE(own.isPlaying());
    EXPECT_THAT(manager->playingAudioElements(), testing::ElementsAre(AudioElement(pop, own)));
    pop->play(&own);
    EXPECT_EQ(playing(), 1u) << "the same pair is recorded once";

    // Stopping through the asset silences the source but keeps the binding, while
    // manager->stop(pop) clears it. Callers that read source() after a stop depend on which of the
    // two was used.
    pop->stop();
    EXPECT_FALSE(own.isPlaying());
    EXPECT_EQ(pop->source(), &own) << "stopping by the pair keeps the binding";
    // The sweep removes the pair but must not push the caller's source onto the free stack, or a
    // later play could hand it to an unrelated sound.
    frames(1);
    EXPECT_EQ(playing(), 0u);
    EXPECT_EQ(available(), 0u);
    EXPECT_EQ(inUse(), 0u);

    pop->play(&own);
    untilSilent(own);
    frames(1);
    EXPECT_EQ(playing(), 0u);
    EXPECT_EQ(available(), 0u) << "an ended sound on a caller's source leaves the pool alone";

    // A destroyed source reads as gone: the asset is unbound, and its sound is swept.
    pop->play(&own);
    engine::destroyImmediate(own.gameObject());
    EXPECT_FALSE(pop->source());
    EXPECT_FALSE(manager->isPlaying(pop));
    // The asset is already unbound here, so this stop has nothing to act on. The recorded pair,
    // whose source is gone, is left for the sweep to drop.
    manager->stop(pop);
    frames(1);
    EXPECT_EQ(playing(), 0u);
}

TEST_F(AudioManagerTest, StopOfAnUnboundAssetOrAnUnrecordedPairDoesNothing) {
    // Drops the lines logged while the scene was built, so the final check covers just the calls
    // in this test.
    log.clear();
    manager->stop(pop);
    AudioSource& own = ownSource();
    own.setClip(clip("Other"));
    // Started directly on the source, so the manager has no record of it and stop(pop, own) must
    // leave it sounding.
    own.play();
    manager->stop(pop, own);
    EXPECT_TRUE(own.isPlaying()) << "the pair was never recorded";
    EXPECT_EQ(available(), 0u);
    EXPECT_THAT(log.texts(), testing::IsEmpty());
}

TEST_F(AudioManagerTest, Mode3DMakesThePooledSourceFullyPositional) {
    manager->play(pop, true);
    AudioSource* source = pop->source();
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
    manager->stop(pop);
    manager->play(pop);
    // The very same source comes back, so the blend of 0 shows that a play without the 3D flag
    // resets what the earlier one set.
    EXPECT_EQ(pop->source(), source);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 0.0f);
}

// ---------------------------------------------------------------- stopping everything

struct StopAllCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Takes the running test as an argument because the table is built before a fixture object
    // exists.
    std::function<void(AudioManagerTest&)> stopAll;
};

class AudioManagerStopAll : public AudioManagerTest, public testing::WithParamInterface<StopAllCase> {};

TEST_P(AudioManagerStopAll, StopsEveryRecordedSoundAtOnceAndReturnsThePooledSources) {
    AudioSource& own = ownSource();
    manager->play(pop);
    AudioSource* firstPop = pop->source();
    manager->play(pop);  // the asset is bound to the second source now
    manager->play(hum, true);
    // Lasts a full second, so its silence after the stop cannot come from the clip simply running
    // out.
    auto fizz = sound({clip("Fizz", 1.0)}, {}, "Fizz");
    fizz->play(&own);
    ASSERT_EQ(inUse(), 3u);

    GetParam().stopAll(*this);

    EXPECT_FALSE(firstPop->isPlaying()) << "a source given back is idle, even one its asset had left";
    // Walks the components on the parent rather than the assets' bindings, which would miss the
    // source pop was bound to first.
    for (const auto& s : parent->getComponents<AudioSource>()) EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(own.isPlaying());
    EXPECT_EQ(inUse(), 0u);
    EXPECT_EQ(available(), 3u);
    manager->setEnabled(true);  // the sweep runs in a live manager's frame
    frames(1);
    EXPECT_EQ(playing(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioManagerStopAll,
    testing::Values(StopAllCase{"stopAllAudio", [](AudioManagerTest& t) { t.manager->stopAllAudio(); }},
                    StopAllCase{"soundOff", [](AudioManagerTest& t) { t.manager->setIsSoundOn(false); }},
                    StopAllCase{"eventFalse",
                                [](AudioManagerTest& t) {
                                    // switchEvent is protected in the fixture and out of reach for
                                    // a lambda at namespace scope, so the event is built here. The
                                    // dispatcher is reachable because the base scene declares it
                                    // public.
                                    Tovik::Event<bool> e(Tovik::TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, false);
                                    t.dispatcher->dispatch(nullptr, e);
                                }},
                    StopAllCase{"disabled", [](AudioManagerTest& t) { t.manager->setEnabled(false); }}),
    [](const testing::TestParamInfo<StopAllCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the switch

TEST_F(AudioManagerTest, WithSoundOffPlayingIsANoOpAndSwitchingBackOnRestartsNothing) {
    manager->play(hum);
    AudioSource* humSource = hum->source();
    switchEvent(false);
    EXPECT_FALSE(manager->isSoundOn());
    EXPECT_FALSE(humSource->isPlaying());

    // Taken after hum's source has been given back, as the baseline: a play refused with the sound
    // off must neither take a source from the stack nor add one.
    const std::size_t stack = available();
    manager->play(pop);
    manager->play(pop, ownSource());
    EXPECT_FALSE(pop->source());
    EXPECT_FALSE(manager->isPlaying(pop));
    EXPECT_EQ(available(), stack);
    EXPECT_EQ(inUse(), 0u);
    frames(1);
    EXPECT_EQ(playing(), 0u);

    switchEvent(true);
    EXPECT_TRUE(manager->isSoundOn());
    frames(1);
    EXPECT_FALSE(humSource->isPlaying()) << "switching on resumes nothing";
    manager->play(pop);
    EXPECT_TRUE(manager->isPlaying(pop));
}

TEST_F(AudioManagerTest, ADisabledManagerNoLongerHearsTheSwitch) {
    manager->setEnabled(false);
    switchEvent(false);
    EXPECT_TRUE(manager->isSoundOn());
    manager->setEnabled(true);
    // The same event that went unheard while the manager was disabled now takes effect, so
    // enabling it has to subscribe it again.
    switchEvent(false);
    EXPECT_FALSE(manager->isSoundOn());
}

TEST_F(AudioManagerTest, ElementsCompareByAssetAndSourceAndPrintBoth) {
    AudioSource& a = ownSource("A");
    AudioSource& b = ownSource("B");
    EXPECT_EQ(AudioElement(pop, a), AudioElement(pop, a));
    EXPECT_NE(AudioElement(pop, a), AudioElement(pop, b));
    EXPECT_NE(AudioElement(pop, a), AudioElement(hum, a));
    EXPECT_TRUE(AudioElement().empty());
    pop->play(&a);
    EXPECT_EQ(manager->bringAudioElement(pop, a), AudioElement(pop, a));
    EXPECT_TRUE(manager->bringAudioElement(pop, b).empty());
    // The part after AudioSource is not the object's name: a sits on an object called "A" yet
    // prints 'Pop' after playing pop, and b, which has played nothing, prints an empty name.
    EXPECT_EQ(AudioElement(pop, a).toString(), "AudioSO: 'Pop', AudioSource: 'Pop'");
    EXPECT_EQ(AudioElement(hum, b).toString(), "AudioSO: 'Hum', AudioSource: ''");
}

}  // namespace
