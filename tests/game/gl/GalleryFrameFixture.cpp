/*
 * Boots a gallery scene for a screen test and gives the test its key presses, waits and caption
 * text. bootScene comes first: it sets the data directory, random seed, types and audio root
 * before the scene opens, and the caption readers throw while there is no navigator. The
 * destructor undoes the data directory.
 */
#include "tests/game/gl/GalleryFrameFixture.h"

#include "game/app/GameContent.h"
#include "game/gallery/GalleryNavigator.h"
#include "game/gallery/GalleryScenes.h"

#include "framework/scenes/SceneManager.h"

#include "engine/audio/AudioModule.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDirectory.h"

#include <stdexcept>

#include <unistd.h>

namespace game_shots {

GalleryFrameTest::~GalleryFrameTest() {
    // An empty path means bootScene did not run, so there is no override or directory to undo.
    if (_galleryDataDir.empty()) return;
    world.reset();
    engine::DataDirectory::clearOverride();
    // With an error_code, a failed removal is reported here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_galleryDataDir, ignored);
}

void GalleryFrameTest::bootScene(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id keep tests running side by side in separate directories.
    _galleryDataDir = std::filesystem::temp_directory_path() /
                      ("borderline-gallery-data-" + std::string(info ? info->test_suite_name() : "x") + "." + (info ? info->name() : "y") + "-" +
                       std::to_string(::getpid()));
    std::filesystem::remove_all(_galleryDataDir);
    std::filesystem::create_directories(_galleryDataDir);
    engine::DataDirectory::setOverride(_galleryDataDir);
    engine::Random::setSeed(1);
    registerGameTypes();
    world->moduleOrAdd<engine::AudioModule>().setResourceRoot(std::filesystem::path(BORDERLINE_CONTENT_DIR) / "Resources");
    engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
    openGalleryScene(*world, content, name);
}

void GalleryFrameTest::pressKey(engine::KeyCode key) { input->keyPress(input->nextFrame(), key); }

bool GalleryFrameTest::advanceUntilSwitched(std::uint64_t maxFrames) {
    return advanceUntil(
        [] {
            Tovik::SceneManager* manager = Tovik::SceneManager::instance();
            // A missing manager counts as not finished, so the wait goes on; an idle one passes.
            return manager && !manager->busy();
        },
        maxFrames);
}

std::string GalleryFrameTest::activeScene() const { return world->activeScene().name(); }

GalleryNavigator& GalleryFrameTest::navigator() const {
    GalleryNavigator* found = world->findObjectOfType<GalleryNavigator>();
    if (!found) throw std::logic_error("[GalleryFrameTest::navigator] There is no GalleryNavigator: call bootScene first.");
    return *found;
}

std::string GalleryFrameTest::captionTitle() const {
    // A caption without a title object reads as empty, while a missing navigator throws.
    engine::Text* title = navigator().title();
    return title ? title->text() : std::string();
}

std::string GalleryFrameTest::captionDescription() const {
    engine::Text* description = navigator().description();
    return description ? description->text() : std::string();
}

}  // namespace game_shots
