// The tween engine's hot paths next to tweeny's: 10,000 active float tweens advanced one frame, and the
// heap traffic of starting tweens once the pool is warm.
// Last line: tween_step_ns=<x> tweeny_step_ns=<y> allocs_per_start=<n>
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"

#include "bench/support/CountingAllocator.h"
#include "bench/support/RunRecorder.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int TWEENS = 10'000;
constexpr float FRAME = 1.0f / 60.0f;

// One owner per tween: every step checks a different object, the costly case for the owner check.
struct Scene {
    engine::World world;
    std::vector<engine::GameObject*> owners;
    std::vector<float> sink = std::vector<float>(TWEENS, 0.0f);

    Scene() {
        owners.reserve(TWEENS);
        for (int i = 0; i < TWEENS; ++i) owners.push_back(&engine::GameObject::create("Owner"));
    }
};

double g_allocsPerStart = -1.0;

// After a game has run a while its tweens sit in records freed in no particular order; `scattered`
// builds that layout first (tweens of random lengths run out), `fresh` steps a new pool in slot order.
void BM_TweenStep(benchmark::State& state) {
    Scene scene;
    const bool scattered = state.range(0) != 0;
    if (scattered) {
        std::uint32_t seed = 12345;
        for (int i = 0; i < TWEENS; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float frames = static_cast<float>(1 + (seed >> 8) % 600);
            engine::Tween::to(*scene.owners[static_cast<std::size_t>(i)], 0.0f, 1.0f, frames * FRAME, [](float) {});
        }
        while (engine::Tween::engine().activeCount() > 0) engine::Tween::engine().advance(FRAME, FRAME);
    }
    for (int i = 0; i < TWEENS; ++i) {
        float* out = &scene.sink[static_cast<std::size_t>(i)];
        engine::Tween::to(*scene.owners[static_cast<std::size_t>(i)], 0.0f, 1.0f, 1.0e6f, [out](float v) { *out = v; });
    }
    engine::TweenEngine& tweens = engine::Tween::engine();
    for (auto _ : state) {
        tweens.advance(FRAME, FRAME);
        benchmark::DoNotOptimize(scene.sink.data());
        benchmark::ClobberMemory();
    }
    if (tweens.activeCount() != TWEENS) state.SkipWithError("tweens ended during the run");
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(BM_TweenStep)->ArgName("scattered")->Arg(0)->Arg(1);

void BM_TweenyStep(benchmark::State& state) {
    std::vector<float> sink(TWEENS, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i) {
        float* out = &sink[static_cast<std::size_t>(i)];
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1'000'000'000u).via(tweeny::easing::quadraticOut).onStep([out](float v) {
            *out = v;
            return false;
        }));
    }
    for (auto _ : state) {
        for (auto& t : tweens) t.step(16);  // one 60 Hz frame in whole milliseconds, tweeny's unit
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(BM_TweenyStep);

// Starts as the game makes them (a tween with ease, delay and completion, and a delayed call), then a
// kill of all; allocations are counted over the starts only, after one warm-up round has sized the pool.
void BM_TweenStartAfterWarmUp(benchmark::State& state) {
    Scene scene;
    int completions = 0;
    auto startRound = [&] {
        for (int i = 0; i < TWEENS / 2; ++i) {
            engine::GameObject& owner = *scene.owners[static_cast<std::size_t>(i)];
            float* out = &scene.sink[static_cast<std::size_t>(i)];
            engine::Tween::to(owner, 0.0f, 1.0f, 0.5f, [out](float v) { *out = v; })
                .setEase(engine::Ease::OutBack)
                .setDelay(0.1f)
                .onComplete([&completions, i] { completions += i; });
            engine::Tween::delayedCall(owner, 1.0f, [&completions] { ++completions; });
        }
    };
    startRound();
    engine::Tween::killAll();

    std::size_t allocations = 0;
    std::size_t starts = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        startRound();
        allocations += bench::allocationCount() - before;
        starts += TWEENS;
        state.PauseTiming();
        engine::Tween::killAll();
        state.ResumeTiming();
    }
    g_allocsPerStart = starts ? static_cast<double>(allocations) / static_cast<double>(starts) : -1.0;
    state.counters["allocs_per_start"] = g_allocsPerStart;
    state.SetItemsProcessed(static_cast<std::int64_t>(starts));
    benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_TweenStartAfterWarmUp);

// Keeps each benchmark's last per-iteration time so that the summary line uses the figures shown above it.
}  // namespace

int main(int argc, char** argv) {
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    auto perStep = [&](const char* name) {
        const double ns = runs.realNs(name);
        return ns < 0.0 ? -1.0 : ns / TWEENS;
    };
    std::printf("tween_step_ns=%.2f tweeny_step_ns=%.2f allocs_per_start=%g\n", perStep("BM_TweenStep/scattered:0"),
                perStep("BM_TweenyStep"), g_allocsPerStart);
    return 0;
}
