// The engine's part of playing sound, on the null backend (no device: what is measured is the engine's
// own bookkeeping, not OpenAL's mixing): starting a one-shot on an AudioSource once the voices are warm,
// and the end-of-frame sweep that gives 32 playing 3D voices their settings and positions. The
// framework's pooled AudioManager sits on top of this; bench_audio_manager measures it.
// Last line: audio_play_ns=<x> sweep32_ns=<y> allocs_per_play=<n>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include "bench/support/CountingAllocator.h"
#include "bench/support/RunRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int VOICES = 32;
constexpr double FRAME = 1.0 / 60.0;

struct Stage {
    engine::World world;
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::create("Pop", 1, 44100, std::vector<std::int16_t>(44100, 1000));
    std::vector<engine::AudioSource*> sources;

    Stage() {
        for (int i = 0; i < VOICES; ++i) {
            auto& s = engine::GameObject::create("Speaker").addComponent<engine::AudioSource>();
            s.setPlayOnAwake(false);
            s.setClip(clip);
            s.setSpatialBlend(1.0f);
            s.transform().setPosition({static_cast<float>(i), 0.0f, 0.0f});
            sources.push_back(&s);
        }
    }
};

double g_allocsPerPlay = -1.0;

// Timed by hand: 32 one-shots (one per source, filling every voice), then, untimed, the stops that free them.
void BM_PlayOneShot(benchmark::State& state) {
    Stage stage;
    engine::AudioModule& audio = engine::AudioModule::current();
    for (auto* s : stage.sources) s->playOneShot(stage.clip);  // warm-up: the first plays find everything made
    for (auto* s : stage.sources) s->stop();
    std::size_t allocations = 0, plays = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        for (auto* s : stage.sources) s->playOneShot(stage.clip);
        const auto end = std::chrono::steady_clock::now();
        allocations += bench::allocationCount() - before;
        plays += VOICES;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / VOICES);
        if (audio.voicesInUse() != VOICES) state.SkipWithError("a one-shot found no voice");
        for (auto* s : stage.sources) s->stop();
    }
    g_allocsPerPlay = plays ? static_cast<double>(allocations) / static_cast<double>(plays) : -1.0;
    state.counters["allocs_per_play"] = g_allocsPerPlay;
}
BENCHMARK(BM_PlayOneShot)->UseManualTime();

// One end-of-frame update with 32 looping 3D voices whose objects move every frame.
void BM_Sweep32(benchmark::State& state) {
    Stage stage;
    engine::AudioModule& audio = engine::AudioModule::current();
    for (auto* s : stage.sources) {
        s->setLoop(true);
        s->play();
    }
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.01f;
        for (auto* s : stage.sources) s->transform().setPosition({s->transform().localPosition().x, 0.0f, z});
        audio.update(FRAME);
    }
    if (audio.voicesInUse() != VOICES) state.SkipWithError("voices ended during the run");
}
BENCHMARK(BM_Sweep32);

// The moves alone, to take out of the sweep's figure.
void BM_MovesOnly(benchmark::State& state) {
    Stage stage;
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.01f;
        for (auto* s : stage.sources) s->transform().setPosition({s->transform().localPosition().x, 0.0f, z});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MovesOnly);

}  // namespace

int main(int argc, char** argv) {
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    const double sweep = runs.realNs("BM_Sweep32");
    const double moves = runs.realNs("BM_MovesOnly");
    std::printf("engine audio on the null backend (no device): play = AudioSource::playOneShot; sweep32 = AudioModule::update with "
                "32 moving 3D voices, the objects' moves taken out (%.0f ns of moves)\n",
                moves);
    std::printf("audio_play_ns=%.1f sweep32_ns=%.0f allocs_per_play=%g\n", runs.realNs("BM_PlayOneShot"),
                sweep >= 0.0 && moves >= 0.0 ? sweep - moves : -1.0, g_allocsPerPlay);
    return 0;
}
