// Audio in content: a scene's source names its clip by content path (a sound file, made by the file
// loaders) and its mixer, a data asset, by path and group; it plays on awake through that group.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLoader.h"
#include "engine/types/RegisterAudioTypes.h"

#include "tests/engine/audio/AudioTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AudioContentTest : public audio_test::AudioWorldTest {
protected:
    // The JSON names its types as text, such as "AudioSource" and "AudioMixer", so they have to be
    // registered before a test loads content.
    AudioContentTest() { engine::registerAudioTypes(); }
    audio_test::SoundFolder files;
};

TEST_F(AudioContentTest, ASceneSourcePlaysItsClipThroughItsMixerGroup) {
    files.sine("Resources/Audio/Pop.wav", {0.5});
    // Master gives no volume and counts as 0 dB, so the SFX group's gain comes from its own -6 dB
    // alone.
    files.text("Resources/Audio/Main.json", R"({
        "kind": "asset", "type": "AudioMixer",
        "fields": {
            "_groups": [ { "name": "Master" }, { "name": "SFX", "parent": "Master", "volume": -6 } ],
            "_exposedParameters": [ { "name": "SfxVolume", "group": "SFX" } ] } })");
    files.text("scenes/Room.json", R"({
        "kind": "scene",
        "objects": [
            { "name": "Speaker", "transform": { "position": [3, 0, 0] },
              "components": [ { "type": "AudioSource", "fields": {
                  "_clip": "Resources/Audio/Pop.wav", "_volume": 0.5, "_spatialBlend": 1, "_loop": true,
                  "_mixer": "Resources/Audio/Main.json", "_outputGroup": "SFX" } } ] } ] })");
    engine::content::ContentLoader loader(files.root());
    // The scene becomes entry 0 of the build list, the index that loadScene is given next.
    world->setBuildList({loader.loadScene("scenes/Room.json")});
    world->loadScene(0);
    auto* s = engine::GameObject::find("Speaker")->getComponent<engine::AudioSource>();
    ASSERT_TRUE(s);
    // No frame has run and no field asked for playback, so the source started by default while the
    // scene loaded.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip(), loader.loadAsset<engine::AudioClip>("Resources/Audio/Pop.wav")) << "one clip per content path";
    // Half a second at 44100 samples a second.
    EXPECT_EQ(s->clip()->samples(), 22050);
    // The source's volume times the group's gain: -6 dB is a factor of about 0.501, so the voice
    // gets about 0.251.
    EXPECT_NEAR(paramsOf(*s).gain, 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_TRUE(paramsOf(*s).loop);
    EXPECT_TRUE(paramsOf(*s).spatial);
    EXPECT_EQ(paramsOf(*s).position, glm::vec3(3, 0, 0));
    // The loader hands back the very mixer the source plays through, so the change reaches the
    // scene. At 0 dB the group's factor is 1, which leaves the source's own 0.5 after the next
    // frame.
    loader.loadAsset<engine::AudioMixer>("Resources/Audio/Main.json")->setFloat("SfxVolume", 0.0f);
    frames(1);
    EXPECT_NEAR(paramsOf(*s).gain, 0.5, 1e-6);
}

TEST_F(AudioContentTest, ABrokenMixerFailsOnFirstUseNamingTheFile) {
    files.text("Resources/Audio/Bad.json", R"({ "kind": "asset", "type": "AudioMixer",
        "fields": { "_groups": [ { "name": "Master" }, { "name": "SFX", "parent": "Mastr" } ] } })");
    engine::content::ContentLoader loader(files.root());
    // Loading succeeds even though the parent is misspelled. The tree is checked at the first
    // lookup, so the throw is expected inside the try block and not here.
    auto mixer = loader.loadAsset<engine::AudioMixer>("Resources/Audio/Bad.json");
    try {
        mixer->findMatchingGroups("SFX");
        FAIL() << "a mixer with an unknown parent was used";
    } catch (const std::runtime_error& e) {
        // The message carries the asset's path as well as its name, so an author can find the file
        // to correct.
        EXPECT_STREQ(e.what(), "[AudioMixer::build] Mixer 'Bad' (Resources/Audio/Bad.json): group 'SFX' names parent 'Mastr', which is not "
                               "one of its groups (Master, SFX).");
    }
}

}  // namespace
