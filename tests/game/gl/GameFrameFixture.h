#pragma once
// The shipped game on an off-screen window of the game's own size (540x960, portrait), booted as the
// apps boot it: every type registered, the scene list read from content/, scene 0 loaded. Frames run
// on a fixed 1/60 s step with the scripted input driver, which the bot and the tests both schedule on.
// Nothing is drawn while a test fast-forwards (llvmpipe spends about 10 ms on a frame); shot() draws
// one frame, reads it back and keeps it as a PNG under $TMPDIR/borderline-game-shots for a person to see.
#include "game/sim/BotPlayer.h"

#include "engine/core/World.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/render/RenderModule.h"
#include "engine/image/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlWindow.h"

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game_shots {

class GameFrameTest : public ::testing::Test {
public:
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 960;
    static constexpr double STEP = 1.0 / 60.0;

    // Where the main camera shows a world point, in pixels from the bottom-left.
    static glm::vec2 toScreen(const glm::vec3& world);

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    GameFrameTest();
    ~GameFrameTest() override;

    // The game scene on a fresh data directory: a first launch, continent 0, land 0.
    void bootGame();
    // From the next frame on the bot plays; an idle bot presses the buttons but never throws.
    void playWithBot(BotSettings settings = {});

    // Frames without drawing; a booted bot looks at the game before each one.
    void advance(std::uint64_t frames);
    void advanceSeconds(double seconds) { advance(static_cast<std::uint64_t>(seconds / STEP + 0.5)); }
    // Schedules a finger that presses at `grip` on the next frame and moves to `finger` over `steps`
    // frames; returns the press's frame (pointerUp(press + steps + 1) lifts it for a throw).
    std::uint64_t scheduleDrag(const glm::vec2& grip, const glm::vec2& finger, int steps = 8);
    // Advances until `done` holds after a frame; false when `maxFrames` pass first.
    bool advanceUntil(const std::function<bool()>& done, std::uint64_t maxFrames);

    // Runs one frame that is drawn and returns the window as it shows it (bottom row first).
    std::shared_ptr<engine::Texture> drawFrame();
    // Writes the frame as <TMPDIR>/borderline-game-shots/<Suite>.<Test>-<label>.png; the paths are
    // printed when the test fails.
    void keep(const engine::Texture& image, const std::string& label);
    std::shared_ptr<engine::Texture> shot(const std::string& label) {
        std::shared_ptr<engine::Texture> image = drawFrame();
        keep(*image, label);
        return image;
    }

    std::unique_ptr<engine::World> world;
    engine::GlRenderBackend* backend = nullptr;
    engine::RenderModule* render = nullptr;
    std::shared_ptr<engine::ScriptedInputDriver> input;
    std::optional<BotPlayer> bot;

private:
    static inline engine::GlWindow* window = nullptr;
    std::filesystem::path _dataDir;
    std::vector<std::string> _shots;
};

}  // namespace game_shots
