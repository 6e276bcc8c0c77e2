/*
 * Answers a completed continent with a banner that pops in and confetti in front of the camera,
 * then hides the banner after a delay. The event serves only as a signal: its data is ignored and
 * the continent is taken from LevelManager. The banner's active flag doubles as the answer to
 * celebrating().
 */
#include "game/map/look/ContinentCelebration.h"

#include "game/map/LevelHandler.h"
#include "game/map/LevelManager.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"
#include "framework/localization/Localization.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"

std::string ContinentCelebration::bannerText(const std::string& continent) {
    std::string text = Tovik::Localization::localized(BANNER_KEY);
    const std::string name = Tovik::Localization::localized(continent);
    // The continent's name replaces the first {0} only, and the 3 below is that mark's length:
    // "Well done, {0}!" with Asia gives "Well done, Asia!".
    const std::size_t at = text.find("{0}");
    if (at == std::string::npos) return name + " " + text;  // a translation without the place keeps the name first
    return text.replace(at, 3, name);
}

bool ContinentCelebration::celebrating() const {
    const engine::GameObject* banner = _banner.get();
    return banner && banner->activeSelf();
}

void ContinentCelebration::onEnable() {
    Tovik::TovikExtensions::addListener(
        *this, Tovik::Events::ON_CONTINENT_COMPLETED,
        Tovik::EventHandler<engine::Object*>::bind<&ContinentCelebration::onContinentCompleted>(*this));
}

void ContinentCelebration::onDisable() {
    Tovik::TovikExtensions::removeListener(
        *this, Tovik::Events::ON_CONTINENT_COMPLETED,
        Tovik::EventHandler<engine::Object*>::bind<&ContinentCelebration::onContinentCompleted>(*this));
}

void ContinentCelebration::onContinentCompleted(engine::Object*, Tovik::Event<engine::Object*>&) {
    // The continent in play is still the one completed: the move to the next one waits SHOW_SECONDS.
    LevelManager* levels = LevelManager::instance();
    LevelHandler* continent = levels ? levels->currentLevelHandler() : nullptr;
    engine::GameObject* banner = _banner.get();
    // Without a continent or a banner the whole celebration is skipped, confetti included.
    if (!continent || !banner) return;
    // The continent object's name serves as its localization key.
    if (_bannerText) _bannerText->setText(bannerText(continent->gameObject().name()));
    banner->setActive(true);
    banner->transform().setLocalScale(glm::vec3(0.6f));
    engine::doScale(banner->transform(), 1.0f, POP_SECONDS).setEase(engine::Ease::OutBack);
    // The confetti falls in front of wherever the camera stands on this continent.
    engine::Camera* camera = engine::Camera::main();
    for (const engine::Ref<engine::ParticleSystem>& burst : _confetti)
        if (engine::ParticleSystem* confetti = burst.get()) {
            if (camera) {
                const engine::Transform& eye = camera->transform();
                // A distance of 10 puts the burst 10 units ahead of the camera and 1 above its
                // line of sight. Without a main camera it plays where it stands.
                confetti->transform().setPosition(eye.position() + eye.forward() * _distance + eye.up() * (_distance * 0.1f));
            }
            // Clearing first removes particles left from an earlier burst, so they don't jump to
            // the new place.
            confetti->clear();
            confetti->play();
        }
    // The callback holds a Ref and checks it, as the banner may be gone when the delay ends.
    engine::Tween::delayedCall(*banner, SHOW_SECONDS, [banner = engine::Ref<engine::GameObject>(banner)] {
        if (engine::GameObject* shown = banner.get()) shown->setActive(false);
    });
}
