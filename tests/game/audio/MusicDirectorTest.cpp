// The director on its own: a scene with the dispatcher (the fades' traces run there) and tracks over
// clips made in code, long enough that only the director ends them.
#include "game/audio/MusicDirector.h"

#include "game/app/GameContent.h"

#include "framework/audio/MusicSO.h"
#include "framework/core/Dispatcher.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/FieldIndexer.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Below 1 on purpose: a fade that ran up to full volume and ignored the track's own setting would
// fail the comparisons with this value.
constexpr float TRACK_VOLUME = 0.8f;

// Builds a track without an asset file, writing the fields by name as loaded content would. The
// 60000 samples far outlast the waits in these tests, so a track that stops or changes does so
// because of the director.
std::shared_ptr<Tovik::MusicSO> track(const std::string& name, bool loop = true) {
    auto made = std::make_shared<Tovik::MusicSO>();
    made->setName(name);
    engine::content::FieldIndexer indexer(*made);
    indexer.set("_music", engine::AudioClip::create(name, 1, 1000, std::vector<std::int16_t>(60000, 1000)));
    indexer.set("_loop", loop);
    indexer.set("_volume", TRACK_VOLUME);
    return made;
}

class MusicDirectorTest : public testing_support::WorldTest {
protected:
    // The dispatcher exists before the director, whose fades run on it. The director's object
    // stays inactive until the four tracks are set, so that its first frame already finds a map
    // theme to play.
    MusicDirectorTest() {
        registerGameTypes();
        map = track("Map");
        battle = track("Battle");
        victory = track("Victory", false);
        defeat = track("Defeat", false);
        engine::GameObject::create("Events").addComponent<Tovik::Dispatcher>();
        engine::GameObject& holder = engine::GameObject::create("Music");
        holder.setActive(false);  // settings first, as content does
        director = &holder.addComponent<MusicDirector>();
        engine::content::FieldIndexer indexer(*director);
        indexer.set("_mapTheme", map);
        indexer.set("_battleTheme", battle);
        indexer.set("_victorySting", victory);
        indexer.set("_defeatSting", defeat);
        holder.setActive(true);
        frames(1);  // start: the map theme
    }

    // The tests compare this pointer with the source's clip, which checks what is loaded for
    // playing and not just what the director reports.
    const std::shared_ptr<engine::AudioClip>& clipOf(const std::shared_ptr<Tovik::MusicSO>& music) const { return music->music(); }
    engine::AudioSource& source() const { return *director->source(); }

    std::shared_ptr<Tovik::MusicSO> map, battle, victory, defeat;
    MusicDirector* director = nullptr;
};

// One frame has run since the director was switched on, so the volume must still be under 0.8. The
// extra half second afterwards lets the fade finish with room to spare.
TEST_F(MusicDirectorTest, TheSceneOpensOnTheMapThemeFadingIn) {
    ASSERT_TRUE(director->source());
    EXPECT_EQ(director->playing(), map);
    EXPECT_EQ(source().clip(), clipOf(map));
    EXPECT_TRUE(source().isPlaying());
    EXPECT_LT(source().volume(), TRACK_VOLUME) << "it fades in";
    seconds(MusicDirector::FADE_SECONDS + 0.5);
    EXPECT_FLOAT_EQ(source().volume(), TRACK_VOLUME);
}

// Counted in fades from the request: at 0.5 the old clip is still loaded and already quieter, at
// 1.5 the change is past and the new clip plays.
TEST_F(MusicDirectorTest, AChangeFadesTheTrackOutBeforeTheNextOneStarts) {
    seconds(MusicDirector::FADE_SECONDS + 0.5);
    director->play(MusicDirector::Track::Battle);
    seconds(MusicDirector::FADE_SECONDS / 2);
    EXPECT_EQ(source().clip(), clipOf(map)) << "the map theme is still fading out";
    EXPECT_LT(source().volume(), TRACK_VOLUME);
    seconds(MusicDirector::FADE_SECONDS);
    EXPECT_EQ(director->playing(), battle);
    EXPECT_EQ(source().clip(), clipOf(battle));
    EXPECT_TRUE(source().isPlaying());
}

// Battle is asked for at 0 and Defeat at half a fade. Defeat has to be playing just after one full
// fade; a fade started over would last until one and a half.
TEST_F(MusicDirectorTest, AChangeDuringAFadeOutReplacesTheTrackThatComesNext) {
    seconds(MusicDirector::FADE_SECONDS + 0.5);
    director->play(MusicDirector::Track::Battle);
    seconds(MusicDirector::FADE_SECONDS / 2);
    director->play(MusicDirector::Track::Defeat);
    seconds(MusicDirector::FADE_SECONDS / 2 + 0.1);  // the rest of the fade under way: it does not start over
    EXPECT_EQ(director->playing(), defeat);
    EXPECT_EQ(source().clip(), clipOf(defeat));
    EXPECT_TRUE(source().isPlaying());
    seconds(MusicDirector::FADE_SECONDS * 3);
    EXPECT_EQ(source().clip(), clipOf(defeat)) << "the battle theme never comes in afterwards";
}

// Two frames are enough to catch a wrongly started fade, since its first steps would already pull
// the volume below 0.8.
TEST_F(MusicDirectorTest, AskingForTheTrackThatPlaysChangesNothing) {
    seconds(MusicDirector::FADE_SECONDS + 0.5);
    director->play(MusicDirector::Track::Map);
    frames(2);
    EXPECT_EQ(source().clip(), clipOf(map));
    EXPECT_FLOAT_EQ(source().volume(), TRACK_VOLUME) << "no fade when nothing changes";
}

}  // namespace
