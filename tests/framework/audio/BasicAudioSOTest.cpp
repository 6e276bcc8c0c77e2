/*
 * Pins down how a sound asset configures a source when it is played: which clip comes next and
 * what pitch, volume and loop flag the source gets. Assets are built in code with fields set by
 * name, then played through the manager, on a caller's source, or with the test operations that go
 * past the manager. Sequence positions are kept in the asset, so the order of plays within a test
 * decides the expected values. Random choices are seeded to make runs repeatable. The last tests
 * cover missing clips and sources, misuse that throws, and loading an asset from content text.
 */
#include "framework/audio/BasicAudioSO.h"

#include "framework/audio/AudioManager.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "tests/framework/audio/AudioSceneTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using audio_scene::Clips;
using audio_scene::clip;
using audio_scene::sound;
using engine::AudioSource;
using engine::LogLevel;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Json = nlohmann::ordered_json;

class BasicAudioSOTest : public audio_scene::AudioSceneTest {
protected:
    Clips abc = {clip("A"), clip("B"), clip("C")};

    // The placeholder avoids dereferencing a missing clip and makes a failed comparison readable.
    static std::string clipOn(const AudioSource& s) { return s.clip() ? s.clip()->name() : "<none>"; }
};

// ---------------------------------------------------------------- clips

TEST_F(BasicAudioSOTest, SequentialClipsRunInOrderAcrossAllCallersUntilReset) {
    auto asset = sound(abc);
    AudioSource& own = ownSource();
    // The five plays go through the manager, the asset and testPlay, on pooled and caller's
    // sources, yet advance one shared position: A, B, C, then round to A and B.
    std::vector<std::string> heard;
    manager->play(asset);
    heard.push_back(clipOn(*asset->source()));
    asset->play(&own);
    heard.push_back(clipOn(own));
    asset->testPlay(&own);
    heard.push_back(clipOn(own));
    manager->play(asset, true);
    heard.push_back(clipOn(*asset->source()));
    manager->play(asset);
    heard.push_back(clipOn(*asset->source()));
    EXPECT_THAT(heard, ElementsAre("A", "B", "C", "A", "B"));

    // The next clip would have been C, so hearing A afterwards proves that the reset took effect.
    asset->resetIndexes();
    EXPECT_EQ(asset->clipPlayIndex(), 0);
    manager->play(asset);
    EXPECT_EQ(clipOn(*asset->source()), "A");
}

TEST_F(BasicAudioSOTest, SequentialBatchAlternatesBetweenItsClipsAndRecordsNothing) {
    auto asset = sound(abc);
    // With two batch clips, the four plays below go through X and Y twice while the three main
    // clips stay untouched.
    engine::content::FieldIndexer(*asset).set("_batch", Clips{clip("X"), clip("Y")});
    AudioSource& own = ownSource();
    std::vector<std::string> heard;
    for (int i = 0; i < 4; ++i) {
        asset->testBatch(&own);
        EXPECT_TRUE(own.isPlaying());
        heard.push_back(clipOn(own));
    }
    EXPECT_THAT(heard, ElementsAre("X", "Y", "X", "Y"));
    EXPECT_EQ(asset->clipPlayIndex(), 0) << "the main sequence is its own";
    EXPECT_FALSE(asset->source()) << "batch play binds nothing";
    EXPECT_EQ(playing(), 0u);
    asset->resetIndexes();
    asset->testBatch(&own);
    EXPECT_EQ(clipOn(own), "X");
}

TEST_F(BasicAudioSOTest, RandomClipsComeFromTheListAndLeaveTheSequenceAlone) {
    // A fixed seed makes the 60 draws the same on each run. If three clips are drawn evenly, a
    // given one is missing from all 60 with a chance of (2/3)^60, about 3 in 100 billion.
    engine::Random::setSeed(7);
    auto asset = sound(abc, {{"_randomClipPlay", true}});
    AudioSource& own = ownSource();
    std::vector<std::string> heard;
    for (int i = 0; i < 60; ++i) {
        asset->testPlay(&own);
        heard.push_back(clipOn(own));
    }
    EXPECT_THAT(heard, testing::Each(testing::AnyOf("A", "B", "C")));
    for (const char* name : {"A", "B", "C"}) EXPECT_THAT(heard, testing::Contains(name)) << "every clip comes up in 60 draws";
    EXPECT_EQ(asset->clipPlayIndex(), 0);
}

// ---------------------------------------------------------------- pitch, volume, loop

struct PitchCase {
    const char* name;
    // Laid over the asset's defaults by field name, so a case lists just the fields it changes.
    Json fields;
    int plays;
    std::vector<float> expected;  // empty: only the range and the step are checked
    // Both bounds are inclusive and are checked in all cases, also when exact values are listed.
    float low, high;
    // The asset's step counter after the last play. It wraps with the step count: 11 plays over 10
    // steps leave 1, and so do 5 plays over 4 steps.
    int stepAfter;
};

