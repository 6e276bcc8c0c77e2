// Mixers: a group's gain is the product of its chain to the root; exposed parameters set a group's
// volume in dB; groups are found by path; a badly authored tree is refused with the reason.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::AudioMixerGroupSettings;
using engine::AudioMixerParameter;

// Stingers lies two levels deep, under Music, and its +6 dB cancels Music's -6 dB. Musical begins
// with the letters of Music but sits under SFX, so a lookup that matched bare prefixes would be
// caught.
std::shared_ptr<AudioMixer> mainMixer() {
    return AudioMixer::create("Main",
                              {{"Master", "", 0.0f}, {"Music", "Master", -6.0f}, {"SFX", "Master", -20.0f}, {"Stingers", "Music", 6.0f},
                               {"Musical", "SFX", 0.0f}},
                              {{"MasterVolume", "Master"}, {"MusicVolume", "Music"}, {"SfxVolume", "SFX"}});
}

// Parents come first in a lookup, so the front entry is the named group itself and not one of its
// children. Throwing on an empty result keeps front() from being called on an empty list.
float gainOf(const AudioMixer& mixer, const std::string& path) {
    auto found = mixer.findMatchingGroups(path);
    if (found.empty()) throw std::logic_error("no group " + path);
    return found.front()->gain();
}

// Converts decibels to a linear factor: 20 dB is 10, 0 dB is 1 and -20 dB is 0.1. Adding decibels
// multiplies factors, which is why the tables can write a chain as a sum such as db(10 - 12 + 6).
double db(double decibels) { return std::pow(10.0, decibels / 20.0); }

TEST(AudioMixerTest, AGroupsGainIsTheProductOfItsChainAndParametersSetDecibels) {
    auto mixer = mainMixer();
    struct Step {
        const char* parameter;  // null: the authored mixer
        float decibels;
        double master, music, sfx, stingers;
    } steps[] = {
        {nullptr, 0, 1.0, db(-6), db(-20), db(-6 + 6)},
        {"MasterVolume", 10, db(10), db(10 - 6), db(10 - 20), db(10)},
        {"MusicVolume", -12, db(10), db(10 - 12), db(10 - 20), db(10 - 12 + 6)},
        {"MasterVolume", -80, 0.0, 0.0, 0.0, 0.0},       // -80 dB is silence, and silences the tree below it
        {"MasterVolume", -200, 0.0, 0.0, 0.0, 0.0},      // clamped to -80
        {"MasterVolume", 45, db(20), db(20 - 12), db(20 - 20), db(20 - 12 + 6)},  // clamped to +20
    };
    // The steps share one mixer, so each row builds on those before it. The Music row still has
    // Master at 10 dB, and the last row still has Music at -12 dB.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.parameter ? std::string(s.parameter) + " " + std::to_string(s.decibels) : "authored");
        if (s.parameter) mixer->setFloat(s.parameter, s.decibels);
        EXPECT_NEAR(gainOf(*mixer, "Master"), s.master, 1e-5);
        EXPECT_NEAR(gainOf(*mixer, "Music"), s.music, 1e-5);
        EXPECT_NEAR(gainOf(*mixer, "SFX"), s.sfx, 1e-5);
        EXPECT_NEAR(gainOf(*mixer, "Stingers"), s.stingers, 1e-5);
    }
    // The clamped value is what reads back: 45 was set and 20 is held.
    EXPECT_EQ(mixer->getFloat("MasterVolume"), 20.0f);
    EXPECT_EQ(mixer->getFloat("MusicVolume"), -12.0f);
    // Clearing drops the set value and returns the group to its authored volume. Master is then 0
    // dB again, and Stingers comes to 0 - 6 + 6 = 0 dB, a gain of 1.
    mixer->clearFloat("MasterVolume");
    mixer->clearFloat("MusicVolume");
    EXPECT_EQ(mixer->getFloat("MasterVolume"), 0.0f);
    EXPECT_NEAR(gainOf(*mixer, "Stingers"), 1.0, 1e-6);
}

