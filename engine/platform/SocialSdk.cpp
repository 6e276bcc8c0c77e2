/*
 * Models the SDK's start-up as a small state machine kept per run: uninitialised, pending, then
 * initialised or back to uninitialised on failure. initialize() stores the callbacks and enters
 * the pending state; completeInitialization() leaves it and runs the completion callback, either
 * at once or later when completion is held. The three calls the game makes are also recorded by
 * name.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

#include <stdexcept>
#include <utility>

namespace engine {

namespace {

struct SdkState {
    bool initialized = false;
    bool pending = false;
    bool succeeds = true;
    bool holdCompletion = false;
    int activations = 0;
    SocialSdk::InitCallback onInitComplete;
    SocialSdk::VisibilityCallback onVisibilityChanged;
    std::vector<std::string> calls;
};

SdkState& state() { return RunState::current().get<SdkState>(); }

}  // namespace

bool SocialSdk::isInitialized() {
    // A query: recorded, but not worth a log line each time the app resumes.
    state().calls.push_back("isInitialized");
    return state().initialized;
}

void SocialSdk::initialize(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged) {
    SdkState& s = state();
    s.calls.push_back("initialize");
    if (s.initialized || s.pending) {
        Log::warning("[SocialSdk::initialize] The SDK is initialised or initialising already; call initialize once.");
        return;
    }
    Log::info("[SocialSdk::initialize] Initialising.");
    s.pending = true;
    s.onInitComplete = std::move(onInitComplete);
    s.onVisibilityChanged = std::move(onVisibilityChanged);
    // pending has to be set and the callbacks stored before this call, because
    // completeInitialization() throws when nothing is pending.
    if (!s.holdCompletion) completeInitialization();
}

void SocialSdk::activateApp() {
    SdkState& s = state();
    // Recorded before the check, so a call that throws still appears in calls() but is not counted
    // in activationCount().
    s.calls.push_back("activateApp");
    if (!s.initialized)
        throw std::logic_error(
            "[SocialSdk::activateApp] The SDK is not initialised; call initialize and wait for its completion callback first.");
    ++s.activations;
    Log::info("[SocialSdk::activateApp] App activation reported.");
}

void SocialSdk::setInitializationSucceeds(bool succeeds) { state().succeeds = succeeds; }

// Affects later initialize() calls; letting go of the hold does not finish an attempt that is
// already pending.
void SocialSdk::setHoldCompletion(bool hold) { state().holdCompletion = hold; }

bool SocialSdk::initializationPending() { return state().pending; }

void SocialSdk::completeInitialization() {
    SdkState& s = state();
    if (!s.pending) throw std::logic_error("[SocialSdk::completeInitialization] No initialisation is pending; call initialize first.");
    s.pending = false;
    // The outcome is read here and not in initialize(), so a test can still change it while the
    // attempt is held. After a failure both flags are false and initialize() may be called again.
    s.initialized = s.succeeds;
    if (s.initialized) Log::info("[SocialSdk::initialize] Initialised.");
    else Log::warning("[SocialSdk::initialize] Initialisation failed.");
    // The callback may call back into the SDK (isInitialized, activateApp): the state is final by now.
    InitCallback callback = s.onInitComplete;
    // A local copy is run, so the callback may call reset() or initialize() without replacing the
    // function that is executing.
    if (callback) callback();
}

void SocialSdk::setGameShown(bool isGameShown) {
    VisibilityCallback callback = state().onVisibilityChanged;
    if (callback) callback(isGameShown);
}

const std::vector<std::string>& SocialSdk::calls() { return state().calls; }

int SocialSdk::activationCount() { return state().activations; }

void SocialSdk::reset() { state() = SdkState{}; }

}  // namespace engine
