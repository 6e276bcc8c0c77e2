// Global dispatch of one float event to 1, 10 and 100 listeners (distinct keys, one handler each), beside
// Boost.Signals2 emitting to as many slots and a plain loop over std::function (the floor).
// Every benchmark reports the heap allocations of its timed loop per dispatch; the last line sums up
// the medians at 10 listeners.
#include "framework/core/Dispatcher.h"

#include "bench/support/CountingAllocator.h"
#include "bench/support/RunRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <boost/signals2.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

// ---------------------------------------------------------------- allocation counting

namespace {
// Counts the allocations made between open and close.
class AllocationWindow {
public:
    // Marks the starting count. Call it after setup and the warm-up call, because everything
    // allocated from here until close is charged to the dispatches.
    void open() { _start = bench::allocationCount(); }
    void close(benchmark::State& state) {
        // The count is read before anything else here, since adding an entry to the counters map
        // can itself allocate and would otherwise be included.
        const std::size_t allocations = bench::allocationCount() - _start;
        double iterations = static_cast<double>(state.iterations());
        // An average over the whole loop: 500 allocations in 1000 iterations give 0.5. With no
        // iterations it reports 0 instead of dividing by zero.
        state.counters["allocs_per_dispatch"] = iterations > 0 ? static_cast<double>(allocations) / iterations : 0.0;
    }

private:
    std::size_t _start = 0;
};
}  // namespace

// ---------------------------------------------------------------- the three contenders

namespace {

constexpr std::string_view kEvent = "SceneLoadingProgress";

// The listener for the dispatcher's benchmark. Adding the event's value to its own total matches
// the work of the lambdas in the other benchmarks, so the differences lie in the delivery.
class Sink : public engine::Component {
    BL_COMPONENT(Sink)
public:
    float total = 0.0f;
    void onValue(engine::Object*, Tovik::Event<float>& e) { total += e.data(); }
    bool wantsFrameCallbacks() const override { return false; }
};

void BM_TovikDispatch(benchmark::State& state) {
    const auto listeners = static_cast<int>(state.range(0));
    // Declared before the raw sink pointers and outliving them, so the totals can still be read
    // after the loop.
    engine::World world;
    auto& dispatcher = engine::GameObject::create("Dispatcher").addComponent<Tovik::Dispatcher>();
    std::vector<Sink*> sinks;
    for (int i = 0; i < listeners; ++i) {
        engine::GameObject& go = engine::GameObject::create("Listener" + std::to_string(i));
        Sink& sink = go.addComponent<Sink>();
        // Each listener's own object is its key, so range(0) registrations stay distinct and none
        // shares a key with another.
        dispatcher.add<float>(kEvent, go, Tovik::EventHandler<float>::bind<&Sink::onValue>(sink));
        sinks.push_back(&sink);
    }
    engine::GameObject& sender = engine::GameObject::create("Sender");
    // One event is built here and reused by every dispatch, which keeps its construction out of
    // the timed loop.
    Tovik::Event<float> e(kEvent, 1.0f);
    dispatcher.dispatch(&sender, e);  // steady state: every buffer has been made once

    AllocationWindow window;
    window.open();
    for (auto _ : state) {
        dispatcher.dispatch(&sender, e);
        benchmark::ClobberMemory();
    }
    window.close(state);
    // Reading the totals through DoNotOptimize keeps the compiler from discarding the additions as
    // unused work.
    for (Sink* sink : sinks) benchmark::DoNotOptimize(sink->total);
}

void BM_Signals2(benchmark::State& state) {
    const auto listeners = static_cast<int>(state.range(0));
    // Sized in full before connecting: the slots hold references to the elements, and a later
    // reallocation would leave them dangling.
    std::vector<float> totals(static_cast<std::size_t>(listeners), 0.0f);
    boost::signals2::signal<void(float)> signal;
    for (float& total : totals) signal.connect([&total](float v) { total += v; });
    // One emission before the window opens, so that first-call work is not counted, as in the
    // dispatcher's benchmark.
    signal(1.0f);

    AllocationWindow window;
    window.open();
    for (auto _ : state) {
        signal(1.0f);
        benchmark::ClobberMemory();
    }
    window.close(state);
    for (float total : totals) benchmark::DoNotOptimize(total);
}

// Signals2 without its lock, to show how much of its cost the mutex is.
void BM_Signals2NoLock(benchmark::State& state) {
    using Signal = boost::signals2::signal_type<void(float), boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    const auto listeners = static_cast<int>(state.range(0));
    std::vector<float> totals(static_cast<std::size_t>(listeners), 0.0f);
    Signal signal;
    for (float& total : totals) signal.connect([&total](float v) { total += v; });
    signal(1.0f);

    AllocationWindow window;
    window.open();
    for (auto _ : state) {
        signal(1.0f);
        benchmark::ClobberMemory();
    }
    window.close(state);
    for (float total : totals) benchmark::DoNotOptimize(total);
}

void BM_FunctionLoopFloor(benchmark::State& state) {
    const auto listeners = static_cast<int>(state.range(0));
    std::vector<float> totals(static_cast<std::size_t>(listeners), 0.0f);
    // The floor has no keys, connection tracking or locking, just one indirect call per slot. The
    // vector is filled before the window opens, so its growth is not counted.
    std::vector<std::function<void(float)>> slots;
    for (float& total : totals) slots.emplace_back([&total](float v) { total += v; });

    AllocationWindow window;
    window.open();
    for (auto _ : state) {
        for (const auto& slot : slots) slot(1.0f);
        benchmark::ClobberMemory();
    }
    window.close(state);
    for (float total : totals) benchmark::DoNotOptimize(total);
}

// The argument becomes part of the run's name, as in BM_TovikDispatch/10, and the repetitions are
// what produce the median; main looks up both, so changing either here means changing it there.
#define DISPATCH_BENCHMARK(fn) \
    BENCHMARK(fn)->Arg(1)->Arg(10)->Arg(100)->Repetitions(7)->DisplayAggregatesOnly(true)->Unit(benchmark::kNanosecond)
DISPATCH_BENCHMARK(BM_TovikDispatch);
DISPATCH_BENCHMARK(BM_FunctionLoopFloor);
DISPATCH_BENCHMARK(BM_Signals2);
DISPATCH_BENCHMARK(BM_Signals2NoLock);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    // Builds the name of the 10-listener run and takes its median, which a single disturbed
    // repetition out of seven hardly moves.
    auto medianNs = [&](const char* name) { return runs.realNs(std::string(name) + "/10", "median"); };
    std::fflush(stdout);
    std::printf("dispatch10_ns=%.1f floor10_ns=%.1f signals2_10_ns=%.1f allocs_per_dispatch=%g\n", medianNs("BM_TovikDispatch"),
                medianNs("BM_FunctionLoopFloor"), medianNs("BM_Signals2"),
                runs.counter("BM_TovikDispatch/10", "allocs_per_dispatch", "median"));
    return 0;
}
