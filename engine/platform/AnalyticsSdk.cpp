/*
 * Keeps a start flag and a call log in the state of the current run; the first initialize() sets
 * the flag, and later ones add to the log but leave the flag as it is.
 */
#include "engine/platform/AnalyticsSdk.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace engine {

namespace {

struct SdkState {
    bool initialized = false;
    std::vector<std::string> calls;
};

SdkState& state() { return RunState::current().get<SdkState>(); }

}  // namespace

void AnalyticsSdk::initialize() {
    SdkState& s = state();
    // Recorded before the check, so an ignored call shows up in calls() too.
    s.calls.push_back("initialize");
    if (s.initialized) {
        Log::warning("[AnalyticsSdk::initialize] The SDK is initialised already; the call is ignored.");
        return;
    }
    s.initialized = true;
    Log::info("[AnalyticsSdk::initialize] Initialised.");
}

bool AnalyticsSdk::isInitialized() { return state().initialized; }

const std::vector<std::string>& AnalyticsSdk::calls() { return state().calls; }

void AnalyticsSdk::reset() { state() = SdkState{}; }

}  // namespace engine
