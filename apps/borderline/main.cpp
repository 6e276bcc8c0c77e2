// borderline: the game in a window. The boot is the simulator's (types, content, scene 0); what
// differs is the OpenGL backend, the SDL input, the sound device and the real-time clock. A script or
// the bot plays on a fixed step instead, so that its frames mean the same game time however fast the
// machine draws.
#include "apps/CommandLine.h"
#include "apps/borderline/FrameStats.h"
#include "game/app/GameContent.h"
#include "game/gallery/GalleryScenes.h"
#include "game/haptics/HapticsMirror.h"
#include "game/sim/BotPlayer.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/input/sdl/SdlInputDriver.h"
#include "engine/input/sdl/SdlRumble.h"
#include "engine/platform/ContentDirectory.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SystemLocale.h"
#include "engine/render/DynamicResolution.h"
#include "engine/render/RenderModule.h"
#include "engine/image/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "engine/render/gl/GlWarmUp.h"
#include "engine/render/gl/GlWindow.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The game time one frame advances when a script or the bot plays.
constexpr double FIXED_STEP = 1.0 / 60.0;

constexpr int SMALLEST_SIDE = 64;
constexpr int LARGEST_SIDE = 16384;  // what GL 3.3 drivers give a framebuffer at most
constexpr std::uint64_t MOST_FRAMES = 1'000'000'000;

// "WxH", the whole text, both sides in range.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0, used = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%n", &w, &x, &h, &used) != 3 || used != static_cast<int>(text.size()) || (x != 'x' && x != 'X'))
        return false;
    if (w < SMALLEST_SIDE || h < SMALLEST_SIDE || w > LARGEST_SIDE || h > LARGEST_SIDE) return false;
    width = w;
    height = h;
    return true;
}

// A gallery scene's name, or "list".
CLI::Validator gallerySceneName() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "list" || findGalleryScene(text)) return {};
            return "'" + text + "' is not a gallery scene: give one of " + galleryNames() + ", or list";
        },
        "NAME", "gallerySceneName");
}

// What --scene list prints: one line a scene.
void printGalleryScenes() {
    std::size_t width = 0;
    for (const GalleryScene& scene : galleryScenes()) width = std::max(width, scene.name.size());
    for (const GalleryScene& scene : galleryScenes())
        std::printf("%-*s  %.*s\n", static_cast<int>(width), std::string(scene.name).c_str(), static_cast<int>(scene.description.size()),
                    scene.description.data());
}

