// The framework's pooled sounds on the null backend: starting a one-shot through AudioManager::play once
// the pool and the lists are warm (a source off the stack, the element recorded, the asset's clip, pitch
// and volume put on the source, the engine's voice started), and the manager's per-frame sweep with 32
// sounds playing. bench_audio measures the engine's part beneath this.
// Last line: audio_play_ns=<x> sweep32_ns=<y> allocs_per_play=<n>
#include "framework/audio/AudioManager.h"
#include "framework/audio/BasicAudioSO.h"
#include "framework/audio/RegisterAudioFrameworkTypes.h"
#include "framework/core/Dispatcher.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/FieldIndexer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include "bench/support/CountingAllocator.h"
#include "bench/support/RunRecorder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SOUNDS = 32;  // the null backend's voices

struct Stage {
    engine::World world;
    Tovik::AudioManager* manager = nullptr;
    std::vector<std::shared_ptr<Tovik::AudioSO>> sounds;

    explicit Stage(bool loop) {
        Tovik::registerAudioFrameworkTypes();
        engine::GameObject::create("Events").addComponent<Tovik::Dispatcher>();
        engine::GameObject& parent = engine::GameObject::create("AudioParent");
        engine::GameObject& holder = engine::GameObject::create("Audio");
        holder.setActive(false);
        manager = &holder.addComponent<Tovik::AudioManager>();
        engine::content::FieldIndexer settings(*manager);
        settings.set("_mixer", engine::AudioMixer::create("Main", {{"Master", "", 0.0f}}, {{"MasterVolume", "Master"}}));
        settings.set("_audioParent", engine::Ref<engine::GameObject>(parent));
        holder.setActive(true);

        // A game's sounds: each with a few clips in turn, stepped pitch and a volume range.
        for (int i = 0; i < SOUNDS; ++i) {
            auto sound = std::make_shared<Tovik::BasicAudioSO>();
            engine::content::FieldIndexer fields(*sound);
            std::vector<std::shared_ptr<engine::AudioClip>> clips;
            for (int c = 0; c < 3; ++c)
                clips.push_back(engine::AudioClip::create("Clip" + std::to_string(c), 1, 44100, std::vector<std::int16_t>(44100, 1000)));
            fields.set("_clips", clips);
            fields.set("_loop", nlohmann::ordered_json(loop));
            fields.set("_usePitch", nlohmann::ordered_json(true));
            fields.set("_pitch", nlohmann::ordered_json{{"minValue", 0.9}, {"maxValue", 1.1}});
            fields.set("_volume", nlohmann::ordered_json{{"minValue", 0.8}, {"maxValue", 1.0}});
            sounds.push_back(std::move(sound));
        }
    }

    void playAll() {
        for (const auto& sound : sounds) manager->play(sound);
    }
    // Everything back on the stack, and the list emptied as the next frame's sweep would.
    void stopAll() {
        manager->stopAllAudio();
        manager->sweep();
    }
};

double g_allocsPerPlay = -1.0;

// Timed by hand: 32 plays (filling every voice), then, untimed, the stops that give the sources back.
void BM_ManagerPlay(benchmark::State& state) {
    Stage stage(false);
    stage.playAll();  // warm-up: the pool grows to 32 sources and the lists to their size
    stage.stopAll();
    std::size_t allocations = 0, plays = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        stage.playAll();
        const auto end = std::chrono::steady_clock::now();
        allocations += bench::allocationCount() - before;
        plays += SOUNDS;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / SOUNDS);
        if (stage.manager->inUseAudioSources().size() != SOUNDS || engine::AudioModule::current().voicesInUse() != SOUNDS)
            state.SkipWithError("a play found no pooled source or no voice");
        stage.stopAll();
    }
    g_allocsPerPlay = plays ? static_cast<double>(allocations) / static_cast<double>(plays) : -1.0;
    state.counters["allocs_per_play"] = g_allocsPerPlay;
}
BENCHMARK(BM_ManagerPlay)->UseManualTime();

// The sweep of a frame in which 32 looping sounds play on: each is asked and none is dropped.
void BM_ManagerSweep32(benchmark::State& state) {
    Stage stage(true);
    stage.playAll();
    for (auto _ : state) stage.manager->sweep();
    if (stage.manager->playingAudioElements().size() != SOUNDS) state.SkipWithError("a looping sound was swept");
}
BENCHMARK(BM_ManagerSweep32);

}  // namespace

int main(int argc, char** argv) {
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    std::printf("framework audio on the null backend (no device): play = AudioManager::play of a BasicAudioSO on a pooled source; "
                "sweep32 = AudioManager::sweep with 32 sounds playing\n");
    std::printf("audio_play_ns=%.1f sweep32_ns=%.0f allocs_per_play=%g\n", runs.realNs("BM_ManagerPlay"), runs.realNs("BM_ManagerSweep32"),
                g_allocsPerPlay);
    return 0;
}
