#pragma once
// The social-network SDK start-up shared by ApplicationInitializer and ApplicationManager. The SDK may
// call back at any time in the run, so the callbacks hold no component.
namespace app_detail {

// Reports an activation when the SDK is up already; otherwise asks it to initialise.
void initializeSocialSdk();
// Completion of the SDK's initialisation: an activation on success, a warning otherwise.
void initCallback();
// The SDK covers the game with its own views (false) and gives it back (true): freeze scaled time meanwhile.
void onGameVisibilityChanged(bool isGameShown);

}  // namespace app_detail