TEST(AudioMixerTest, GroupsAreFoundByPathAtNameBoundariesParentsFirst) {
    auto mixer = mainMixer();
    auto paths = [&](const std::string& search) {
        std::vector<std::string> out;
        for (const auto& g : mixer->findMatchingGroups(search)) out.push_back(g->path());
        return out;
    };
    using V = std::vector<std::string>;
    // The order is depth first: Stingers follows its parent Music before the next branch, SFX,
    // begins.
    EXPECT_EQ(paths("Master"), (V{"Master", "Master/Music", "Master/Music/Stingers", "Master/SFX", "Master/SFX/Musical"}));
    EXPECT_EQ(paths("Music"), (V{"Master/Music", "Master/Music/Stingers"}));
    EXPECT_EQ(paths("Master/Music"), (V{"Master/Music", "Master/Music/Stingers"}));
    EXPECT_EQ(paths("Stingers"), (V{"Master/Music/Stingers"}));
    // "Musi" starts both Music and Musical but is the full name of neither, so it finds nothing.
    EXPECT_EQ(paths("Musi"), V{});
    // Both names exist, but the search must follow the path from parent to child.
    EXPECT_EQ(paths("Music/Master"), V{});
}

TEST(AudioMixerTest, BadTreesAndUnknownParametersSayWhatToFix) {
    auto errorOf = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    };
    struct Case {
        std::vector<AudioMixerGroupSettings> groups;
        std::vector<AudioMixerParameter> parameters;
        std::string message;
    } cases[] = {
        {{}, {}, "[AudioMixer::build] Mixer 'Bad': it has no groups; add at least a root group (one without a \"parent\") to \"_groups\"."},
        {{{"Master", "", 0}, {"Music", "Mastr", 0}}, {},
         "[AudioMixer::build] Mixer 'Bad': group 'Music' names parent 'Mastr', which is not one of its groups (Master, Music)."},
        {{{"Master", "", 0}, {"Master", "", 0}}, {}, "[AudioMixer::build] Mixer 'Bad': two groups are named 'Master'; group names must be unique."},
        {{{"Master", "", 0}, {"A", "B", 0}, {"B", "A", 0}}, {},
         "[AudioMixer::build] Mixer 'Bad': group 'A' is its own ancestor (the parents form a cycle); one group must be a root."},
        {{{"Master", "", 0}}, {{"Volume", "Music"}},
         "[AudioMixer::build] Mixer 'Bad': exposed parameter 'Volume' names group 'Music', which is not one of its groups (Master)."},
        {{{"Mas/ter", "", 0}}, {}, "[AudioMixer::build] Mixer 'Bad': group 'Mas/ter': a name may not hold '/', which joins a group's path."},
    };
    // create() checks the tree at once, so the error comes from this call and no lookup is needed
    // to bring it out.
    for (const Case& c : cases) EXPECT_EQ(errorOf([&] { AudioMixer::create("Bad", c.groups, c.parameters); }), c.message);
    EXPECT_EQ(errorOf([] { mainMixer()->setFloat("Volume", 0.0f); }),
              "[AudioMixer::setFloat] Mixer 'Main' exposes no parameter 'Volume' (it exposes: MasterVolume, MusicVolume, SfxVolume); add it to "
              "\"_exposedParameters\".");
}

class AudioMixerSourceTest : public audio_test::AudioWorldTest {};

TEST_F(AudioMixerSourceTest, AVoiceSoundsAtItsVolumeTimesItsGroupAndFollowsParameterChanges) {
    auto mixer = mainMixer();
    engine::AudioSource& s = source(clip(10.0));
    s.setVolume(0.5f);
    // Searching for "Music" also returns Stingers; index 0 is Music itself because parents come
    // first.
    s.setOutputAudioMixerGroup(mixer->findMatchingGroups("Music")[0]);
    s.play();
    // Starts a second voice beside the looping-free main one, with a scale of 0.5 on top of the
    // source's volume.
    s.playOneShot(s.clip(), 0.5f);
    EXPECT_NEAR(paramsOf(s).gain, 0.5 * db(-6), 1e-6);
    mixer->setFloat("MasterVolume", -10.0f);
    // The voice's gain is read again after a frame has run. Master's -10 dB and Music's -6 dB add
    // up to -16 dB, so the main voice drops from about 0.251 to about 0.079.
    frames(1);
    EXPECT_NEAR(paramsOf(s).gain, 0.5 * db(-16), 1e-6);
    int oneShots = 0;
    // The one-shot's voice number is not at hand, so the first 32 numbers are tried. Numbers
    // without parameters are skipped, as is the source's main voice, which leaves the one-shot.
    for (engine::audio::Voice v = 1; v <= 32; ++v)
        if (const auto* p = backend().params(v); p && v != audio().backendVoiceOf(s)) {
            ++oneShots;
            // 0.25 is the source's volume of 0.5 times the one-shot's scale of 0.5.
            EXPECT_NEAR(p->gain, 0.25 * db(-16), 1e-6) << "a one-shot's scale comes on top";
        }
    // Without this count the loop could find no one-shot at all and the gain check inside it would
    // never run.
    EXPECT_EQ(oneShots, 1);
}

}  // namespace
