#pragma once
// Stand-in for the social-network SDK a phone build links: the start-up calls the game makes
// (is-initialised, initialise with a completion and a visibility callback, report an app activation),
// each recorded and, when it changes something, logged. Tests and the simulator steer the outcome.
// Each run (each World) starts uninitialised, with initialisation set to succeed at once.
//
//   if (engine::SocialSdk::isInitialized()) engine::SocialSdk::activateApp();
//   else engine::SocialSdk::initialize([] { ... }, [](bool isGameShown) { ... });
#include <functional>
#include <string>
#include <vector>

namespace engine {

class SocialSdk {
public:
    using InitCallback = std::function<void()>;
    using VisibilityCallback = std::function<void(bool isGameShown)>;

    static bool isInitialized();
    // Starts the SDK. The completion callback runs once the attempt is over (success or failure:
    // ask isInitialized()), inside this call unless completion is held. A second call while
    // initialised or initialising is ignored with a warning and its callbacks never run.
    static void initialize(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged);
    // Reports that the app came to the foreground. Throws when the SDK is not initialised.
    static void activateApp();

    // ---- the stand-in's controls ----
    static void setInitializationSucceeds(bool succeeds);  // default true
    // Held, initialize() returns with the attempt pending until completeInitialization().
    static void setHoldCompletion(bool hold);
    static bool initializationPending();
    static void completeInitialization();
    // As when the SDK covers the game with its own views (false) and gives it back (true).
    static void setGameShown(bool isGameShown);

    // "isInitialized", "initialize", "activateApp", in call order.
    static const std::vector<std::string>& calls();
    static int activationCount();
    static void reset();
};

}  // namespace engine
