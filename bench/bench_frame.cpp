// One frame of the game in a battle, and the physics step of the same land alone.
// The land is reached the way a player reaches it: the game scene from content, a bot pressing the
// buttons and throwing until the first land of the last continent is PLAYING. Then the bot stops and
// the frames are timed with every group and character of both sides in place (the opponent still plays).
// Whenever the battle leaves PLAYING the land is reached afresh, outside the timing.
// The last line sums up: frame_us=<x> physics_us=<y>, the wall time of a frame and of the physics
// step inside those same frames (bodies flying, contacts made), so that y is the floor under x.
#include "game/app/GameContent.h"
#include "game/battle/CharacterController.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/data/DataSO.h"
#include "game/map/LevelManager.h"
#include "game/sim/BotPlayer.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/ContentDirectory.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"

#include "bench/support/RunRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int TARGET_CONTINENT = 2;          // the last continent of the shipped content
constexpr std::uint64_t MAX_SETUP_FRAMES = 200000;

// The apps' lookup, with $BORDERLINE_CONTENT_DIR in the place of their --content.
std::filesystem::path contentDir() {
    std::optional<std::filesystem::path> given;
    if (const char* dir = std::getenv("BORDERLINE_CONTENT_DIR")) given = dir;
    return engine::ContentDirectory::forThisProgram(given);
}

// The game on the target land, in PLAYING.
class Arena {
public:
    Arena() = default;
    ~Arena() {
        tearDown();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }

    engine::World& world() { return *_world; }
    bool playing() const { return GameManager::gameState() == GameState::PLAYING; }

    // Fresh saves each time, so every setup walks the same path to the same land.
    void reach() {
        tearDown();
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::DataDirectory::setOverride(_dataDir);
        engine::Random::setSeed(1);
        _world = std::make_unique<engine::World>();
        engine::Screen::setSize(1080, 1920);
        _input = std::make_shared<engine::ScriptedInputDriver>();
        _world->moduleOrAdd<engine::InputModule>().setDriver(_input);
        _content = std::make_unique<engine::content::ContentLoader>(contentDir());
        _world->setBuildList(gameBuildList(*_content));
        _world->loadScene(0);
        BotPlayer bot(_input, BotSettings{});
        engine::HeadlessDriver frames(*_world);
        for (std::uint64_t i = 0; i < MAX_SETUP_FRAMES; ++i) {
            bot.think();
            frames.runFrames(1);
            if (playing() && onTargetLand()) return;
        }
        throw std::runtime_error("[Arena::reach] The bot did not reach the first land of continent " +
                                 std::to_string(TARGET_CONTINENT) + " in PLAYING; check the content and the bot.");
    }

private:
    static bool onTargetLand() {
        LevelManager* levels = LevelManager::instance();
        const DataSO* data = levels && levels->data() ? levels->data().get() : nullptr;
        return data && data->continent == TARGET_CONTINENT && data->landId == 0;
    }
    void tearDown() {
        _world.reset();
        _content.reset();
        _input.reset();
    }

    // One folder per run, so that two runs at once never share saves.
    std::filesystem::path _dataDir = std::filesystem::temp_directory_path() / ("bench_frame_data-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> _world;
    std::shared_ptr<engine::ScriptedInputDriver> _input;
    std::unique_ptr<engine::content::ContentLoader> _content;
};

std::unique_ptr<Arena> g_arena;

Arena& arena() {
    if (!g_arena) g_arena = std::make_unique<Arena>();
    return *g_arena;
}

// The physics steps taken inside the timed frames, summed over every setup of the land.
struct PhysicsInFrames {
    std::uint64_t frames = 0;
    std::uint64_t steps = 0;
    double seconds = 0.0;
    void collect() {
        if (auto* physics = arena().world().module<engine::PhysicsModule>()) {
            steps += physics->stepStats().steps;
            seconds += physics->stepStats().seconds;
            physics->resetStepStats();
        }
    }
    void skip() {
        if (auto* physics = arena().world().module<engine::PhysicsModule>()) physics->resetStepStats();
    }
};
PhysicsInFrames g_physicsInFrames;

void keepPlaying(benchmark::State& state) {
    if (arena().playing()) return;
    state.PauseTiming();
    g_physicsInFrames.collect();
    arena().reach();
    g_physicsInFrames.skip();
    state.ResumeTiming();
}

// What the timed land holds, so that a figure can be read against the size of the scene.
void countScene(benchmark::State& state) {
    int objects = 0;
    arena().world().forEachLoaded([&](engine::GameObject&) { return ++objects > 0; }, true);
    state.counters["objects"] = objects;
    state.counters["characters"] = static_cast<double>(arena().world().findObjectsOfType<CharacterController>().size());
    state.counters["groups"] = static_cast<double>(arena().world().findObjectsOfType<ControlGroup>().size());
}

void BM_Frame(benchmark::State& state) {
    arena().reach();
    countScene(state);
    g_physicsInFrames = {};
    g_physicsInFrames.skip();
    const double step = 1.0 / 60.0;
    int setups = 1;
    for (auto _ : state) {
        if (!arena().playing()) ++setups;
        keepPlaying(state);
        arena().world().tick(step);
        ++g_physicsInFrames.frames;
    }
    g_physicsInFrames.collect();
    state.counters["setups"] = setups;
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The World's fixed step with nothing else, stepped over and over from the land as reached: the bodies
// come to rest, so this is the step of a quiet land; the frames above measure it in play.
void BM_PhysicsStep(benchmark::State& state) {
    arena().reach();
    auto* physics = arena().world().module<engine::PhysicsModule>();
    if (!physics) {
        state.SkipWithError("[BM_PhysicsStep] The game world has no physics module.");
        return;
    }
    const float step = arena().world().timeState().fixedDeltaTime;
    for (auto _ : state) physics->fixedStep(step);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    registerGameTypes();
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    g_arena.reset();
    auto microseconds = [&](const char* name) {
        const double ns = runs.cpuNs(name);
        return ns < 0.0 ? -1.0 : ns / 1e3;
    };
    // Wall times on both sides: the physics inside the frames is timed with a steady clock.
    const double frameUs = runs.realNs("BM_Frame") / 1e3;
    // Per step; the game steps at 50 Hz, so five frames in six hold one.
    const double physicsUs = g_physicsInFrames.steps ? g_physicsInFrames.seconds * 1e6 / static_cast<double>(g_physicsInFrames.steps) : -1.0;
    const double physicsPerFrameUs = g_physicsInFrames.frames ? g_physicsInFrames.seconds * 1e6 / static_cast<double>(g_physicsInFrames.frames) : -1.0;
    std::printf("frame_cpu_us=%.1f physics_at_rest_us=%.1f physics_per_frame_us=%.1f frames=%llu steps_in_frames=%llu\n",
                microseconds("BM_Frame"), microseconds("BM_PhysicsStep"), physicsPerFrameUs,
                static_cast<unsigned long long>(g_physicsInFrames.frames), static_cast<unsigned long long>(g_physicsInFrames.steps));
    std::printf("frame_us=%.1f physics_us=%.1f\n", frameUs, physicsUs);
    return 0;
}