// GoogleTest finds this through the argument's type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class BasicAudioSOPitch : public BasicAudioSOTest, public testing::WithParamInterface<PitchCase> {};

TEST_P(BasicAudioSOPitch, PlaysUseThePitchRule) {
    const PitchCase& c = GetParam();
    engine::Random::setSeed(11);
    auto asset = sound(abc, c.fields);
    AudioSource& own = ownSource();
    own.setPitch(3.0f);  // left over from an earlier use
    std::vector<float> pitches;
    for (int i = 0; i < c.plays; ++i) {
        manager->play(asset, own);
        pitches.push_back(own.pitch());
    }
    if (!c.expected.empty()) {
        ASSERT_EQ(pitches.size(), c.expected.size());
        // The steps are computed in floating point, so values such as 1.3 are compared with a
        // small tolerance.
        for (std::size_t i = 0; i < pitches.size(); ++i) EXPECT_NEAR(pitches[i], c.expected[i], 1e-5f) << "play " << i;
    }
    for (float p : pitches) {
        EXPECT_GE(p, c.low);
        EXPECT_LE(p, c.high);
    }
    EXPECT_EQ(asset->pitchStep(), c.stepAfter);
}

// A step is the width of the range divided by the step count. With four steps from 0.8 to 1.2 it
// is 0.4 / 4 = 0.1, so the plays give 0.8, 0.9, 1.0 and 1.1 and then 0.8 again; 1.2 is never
// reached, hence the upper bound of 1.1. The case without a step count relies on the default of
// 10.
INSTANTIATE_TEST_SUITE_P(
    Rules, BasicAudioSOPitch,
    testing::Values(
        PitchCase{"DefaultsStayAtOne", {}, 3, {1.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 0},
        PitchCase{"UsePitchOffTakesTheLowerEnd", {{"_pitch", {{"minValue", 0.5f}, {"maxValue", 2.0f}}}}, 3, {0.5f, 0.5f, 0.5f}, 0.5f, 0.5f, 0},
        // Ten steps from a towards b, never b itself, then a again.
        PitchCase{"SteppedWalksTheRangeAndWraps",
                  {{"_usePitch", true}, {"_pitch", {{"minValue", 1.0f}, {"maxValue", 2.0f}}}},
                  11,
                  {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 1.0f},
                  1.0f,
                  1.9f,
                  1},
        PitchCase{"SteppedWithFourSteps",
                  {{"_usePitch", true}, {"_pitchStepCount", 4}, {"_pitch", {{"minValue", 0.8f}, {"maxValue", 1.2f}}}},
                  5,
                  {0.8f, 0.9f, 1.0f, 1.1f, 0.8f},
                  0.8f,
                  1.1f,
                  1},
        PitchCase{"RandomStaysInRangeAndTheStepStandsStill",
                  {{"_usePitch", true}, {"_randomPitch", true}, {"_pitch", {{"minValue", 0.9f}, {"maxValue", 1.1f}}}},
                  40,
                  {},
                  0.9f,
                  1.1f,
                  0}),
    [](const testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

TEST_F(BasicAudioSOTest, RandomPitchIsNotFixed) {
    engine::Random::setSeed(3);
    auto asset = sound(abc, {{"_usePitch", true}, {"_randomPitch", true}, {"_pitch", {{"minValue", 0.5f}, {"maxValue", 1.5f}}}});
    AudioSource& own = ownSource();
    std::vector<float> pitches;
    for (int i = 0; i < 10; ++i) {
        asset->testPlay(&own);
        pitches.push_back(own.pitch());
    }
    std::sort(pitches.begin(), pitches.end());
    // After sorting, this is the largest minus the smallest of the ten pitches; a pitch that was
    // stuck would give 0.
    EXPECT_GT(pitches.back() - pitches.front(), 0.1f);
}

TEST_F(BasicAudioSOTest, ThePitchSetterFixesThePitchWhateverUsePitchSays) {
    auto asset = sound(abc, {{"_usePitch", true}, {"_pitch", {{"minValue", 1.0f}, {"maxValue", 2.0f}}}});
    EXPECT_FLOAT_EQ(asset->pitch(), 1.0f) << "unbound: the lower end";
    asset->setPitch(1.5f);
    AudioSource& own = ownSource();
    // With the original range, three stepped plays would have given 1.0, 1.1 and 1.2. The setter
    // has to override that, so all three give 1.5.
    for (int i = 0; i < 3; ++i) {
        asset->play(&own);
        EXPECT_FLOAT_EQ(own.pitch(), 1.5f);
    }
    asset->setPitch(0.75f);
    EXPECT_FLOAT_EQ(own.pitch(), 0.75f) << "the bound source follows at once";
    own.setPitch(2.0f);
    // Reading the asset's pitch also writes to the bound source. This line must come before the
    // next one, which would otherwise still see the 2.0 set by hand.
    EXPECT_FLOAT_EQ(asset->pitch(), 0.75f);
    EXPECT_FLOAT_EQ(own.pitch(), 0.75f) << "reading puts the bound source back on the lower end";
}

TEST_F(BasicAudioSOTest, VolumeComesFromItsRangeAndTheLoopFlagFromTheAsset) {
    engine::Random::setSeed(5);
    AudioSource& own = ownSource();
    auto plain = sound(abc);
    // An odd volume left on the source, so the 1.0 below must have been written by the play.
    own.setVolume(0.3f);
    plain->testPlay(&own);
    EXPECT_FLOAT_EQ(own.volume(), 1.0f) << "the default range (1, 1)";
    EXPECT_FALSE(own.loop());

    auto soft = sound(abc, {{"_loop", true}, {"_volume", {{"minValue", 0.2f}, {"maxValue", 0.4f}}}});
    std::vector<float> volumes;
    for (int i = 0; i < 30; ++i) {
        soft->testPlay(&own);
        volumes.push_back(own.volume());
    }
    // The same source was not looping after the previous asset, so the flag is taken from
    // whichever asset plays on it.
    EXPECT_TRUE(own.loop());
    EXPECT_THAT(volumes, testing::Each(testing::AllOf(testing::Ge(0.2f), testing::Le(0.4f))));
    std::sort(volumes.begin(), volumes.end());
    EXPECT_GT(volumes.back() - volumes.front(), 0.05f);

    // Batch play takes its own volume range and leaves loop and pitch as the source has them.
    auto batch = sound(abc, {{"_batchVolume", {{"minValue", 0.6f}, {"maxValue", 0.6f}}}, {"_pitch", {{"minValue", 0.5f}, {"maxValue", 0.5f}}}});
    engine::content::FieldIndexer(*batch).set("_batch", Clips{clip("X")});
    // Differs from the asset's own pitch of 0.5, so a batch play that applied the pitch would be
    // noticed. The loop flag still set from the looping asset above serves the same purpose.
    own.setPitch(1.25f);
    batch->testBatch(&own);
    EXPECT_FLOAT_EQ(own.volume(), 0.6f);
    EXPECT_TRUE(own.loop());
    EXPECT_FLOAT_EQ(own.pitch(), 1.25f);
}

// ---------------------------------------------------------------- missing pieces

TEST_F(BasicAudioSOTest, MissingClipsAndSourcesAreReportedAndStartNothing) {
    AudioSource& own = ownSource();

    auto empty = sound({});
    log.clear();
    manager->play(empty);
    // The manager takes and binds a pooled source before the asset finds that it has no clip, so a
    // failed play still occupies a source until the next sweep.
    AudioSource* pooled = empty->source();
    ASSERT_TRUE(pooled);
    EXPECT_FALSE(pooled->isPlaying());
    EXPECT_THAT(log.lines(), ElementsAre(engine::LogLine{LogLevel::Error, "[BasicAudioSO::play(AudioSource)] No audio clip available."}));
    frames(1);
    EXPECT_EQ(available(), 1u) << "the silent pooled source is taken back by the sweep";

    // A list holding one null entry is not the same as an empty list: it is reported as
    // information, not as an error.
    auto gap = sound({nullptr});
    log.clear();
    gap->testPlay(&own);
    EXPECT_THAT(log.lines(), ElementsAre(engine::LogLine{LogLevel::Info, "[BasicAudioSO::play(AudioSource)] Clip is null!"}));
    EXPECT_FALSE(own.isPlaying());

    auto fine = sound(abc);
    log.clear();
    // The two entry points report a null source differently: play logs an error, and testPlay logs
    // information with another text. Neither reaches the manager's list.
    fine->play(nullptr);
    fine->testPlay(nullptr);
    EXPECT_THAT(log.lines(), ElementsAre(engine::LogLine{LogLevel::Error, "[BasicAudioSO::play] Source is null!"},
                                         engine::LogLine{LogLevel::Info, "[BasicAudioSO::play(AudioSource)] AudioSource is null!"}));
    EXPECT_EQ(playing(), 0u);
}

TEST_F(BasicAudioSOTest, BatchWithoutBatchClipsWarnsAndPlaysTheMainWayThroughTheManager) {
    auto asset = sound(abc);
    AudioSource& own = ownSource();
    log.clear();
    asset->testBatch(&own);
    EXPECT_THAT(log.lines(), ElementsAre(engine::LogLine{LogLevel::Warning,
                                                         "[BasicAudioSO::play(AudioSource)] No batch audio clip available. Fallback to play method."}));
    EXPECT_EQ(clipOn(own), "A");
    EXPECT_EQ(asset->source(), &own);
    // The fallback leaves a recorded pair and a binding, which an ordinary batch play does not, so
    // it must take the managed route.
    EXPECT_THAT(manager->playingAudioElements(), ElementsAre(Tovik::AudioElement(asset, own)));
}

TEST_F(BasicAudioSOTest, TestOperationsBypassTheManagerAndItsSwitch) {
    auto asset = sound(abc);
    AudioSource& own = ownSource();
    // The switch silences play on the asset but not testPlay, which starts the source without
    // asking the manager.
    manager->setIsSoundOn(false);
    asset->play(&own);
    EXPECT_FALSE(own.isPlaying());
    asset->testPlay(&own);
    EXPECT_TRUE(own.isPlaying());
    EXPECT_EQ(asset->source(), &own);
    EXPECT_EQ(playing(), 0u);
    // testStop is given no source; the binding that testPlay made is what leads it to this one.
    asset->testStop();
    EXPECT_FALSE(own.isPlaying());
}

TEST_F(BasicAudioSOTest, MistakesInTheAssetOrItsUseThrow) {
    auto stepless = sound(abc, {{"_usePitch", true}, {"_pitchStepCount", 0}}, "Stepless");
    AudioSource& own = ownSource();
    try {
        // A step count of zero has to be refused before the range is divided by it, and the
        // message names the asset and the field to correct.
        stepless->testPlay(&own);
        ADD_FAILURE() << "stepped pitch with no steps";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[BasicAudioSO::play(AudioSource)] 'Stepless': _pitchStepCount is 0; stepped pitch needs at least 1 step.");
    }

    Tovik::BasicAudioSO loose;  // not shared: the manager could not keep it
    engine::content::FieldIndexer(loose).set("_clips", abc);
    loose.setName("Loose");
    EXPECT_THROW(loose.play(&own), std::logic_error);

    // Destroyed only now, so that the throw above comes from the asset not being shared and not
    // from a missing manager.
    engine::destroyImmediate(manager->gameObject());
    auto asset = sound(abc, {}, "Orphan");
    try {
        asset->play(&own);
        ADD_FAILURE() << "played without a manager";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[BasicAudioSO::play] No AudioManager in the loaded scenes to play 'Orphan'; put one in the scene (with its "
                               "mixer and audio parent) before playing sounds.");
    }
    // Needs no manager, and it binds the source that the following stop has to find.
    asset->testPlay(&own);
    asset->stop();  // no manager: the bound source is still stopped
    EXPECT_FALSE(own.isPlaying());
}

// ---------------------------------------------------------------- content

TEST_F(BasicAudioSOTest, ContentNamesClipsBySoundFilePath) {
    engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
    auto loaded = content.loadText("data/audio/Throw.json", R"({
        "kind": "asset", "type": "BasicAudioSO",
        "fields": {
            "_clips": ["Resources/Sounds/Throw_1.wav", "Resources/Sounds/Throw_2.wav"],
            "_batch": ["Resources/Sounds/Landing_1.wav"],
            "_requiredCountForBatch": 4,
            "_volume": { "minValue": 0.5, "maxValue": 0.5 },
            "_loop": true } })");
    auto asset = std::dynamic_pointer_cast<Tovik::BasicAudioSO>(loaded.asset);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->requiredCountForBatch(), 4);
    EXPECT_TRUE(asset->isLooped());
    AudioSource& own = ownSource();
    asset->play(&own);
    ASSERT_TRUE(own.clip());
    // Compares pointers, not contents: loading the same path again has to return the same clip
    // object. It also confirms that the first play uses the first listed clip.
    EXPECT_EQ(own.clip(), content.loadAsset<engine::AudioClip>("Resources/Sounds/Throw_1.wav"));
    EXPECT_GT(own.clip()->length(), 0.0);
    EXPECT_FLOAT_EQ(own.volume(), 0.5f);
    EXPECT_TRUE(own.isPlaying());

    // Content files refer to fields by these names, so renaming one breaks existing data. The
    // vectors are compared element by element, which makes the order part of the check too.
    EXPECT_EQ(engine::content::FieldIndexer(*asset).names(),
              (std::vector<std::string_view>{"_clips", "_batch", "_requiredCountForBatch", "_volume", "_batchVolume", "_pitch", "_pitchStepCount",
                                             "_randomClipPlay", "_randomPitch", "_usePitch", "_loop"}));
}

}  // namespace
