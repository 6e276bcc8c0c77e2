#pragma once
// Named stopwatches for quick timings in the log: start("load") ... stop("load").
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Tovik {

class Benchmark {
public:
    using Clock = std::chrono::steady_clock;

    // Starts a stopwatch under `name`; a name already running keeps its first stopwatch.
    static void start(const std::string& name);
    // Logs and forgets the stopwatch; returns its elapsed whole milliseconds, 0 for an unknown name.
    static std::int64_t stop(const std::string& name);

    // The stop line for an elapsed span: seconds with two decimals, whole milliseconds, clock ticks.
    static std::string elapsedLine(const std::string& name, Clock::duration elapsed);

    // Tests drive the stopwatches from a clock of their own; null puts the steady clock back.
    static void setClockForTesting(std::function<Clock::time_point()> now);
};

}  // namespace Tovik
