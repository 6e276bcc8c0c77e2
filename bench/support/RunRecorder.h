#pragma once
// Runs the registered benchmarks with the usual console table and keeps what each run measured, so that a
// program's summary line uses the very figures printed above it.
//
//   bench::RunRecorder runs;
//   if (!bench::runBenchmarks(argc, argv, runs)) return 1;
//   std::printf("physics_step_us=%.2f\n", runs.realNs("BM_LandStep/throwing:1") / 1e3);
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class RunRecorder : public benchmark::ConsoleReporter {
public:
    struct Result {
        std::string name;       // the benchmark with its arguments ("BM_Dispatch/10")
        std::string aggregate;  // "" for a plain run, else "median", "mean", ...
        double realNs = 0.0;    // per iteration
        double cpuNs = 0.0;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            Result r;
            r.name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            r.aggregate = aggregate ? run.aggregate_name : "";
            const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            r.realNs = run.GetAdjustedRealTime() * toNs;
            r.cpuNs = run.GetAdjustedCPUTime() * toNs;
            for (const auto& [key, counter] : run.counters) r.counters[key] = counter.value;
            _results.push_back(std::move(r));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The last result of that benchmark and aggregate, or null when it did not run.
    const Result* find(std::string_view name, std::string_view aggregate = "") const {
        for (auto it = _results.rbegin(); it != _results.rend(); ++it)
            if (it->name == name && it->aggregate == aggregate) return &*it;
        return nullptr;
    }
    // Per-iteration times; -1 when the benchmark did not run (filtered out, say).
    double realNs(std::string_view name, std::string_view aggregate = "") const {
        const Result* r = find(name, aggregate);
        return r ? r->realNs : -1.0;
    }
    double cpuNs(std::string_view name, std::string_view aggregate = "") const {
        const Result* r = find(name, aggregate);
        return r ? r->cpuNs : -1.0;
    }
    double counter(std::string_view name, std::string_view key, std::string_view aggregate = "") const {
        const Result* r = find(name, aggregate);
        if (!r) return -1.0;
        auto it = r->counters.find(std::string(key));
        return it == r->counters.end() ? -1.0 : it->second;
    }

private:
    std::vector<Result> _results;
};

// Initialise, run with `recorder`, shut down; false on arguments the library does not know.
inline bool runBenchmarks(int& argc, char** argv, RunRecorder& recorder) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    return true;
}

}  // namespace bench
