// The game's player as content builds it: a scene with the dispatcher, the audio manager over a mixer
// asset and an audio parent, and an AudioPlayer whose rows name sound assets that name the game's sounds.
#include "game/audio/AudioPlayer.h"

#include "game/app/GameContent.h"

#include "framework/audio/AudioManager.h"
#include "framework/audio/BasicAudioSO.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::LogLevel;

// Its assets and scene are JSON strings loaded under made-up paths, which the scene's fields then
// use to refer to the assets. Only the sound file itself comes from the shipped content.
class AudioPlayerTest : public testing_support::WorldTest {
protected:
    AudioPlayerTest() : content(BORDERLINE_CONTENT_DIR) {
        // The game's types are registered before any JSON that names them is loaded.
        registerGameTypes();
        content.loadText("data/audio/TestMixer.json", R"({ "kind": "asset", "type": "AudioMixer", "fields": {
            "_groups": [ { "name": "Master" } ], "_exposedParameters": [ { "name": "MasterVolume", "group": "Master" } ] } })");
        content.loadText("data/audio/TestPress.json", R"({ "kind": "asset", "type": "BasicAudioSO", "fields": {
            "_clips": [ "Resources/Sounds/ButtonPress.wav" ] } })");
    }

    // `rows` is pasted in as the JSON value of _audioList, so it must be a whole array: "[]"
    // builds a player that knows no sounds.
    void loadScene(const std::string& rows) {
        auto loaded = content.loadText("scenes/AudioTest.json", R"({ "kind": "scene", "objects": [
            { "name": "Events", "components": [ { "type": "Dispatcher" } ] },
            { "name": "Speakers" },
            { "name": "Audio", "components": [ { "type": "AudioManager", "fields": {
                "_mixer": "data/audio/TestMixer.json", "_audioParent": "Speakers" } } ] },
            { "name": "Sfx", "components": [ { "type": "AudioPlayer", "fields": { "_audioList": )" +
                                                                         rows + R"( } } ] } ] })");
        world->setBuildList({*loaded.scene});
        world->loadScene(0);
    }

    engine::content::ContentLoader content;
};

TEST_F(AudioPlayerTest, ContentBuildsAPlayerWhoseRowsPlayTheGamesSounds) {
    // The number 0 in the row is the value of AudioFX::NoSound, the effect used in the checks
    // below.
    loadScene(R"([ { "soundFX": 0, "audio": "data/audio/TestPress.json" } ])");
    ASSERT_TRUE(AudioPlayer::instance());
    auto press = content.loadAsset<Tovik::BasicAudioSO>("data/audio/TestPress.json");
    // Compares pointers: the row and this lookup by path must share one asset object, which lets
    // the test read the playing source from `press`.
    EXPECT_EQ(AudioPlayer::BringAuidoSO(AudioFX::NoSound), press);

    AudioPlayer::PlaySFX(AudioFX::NoSound);
    EXPECT_TRUE(AudioPlayer::IsPlaying(AudioFX::NoSound));
    ASSERT_TRUE(press->source());
    // The source sits on the object that _audioParent names, not on the manager's own.
    EXPECT_EQ(press->source()->gameObject().name(), "Speakers");
    EXPECT_EQ(press->source()->clip(), content.loadAsset<engine::AudioClip>("Resources/Sounds/ButtonPress.wav"));
    AudioPlayer::PlaySFX(AudioFX::NoSound, false, true);
    // Still one source in use after a second play with these flags.
    EXPECT_EQ(Tovik::AudioManager::instance()->inUseAudioSources().size(), 1u);
    AudioPlayer::StopSFX(AudioFX::NoSound);
    EXPECT_FALSE(AudioPlayer::IsPlaying(AudioFX::NoSound));
}

TEST_F(AudioPlayerTest, AMissingRowIsLoggedWithTheEffectsName) {
    loadScene("[]");
    // Drops the lines logged while loading, because the next check compares the whole log.
    log.clear();
    AudioPlayer::PlaySFX(AudioFX::NoSound);
    EXPECT_THAT(log.lines(), testing::ElementsAre(engine::LogLine{LogLevel::Warning, "[AudioPlayer::playerSFX] Could not found SFX: 'NoSound'"}));
    // Asking about an effect without a row answers false.
    EXPECT_FALSE(AudioPlayer::IsPlaying(AudioFX::NoSound));
}

}  // namespace