CLI::Validator windowSize() {
    const std::string range = "WxH, each side from " + std::to_string(SMALLEST_SIDE) + " to " + std::to_string(LARGEST_SIDE);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            int w = 0, h = 0;
            return parseWindowSize(text, w, h) ? std::string() : "'" + text + "' is not a window size: give " + range + ", e.g. 540x960";
        },
        range, "windowSize");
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
    std::optional<std::string> dataDir;
    std::string windowText = "540x960";
    bool fullscreen = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> scriptFile;
    bool botPlays = false;
    std::optional<std::uint64_t> frameLimit;
    std::string screenshotFile;
    bool stats = false;
    std::optional<int> msaa;
    std::string renderScale = "auto";
    std::optional<std::string> contentDir;
    bool mute = false;
    std::optional<std::string> language;
    bool hapticsDebug = false;
    std::optional<std::string> galleryScene;
    app.add_option("--data-dir", dataDir, "Directory for saves and preferences (default: $XDG_DATA_HOME/borderline)")
        ->type_name("DIR")
        ->check(apps::directoryToUse());
    app.add_option("--window", windowText, "Window size WxH in pixels (default 540x960, portrait)")->check(windowSize());
    app.add_flag("--fullscreen", fullscreen, "Fill the screen")->disable_flag_override();
    app.add_option("--seed", seed, "Random seed")->check(apps::wholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
    CLI::Option* scriptOption = app.add_option(
        "--script", scriptFile,
        "Play a scripted input timeline (the simulator's format) instead of the mouse; the game clock then advances a fixed "
        "1/60 s per frame, so a timeline replays the same game on any machine")
        ->type_name("FILE")
        ->check(apps::notEmpty("a script file"));
    app.add_flag("--bot", botPlays, "Let the simulator's bot play (as in borderline-sim), on the same fixed 1/60 s step")
        ->excludes(scriptOption)
        ->disable_flag_override();
    app.add_option("--frames", frameLimit, "Quit after N frames")->check(apps::wholeNumber(1, MOST_FRAMES));
    app.add_option("--screenshot", screenshotFile, "Write the last frame to FILE as PNG")
        ->type_name("FILE")
        ->check(apps::fileToWrite("a file for the PNG"));
    app.add_option("--msaa", msaa, "Multisampling: 0 (off), 2, 4 or 8 samples (default 4 on a GPU, off on a software renderer)")
        ->check(apps::oneOf({"0", "2", "4", "8"}));
    app.add_option("--render-scale", renderScale,
                   "The 3D picture's size per axis against the window's, 0.75 to 1, or auto (default): lowered only as far as "
                   "the frame budget needs; 1 with --screenshot or multisampling. The UI is always drawn at full size")
        ->type_name("SCALE")
        ->check(apps::oneOf({"auto"}) | apps::number(0.75, 1.0));
    app.add_flag("--mute", mute, "Play without sound: no sound device is opened")->disable_flag_override();
    app.add_flag("--haptics-debug", hapticsDebug, "Show each vibration on screen as it would reach the phone")
        ->disable_flag_override();
    app.add_flag("--stats", stats, "At exit print frames, start-up time, frame times and draw calls")->disable_flag_override();
    app.add_option("--content", contentDir, "The game's content folder (default: ../share/borderline/content beside the program)")
        ->type_name("DIR")
        ->check(apps::notEmpty("the game's content folder"));
    app.add_option("--lang", language, "Show the game in this language instead of the system's (ja, de-DE, pt-BR)")
        ->type_name("CODE")
        ->check(apps::languageCode());
    app.add_option("--scene", galleryScene,
                   "Open one gallery scene instead of the game (N and P step to the next and previous); 'list' prints them")
        ->type_name("NAME")
        ->check(gallerySceneName());
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "borderline: %s (see --help)\n", apps::describe(e).c_str());
        return 2;
    }
    if (galleryScene == "list") {
        printGalleryScenes();
        return 0;
    }
    engine::WindowSettings settings;
    settings.fullscreen = fullscreen;
    if (msaa) settings.samples = *msaa;
    parseWindowSize(windowText, settings.width, settings.height);  // checked above
    std::filesystem::path content;
    try {
        content = engine::ContentDirectory::forThisProgram(contentDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline: %s\n", e.what());
        return 2;
    }
    // Read before any window: a script that does not open or parse is a bad value like any other.
    std::shared_ptr<engine::ScriptedInputDriver> script;
    try {
        if (scriptFile) script = engine::ScriptedInputDriver::fromFile(*scriptFile);
        else if (botPlays) script = std::make_shared<engine::ScriptedInputDriver>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline: --script: %s\n", e.what());
        return 2;
    }
    // Each step's time from the end of the one before, for --stats.
    FrameStats frameStats;
    auto stepStart = processStart;
    auto startupStep = [&](const char* name) {
        const auto now = Clock::now();
        frameStats.addStartupStep(name, std::chrono::duration<double, std::milli>(now - stepStart).count());
        stepStart = now;
    };
    startupStep("options");
    if (const std::string problem = engine::GlWindow::displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "borderline: %s\n", problem.c_str());
        return 2;
    }

    try {
        if (dataDir) engine::DataDirectory::setOverride(*dataDir);
        if (language) engine::SystemLocale::setOverride(*engine::SystemLocale::parse(*language));
        if (seed) engine::Random::setSeed(*seed);
        startupStep("display");

        // The window outlives the world, so the backend's GL objects go while their context is current;
        // it is made after the world, while a worker registers the types and reads the game's content.
        std::optional<engine::GlWindow> window;
        engine::World world;
        // Materials may name the window-only shaders, so they are declared before the content is read.
        engine::gl::GlShaderLibrary::declareWindowShaders();
        engine::content::ContentLoader loader(content);
        // Nothing else touches the world until the worker is done: the window is only SDL and GL.
        double contentAheadMs = 0.0;
        auto contentAhead = std::async(std::launch::async, [&]() {
            const auto start = Clock::now();
            registerGameTypes();
            std::vector<engine::SceneDefinition> buildList;
            if (!galleryScene) buildList = gameBuildList(loader);
            contentAheadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            return buildList;
        });
        window.emplace(settings);
        startupStep("window");
        // Screen and the modules live in the world: after the worker, which may throw the content's error here.
        std::vector<engine::SceneDefinition> buildList = contentAhead.get();
        startupStep("content");
        window->applyToScreen();
        auto backend = std::make_unique<engine::GlRenderBackend>();
        engine::GlRenderBackend& gl = *backend;
        // On a software renderer the first frame's shaders are compiled on helper threads ahead of it.
        world.addModule<engine::RenderModule>(std::make_unique<engine::gl::GlWarmUpBackend>(*window, std::move(backend)));
        const bool fixedStep = script != nullptr;
        auto input = std::make_shared<engine::SdlInputDriver>(script);
        world.moduleOrAdd<engine::InputModule>().setDriver(input);
        std::optional<BotPlayer> bot;
        if (botPlays) {
            BotSettings botSettings;
            botSettings.seed = seed.value_or(1);
            bot.emplace(script, botSettings);
        }
        engine::Log::info("[borderline] " + window->renderer() + ", " + std::to_string(window->samples()) + "x multisampling");
        // Sounds are found by resource path under the content's Resources folder. Without a device the
        // engine warns once and the game plays on silently, as with --mute.
        startupStep("backend");
        world.moduleOrAdd<engine::AudioModule>().setResourceRoot(content / "Resources");
        if (!mute) engine::installOpenAlAudio(world);
        startupStep("audio");

        if (galleryScene) {
            openGalleryScene(world, loader, *galleryScene);
        } else {
            world.setBuildList(std::move(buildList));
            world.loadScene(0);
            checkGameStartup();
        }
        startupStep("scene");

        // The phone's vibrations, on screen with --haptics-debug and on a game controller when one is there.
        engine::GameObject& mirrorObject = engine::GameObject::create("Haptics Mirror");
        engine::dontDestroyOnLoad(mirrorObject);
        auto& mirror = mirrorObject.addComponent<HapticsMirror>();
        mirror.setRumble(engine::makeSdlRumble());
        mirror.setShowOnScreen(hapticsDebug);

        // The real-time loop: tick on the wall clock (or the fixed step), show the frame, then sleep to
        // the target frame rate. It is RealtimeDriver's loop with the present and the figures between
        // tick and sleep.
        // The 3D pass at a lower resolution when frames run over their budget; pictures for a person
        // to compare are taken at full size.
        std::optional<engine::DynamicResolution> dynamicResolution;
        if (renderScale != "auto") gl.setRenderScale(std::stof(renderScale));
        else if (screenshotFile.empty() && window->samples() == 0) {
            const int fps = world.timeState().targetFrameRate;
            dynamicResolution.emplace(1000.0 / (fps > 0 ? fps : 60));
        }
        std::uint64_t frames = 0;
        std::shared_ptr<engine::Texture> lastFrame;
        auto last = Clock::now();
        while (!world.quitRequested() && !input->quitRequested() && (!frameLimit || frames < *frameLimit)) {
            const auto frameStart = Clock::now();
            if (bot) bot->think();
            world.tick(fixedStep ? FIXED_STEP : std::chrono::duration<double>(frameStart - last).count());
            const auto tickEnd = Clock::now();
            if (frames == 0) startupStep("first_tick");
            last = frameStart;
            ++frames;
            if (!screenshotFile.empty() && frameLimit && frames == *frameLimit) lastFrame = gl.readScreen();
            window->swap();
            if (stats) window->finish();
            const auto frameEnd = Clock::now();
            const double frameMs = std::chrono::duration<double, std::milli>(frameEnd - frameStart).count();
            frameStats.addFrame(frameMs, gl.lastDrawCalls());
            if (stats) {
                const engine::RenderPassTimes& passes = gl.lastPassTimes();
                FrameBreakdown parts;
                parts.update = std::chrono::duration<double, std::milli>(tickEnd - frameStart).count() - passes.total;
                parts.collect = passes.collect;
                parts.opaque = passes.opaque;
                parts.transparent = passes.transparent;
                parts.resolve = passes.resolve;
                parts.ui = passes.ui;
                parts.present = std::chrono::duration<double, std::milli>(frameEnd - tickEnd).count();
                parts.renderScale = gl.renderScale();
                frameStats.addBreakdown(parts);
            }
            if (dynamicResolution) gl.setRenderScale(dynamicResolution->addFrame(frameMs));
            if (frames == 1) {
                startupStep("first_present");
                // Not a step of the line above: the worker's own time, which ran beside the display and the window.
                frameStats.addStartupStep("worker_content", contentAheadMs);
                frameStats.setStartup(std::chrono::duration<double, std::milli>(Clock::now() - processStart).count());
            }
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
        if (stats)
            std::printf("%s\n%s\n%s\n", frameStats.line().c_str(), frameStats.breakdownLine().c_str(), frameStats.startupLine().c_str());
    } catch (const GameStartupError& e) {
        std::fprintf(stderr, "borderline: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline: %s\n", e.what());
        return 1;
    }
    return 0;
}
