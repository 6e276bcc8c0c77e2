#pragma once
// A gallery scene on the game's off-screen window (540x960), booted as `borderline --scene NAME`
// boots it: every type registered, the gallery's build list read from content/, the shell and then
// the scene loaded. Frames run on the fixed 1/60 s step with the scripted input driver (`input`),
// undrawn unless a test draws one (drawFrame, shot); see GameFrameFixture.h.
#include "tests/game/gl/GameFrameFixture.h"

#include "engine/input/KeyCode.h"

#include <filesystem>
#include <string>

class GalleryNavigator;

namespace game_shots {

class GalleryFrameTest : public GameFrameTest {
protected:
    ~GalleryFrameTest() override;

    // Opens the gallery at the named scene, on a fresh data directory.
    void bootScene(const std::string& name);
    // Presses the key on the next frame (down, then up on the frame after).
    void pressKey(engine::KeyCode key);
    // Runs undrawn frames until the scene manager has finished its change; false after `maxFrames`.
    bool advanceUntilSwitched(std::uint64_t maxFrames = 600);

    std::string activeScene() const;
    // What the caption shows: the title ("<name>  <place>/<count>") and the description line.
    std::string captionTitle() const;
    std::string captionDescription() const;
    GalleryNavigator& navigator() const;

private:
    std::filesystem::path _galleryDataDir;
};

}  // namespace game_shots
