/*
 * Runs the game one fixed step at a time for tests and turns chosen frames into PNG files. One
 * window is shared by a whole suite, while each test builds its own world, render backend and
 * scripted input driver. Every frame goes through advance(), which lets the bot act before the
 * world steps. Drawing stays off except inside drawFrame(), so a picture also costs one frame of
 * game time. bootGame() has to come before anything that needs the game's scene or camera.
 */
#include "tests/game/gl/GameFrameFixture.h"

#include "game/app/GameContent.h"

#include "engine/audio/AudioModule.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Random.h"
#include "engine/input/InputModule.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace game_shots {

namespace {

std::string currentTestName() {
    // Null when no test is running, hence the fallback name.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "unnamed";
    std::replace(name.begin(), name.end(), '/', '.');  // parameterised names hold slashes; one file each, not folders
    return name;
}

std::filesystem::path shotFolder() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "borderline-game-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

void GameFrameTest::SetUpTestSuite() {
    // The final 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // ctest sets it too; a bare run needs no display either
    engine::WindowSettings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.resizable = false;
    window = new engine::GlWindow(settings);
}

void GameFrameTest::TearDownTestSuite() {
    delete window;
    window = nullptr;
}

GameFrameTest::GameFrameTest() : world(std::make_unique<engine::World>()) {
    engine::Screen::setSize(WIDTH, HEIGHT);
    auto gl = std::make_unique<engine::GlRenderBackend>();
    // Taken before the move below; the pointer is borrowed from then on and must not be used after
    // the world is gone.
    backend = gl.get();
    render = &world->addModule<engine::RenderModule>(std::move(gl));
    render->setDrawing(false);
    input = std::make_shared<engine::ScriptedInputDriver>();
    world->moduleOrAdd<engine::InputModule>().setDriver(input);
}

GameFrameTest::~GameFrameTest() {
    bot.reset();
    world.reset();  // the backend's GL objects go while the suite's context is current
    // Empty unless bootGame() ran, so a test that never booted leaves the override alone.
    if (!_dataDir.empty()) {
        engine::DataDirectory::clearOverride();
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the process from a destructor.
        std::filesystem::remove_all(_dataDir, ignored);
    }
    if (HasFailure())
        for (const std::string& path : _shots) std::fprintf(stderr, "  frame kept: %s\n", path.c_str());
}

void GameFrameTest::bootGame() {
    // The process id keeps tests running in parallel out of each other's saved data.
    _dataDir = std::filesystem::temp_directory_path() / ("borderline-shots-data-" + currentTestName() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    // Set before the scene loads, so that the game starts from the empty folder; the fixed seed
    // makes runs repeatable.
    engine::DataDirectory::setOverride(_dataDir);
    engine::Random::setSeed(1);
    registerGameTypes();
    // As the apps boot, but on the null audio backend: the shots are taken in silence.
    world->moduleOrAdd<engine::AudioModule>().setResourceRoot(std::filesystem::path(BORDERLINE_CONTENT_DIR) / "Resources");
    engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
    world->setBuildList(gameBuildList(content));
    world->loadScene(0);
}

void GameFrameTest::playWithBot(BotSettings settings) { bot.emplace(input, settings); }

std::uint64_t GameFrameTest::scheduleDrag(const glm::vec2& grip, const glm::vec2& finger, int steps) {
    const std::uint64_t press = input->nextFrame();
    input->pointerDown(press, grip);
    // Moves are evenly spaced and the last lands exactly on `finger`: with 8 steps, the fourth is
    // halfway, at press + 4. Nothing here lifts the finger.
    for (int i = 1; i <= steps; ++i)
        input->pointerMove(press + static_cast<std::uint64_t>(i), grip + (finger - grip) * (static_cast<float>(i) / static_cast<float>(steps)));
    return press;
}

void GameFrameTest::advance(std::uint64_t frames) {
    engine::HeadlessDriver driver(*world, STEP);
    // Frames run singly so that the bot can respond to the result of each one before the next.
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (bot) bot->think();
        driver.runFrames(1);
    }
}

bool GameFrameTest::advanceUntil(const std::function<bool()>& done, std::uint64_t maxFrames) {
    for (std::uint64_t i = 0; i < maxFrames; ++i) {
        // The frame comes before the check, so a condition that already holds still costs one
        // frame, and a limit of 0 returns false without asking.
        advance(1);
        if (done()) return true;
    }
    return false;
}

std::shared_ptr<engine::Texture> GameFrameTest::drawFrame() {
    render->setDrawing(true);
    advance(1);
    // Switched off again before the read, so later frames run undrawn; the pixels read are those
    // of the frame just run.
    render->setDrawing(false);
    return backend->readScreen();
}

void GameFrameTest::keep(const engine::Texture& image, const std::string& label) {
    const std::filesystem::path path = shotFolder() / (currentTestName() + "-" + label + ".png");
    const std::vector<std::uint8_t> png = image.encodeToPNG();
    // A later run of the same test and label replaces the earlier picture.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    _shots.push_back(path.string());
}

glm::vec2 GameFrameTest::toScreen(const glm::vec3& world) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw std::logic_error("[GameFrameTest::toScreen] There is no main camera: boot the game scene first.");
    const glm::vec3 s = camera->worldToScreenPoint(world);
    // The depth in s.z is dropped.
    return {s.x, s.y};
}

}  // namespace game_shots
