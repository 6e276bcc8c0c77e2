// A durable save of the progress record through the game's store: the record to JSON, the save-file
// wrapper, a temporary file written and flushed (fsync), renamed over the save, the folder flushed
// (fsync). Each save is timed alone; the last line gives the median and the 99th percentile:
//   save_p50_us=<x> save_p99_us=<y>
// BM_DurableSave runs on a disk folder: $BENCH_SAVE_DIR, else a new folder in /var/tmp (on disk by
// convention, where /tmp may be a tmpfs). BM_SaveOnTmpfs is the same save in /dev/shm, where a flush costs
// nothing: the code's own share. BM_EncodeOnly is the record to bytes without a file.
#include "framework/persistence/RegisterPersistenceTypes.h"
#include "framework/persistence/SaveFileCodec.h"
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/RegisterDataTypes.h"

#include "bench/support/RunRecorder.h"

#include "engine/content/FieldIndexer.h"
#include "engine/content/JsonSerializer.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/vfs.h>

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>;

std::vector<double> g_diskSamples;  // microseconds per durable save on disk

// The progress record as a player in the middle of the campaign has it.
void midCampaign(DataSO& d, int i) {
    d.landId = 3 + i % 2;
    d.continent = 2;
    d.version = 100;
    d.firstLaunchTime = 1766700000123;
    d.initialPlayTime = 5400 + i;
    d.disableAds = false;
    d.disableHaptic = true;
    d.sound = true;
}

fs::path newFolder(const fs::path& parent) {
    std::string pattern = (parent / "borderline-bench-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string fileSystemOf(const fs::path& folder) {
    struct statfs s{};
    if (::statfs(folder.c_str(), &s) != 0) return "unknown";
    switch (static_cast<unsigned long>(s.f_type)) {
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x9123683E: return "btrfs";
        case 0x58465342: return "xfs";
        case 0x794C7630: return "overlayfs";
        default: return "type 0x" + [&] {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(s.f_type));
            return std::string(buffer);
        }();
    }
}

// Saves through a store made as a scene makes it, timing each save alone.
void timedSaves(benchmark::State& state, const fs::path& parent, std::vector<double>* samples) {
    engine::World world;
    registerDataTypes();
    Tovik::registerPersistenceTypes();
    const fs::path folder = newFolder(parent);
    if (folder.empty()) {
        state.SkipWithError(("cannot make a folder in " + parent.string()).c_str());
        return;
    }
    engine::DataDirectory::setOverride(folder);
    auto data = std::make_shared<DataSO>();
    data->version = 100;
    engine::GameObject& holder = engine::GameObject::create("Database");
    holder.setActive(false);
    auto& store = holder.addComponent<Database>();
    engine::content::FieldIndexer(store).set<Records>("_saveData", Records{data});
    holder.setActive(true);  // the first launch: resets and saves once

    int i = 0;
    for (auto _ : state) {
        midCampaign(*data, i++);
        const auto start = std::chrono::steady_clock::now();
        store.saveGame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (samples) samples->push_back(seconds * 1e6);
    }
    state.SetLabel(fileSystemOf(folder) + " " + folder.string());
    engine::DataDirectory::clearOverride();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

fs::path diskParent() {
    if (const char* dir = std::getenv("BENCH_SAVE_DIR"); dir && *dir) return dir;
    return "/var/tmp";
}

void BM_DurableSave(benchmark::State& state) { timedSaves(state, diskParent(), &g_diskSamples); }
void BM_SaveOnTmpfs(benchmark::State& state) { timedSaves(state, "/dev/shm", nullptr); }

void BM_EncodeOnly(benchmark::State& state) {
    engine::World world;
    registerDataTypes();
    DataSO data;
    int i = 0;
    for (auto _ : state) {
        midCampaign(data, i++);
        std::string bytes = Tovik::SaveFileCodec::encode(engine::content::JsonSerializer::toJsonText(data));
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_DurableSave)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveOnTmpfs)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMicrosecond);

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return -1.0;
    std::sort(samples.begin(), samples.end());
    auto at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    std::fflush(stdout);
    std::printf("durable saves timed: %zu on %s\n", g_diskSamples.size(), diskParent().c_str());
    std::printf("save_p50_us=%.0f save_p99_us=%.0f\n", percentile(g_diskSamples, 0.50), percentile(g_diskSamples, 0.99));
    return 0;
}
