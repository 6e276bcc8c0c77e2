/*
 * Brings the social SDK up and answers its callbacks through free functions that keep no state of
 * their own. The first start-up initialises the SDK and the activation follows in initCallback;
 * once it is up, another start-up activates at once.
 */
#include "game/app/SocialSdkStartup.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SocialSdk.h"

namespace app_detail {

void initializeSocialSdk() {
    if (engine::SocialSdk::isInitialized()) {
        engine::SocialSdk::activateApp();
        return;
    }
    engine::SocialSdk::initialize(&initCallback, &onGameVisibilityChanged);
}

void initCallback() {
    engine::Log::info("[ApplicationInitializer::initCallback]");
    if (engine::SocialSdk::isInitialized()) engine::SocialSdk::activateApp();
    else engine::Log::warning("[ApplicationInitializer::initCallback] Failed to Initialize the Social SDK");
}

void onGameVisibilityChanged(bool isGameShown) { engine::Time::setTimeScale(isGameShown ? 1.0f : 0.0f); }

}  // namespace app_detail
