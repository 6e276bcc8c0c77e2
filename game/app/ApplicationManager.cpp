/*
 * Starts the social SDK, then analytics, then sets the frame rate; it shares its SDK functions
 * with ApplicationInitializer, so once the SDK is up a second start-up only reports an activation.
 */
#include "game/app/ApplicationManager.h"

#include "game/app/SocialSdkStartup.h"

#include "engine/core/Time.h"
#include "engine/platform/AnalyticsSdk.h"

void ApplicationManager::start() {
    initializeSocialSdk();
    engine::AnalyticsSdk::initialize();
    engine::Time::setTargetFrameRate(TARGET_FRAME_RATE);
}

void ApplicationManager::initializeSocialSdk() { app_detail::initializeSocialSdk(); }
void ApplicationManager::initCallback() { app_detail::initCallback(); }
void ApplicationManager::onGameVisibilityChanged(bool isGameShown) { app_detail::onGameVisibilityChanged(isGameShown); }
