// borderline: the game in a window. The boot is the simulator's (types, content, scene 0); what
// differs is the OpenGL backend, the SDL input and the real-time clock. A script or the bot plays on a
// fixed step instead, so that its frames mean the same game time however fast the machine draws.
#include "apps/borderline/FrameStats.h"
#include "game/app/GameContent.h"
#include "game/sim/BotPlayer.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/input/sdl/SdlInputDriver.h"
#include "engine/platform/ContentDirectory.h"
#include "engine/platform/DataDirectory.h"
#include "engine/render/RenderModule.h"
#include "engine/image/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlWindow.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The game time one frame advances when a script or the bot plays.
constexpr double FIXED_STEP = 1.0 / 60.0;

bool parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64) return false;
    width = w;
    height = h;
    return true;
}

bool writePng(const engine::Texture& texture, const std::string& path) {
    const std::vector<std::uint8_t> png = texture.encodeToPNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = Clock::now();
    CLI::App app{"Borderline: throw your groups across the border and take the land"};
    std::string dataDir;
    std::string windowSize = "540x960";
    bool fullscreen = false;
    std::optional<std::uint64_t> seed;
    std::string scriptFile;
    bool botPlays = false;
    std::optional<std::uint64_t> frameLimit;
    std::string screenshotFile;
    bool stats = false;
    std::optional<int> msaa;
    std::optional<std::string> contentDir;
    app.add_option("--data-dir", dataDir, "Directory for saves and preferences (default: $XDG_DATA_HOME/borderline)");
    app.add_option("--window", windowSize, "Window size WxH in pixels (default 540x960, portrait)");
    app.add_flag("--fullscreen", fullscreen, "Fill the screen");
    app.add_option("--seed", seed, "Random seed");
    CLI::Option* scriptOption = app.add_option(
        "--script", scriptFile,
        "Play a scripted input timeline (the simulator's format) instead of the mouse; the game clock then advances a fixed "
        "1/60 s per frame, so a timeline replays the same game on any machine");
    app.add_flag("--bot", botPlays, "Let the simulator's bot play (as in borderline-sim), on the same fixed 1/60 s step")
        ->excludes(scriptOption);
    app.add_option("--frames", frameLimit, "Quit after N frames")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", screenshotFile, "Write the last frame to FILE as PNG");
    app.add_option("--msaa", msaa, "Multisampling: 0 (off), 2, 4 or 8 samples (default 4 on a GPU, off on a software renderer)")
        ->check(CLI::IsMember({0, 2, 4, 8}));
    app.add_flag("--stats", stats, "At exit print frames, start-up time, frame times and draw calls");
    app.add_option("--content", contentDir, "The game's content folder (default: ../share/borderline/content beside the program)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "borderline: %s (see --help)\n", e.what());
        return 2;
    }
    engine::WindowSettings settings;
    settings.fullscreen = fullscreen;
    if (msaa) settings.samples = *msaa;
    if (!parseWindowSize(windowSize, settings.width, settings.height)) {
        std::fprintf(stderr, "borderline: --window wants WxH with both sides at least 64, e.g. 540x960 (got '%s')\n", windowSize.c_str());
        return 2;
    }
    std::filesystem::path content;
    try {
        content = engine::ContentDirectory::forThisProgram(contentDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline: %s\n", e.what());
        return 2;
    }
    if (!engine::GlWindow::displayAvailable()) {
        std::fprintf(stderr, "borderline: no display: set DISPLAY, run it under xvfb-run -a, or use borderline-sim for headless play\n");
        return 2;
    }

    try {
        if (!dataDir.empty()) engine::DataDirectory::setOverride(dataDir);
        if (seed) engine::Random::setSeed(*seed);
        registerGameTypes();

        // The window outlives the world, so the backend's GL objects go while their context is current.
        engine::GlWindow window(settings);
        engine::World world;
        window.applyToScreen();
        auto backend = std::make_unique<engine::GlRenderBackend>();
        engine::GlRenderBackend& gl = *backend;
        world.addModule<engine::RenderModule>(std::move(backend));
        std::shared_ptr<engine::ScriptedInputDriver> script;
        if (!scriptFile.empty()) script = engine::ScriptedInputDriver::fromFile(scriptFile);
        else if (botPlays) script = std::make_shared<engine::ScriptedInputDriver>();
        const bool fixedStep = script != nullptr;
        auto input = std::make_shared<engine::SdlInputDriver>(script);
        world.moduleOrAdd<engine::InputModule>().setDriver(input);
        std::optional<BotPlayer> bot;
        if (botPlays) {
            BotSettings botSettings;
            botSettings.seed = seed.value_or(1);
            bot.emplace(script, botSettings);
        }
        engine::Log::info("[borderline] " + window.renderer() + ", " + std::to_string(window.samples()) + "x multisampling");

        engine::content::ContentLoader loader(content);
        world.setBuildList(gameBuildList(loader));
        world.loadScene(0);

        // The real-time loop: tick on the wall clock (or the fixed step), show the frame, then sleep to
        // the target frame rate. It is RealtimeDriver's loop with the present and the figures between
        // tick and sleep.
        FrameStats frameStats;
        std::uint64_t frames = 0;
        std::shared_ptr<engine::Texture> lastFrame;
        auto last = Clock::now();
        while (!world.quitRequested() && !input->quitRequested() && (!frameLimit || frames < *frameLimit)) {
            const auto frameStart = Clock::now();
            if (bot) bot->think();
            world.tick(fixedStep ? FIXED_STEP : std::chrono::duration<double>(frameStart - last).count());
            last = frameStart;
            ++frames;
            if (!screenshotFile.empty() && frameLimit && frames == *frameLimit) lastFrame = gl.readScreen();
            window.swap();
            if (stats) window.finish();
            const auto frameEnd = Clock::now();
            frameStats.addFrame(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count(), gl.lastDrawCalls());
            if (frames == 1) frameStats.setStartup(std::chrono::duration<double, std::milli>(frameEnd - processStart).count());
            if (const int fps = world.timeState().targetFrameRate; fps > 0) {
                const auto budget = std::chrono::duration<double>(1.0 / fps);
                if (frameEnd - frameStart < budget) std::this_thread::sleep_for(budget - (frameEnd - frameStart));
            }
        }
        if (!screenshotFile.empty()) {
            if (!lastFrame) lastFrame = gl.readScreen();
            if (!writePng(*lastFrame, screenshotFile)) {
                std::fprintf(stderr, "borderline: cannot write the screenshot %s\n", screenshotFile.c_str());
                return 1;
            }
        }
        world.quit();
        if (stats) std::printf("%s\n", frameStats.line().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline: %s\n", e.what());
        return 1;
    }
    return 0;
}
