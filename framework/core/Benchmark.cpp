/*
 * Running stopwatches live in one process-wide map from name to start time: start adds an entry,
 * and stop removes it and logs the difference. Both read the time through now(), so a replacement
 * clock affects them alike.
 */
#include "framework/core/Benchmark.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <utility>

namespace Tovik {
namespace {

// A function-local static is built on first use, so a stopwatch can start even during static
// initialization.
std::map<std::string, Benchmark::Clock::time_point>& table() {
    static std::map<std::string, Benchmark::Clock::time_point> running;
    return running;
}

std::function<Benchmark::Clock::time_point()>& clockOverride() {
    static std::function<Benchmark::Clock::time_point()> now;
    return now;
}

// An empty std::function tests false, which selects the steady clock.
Benchmark::Clock::time_point now() { return clockOverride() ? clockOverride()() : Benchmark::Clock::now(); }

}  // namespace

void Benchmark::start(const std::string& name) {
    const auto startedAt = now();
    if (!table().emplace(name, startedAt).second)
        engine::Log::info("[Benchmark::start] Performance watcher with name " + name + " already exist.");
}

std::int64_t Benchmark::stop(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return 0;
    // Taken before the erase and the logging, so their cost stays out of the measurement.
    const auto elapsed = now() - it->second;
    table().erase(it);
    engine::Log::info(elapsedLine(name, elapsed));
    // The cast truncates, so 0 can also mean a known stopwatch that ran for less than a
    // millisecond.
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

std::string Benchmark::elapsedLine(const std::string& name, Clock::duration elapsed) {
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Seconds to two decimals from the whole milliseconds, halves away from zero, in integers so
    // that 125 ms reads 0.13 s and not whatever the binary form of 0.125 rounds to.
    const std::int64_t magnitude = ms < 0 ? -ms : ms;
    // Adding 5 before dividing rounds to the nearest hundredth: 1996 ms gives 2001 / 10 = 200,
    // printed as 2.00.
    const std::int64_t hundredths = (magnitude + 5) / 10;
    char seconds[48];
    // The sign is printed separately because -250 ms has zero whole seconds to carry it; -4 ms
    // rounds to 0.00 and gets no minus.
    std::snprintf(seconds, sizeof seconds, "%s%lld.%02lld", ms < 0 && hundredths > 0 ? "-" : "",
                  static_cast<long long>(hundredths / 100), static_cast<long long>(hundredths % 100));
    return "[Benchmark::" + name + "] Elapsed Time: " + seconds + "s " + std::to_string(ms) +
           "ms tick: " + std::to_string(elapsed.count());
}

void Benchmark::setClockForTesting(std::function<Clock::time_point()> clock) { clockOverride() = std::move(clock); }

}  // namespace Tovik
