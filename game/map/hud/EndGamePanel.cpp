/*
 * Moves the band through a chain of pause, slide, hold and hide, where each stage is queued by the
 * one before it. The panel owns the whole chain, so dismiss() can cut it at any stage with one
 * call. onEnable() takes the band's current place as the end of the slide, which is why dismiss()
 * puts the band back before it hides the panel.
 */
#include "game/map/hud/EndGamePanel.h"

#include "game/map/hud/HudRequire.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

#include <glm/common.hpp>

#include <algorithm>

void EndGamePanel::onEnable() {
    engine::Transform& band = hud_detail::required(_bandTransform, "EndGamePanel::onEnable", "_bandTransform");
    const glm::vec3 finalPosition = band.position();
    _shownAt = finalPosition;
    // A band that stands at x = 200 starts its slide from x = -800.
    band.setPosition(finalPosition + glm::vec3(-SLIDE_DISTANCE, 0.0f, 0.0f));
    const glm::vec3 initialPosition = band.position();

    // Owned by the panel: a reload of the scene drops whatever is still pending.
    engine::Tween::delayedCall(*this, SLIDE_DELAY, [self = engine::Ref<EndGamePanel>(this), initialPosition, finalPosition] {
        EndGamePanel* panel = self.get();
        if (!panel) return;
        engine::Tween::to(*panel, 0.0f, 1.0f, SLIDE_SECONDS,
                          [band = panel->_bandTransform, initialPosition, finalPosition](float value) {
                              if (engine::Transform* t = band.get())
                                  t->setPosition(glm::mix(initialPosition, finalPosition, std::clamp(value, 0.0f, 1.0f)));
                          })
            .setEase(engine::Ease::OutBounce)
            .onComplete([self] {
                EndGamePanel* done = self.get();
                if (!done) return;
                engine::Tween::delayedCall(*done, HOLD_SECONDS, [self] {
                    if (EndGamePanel* p = self.get()) p->gameObject().setActive(false);
                });
            });
    });
}

void EndGamePanel::dismiss() {
    // The tweens go first: a slide still running would move the band again after it is put back,
    // and a pending hold could hide a panel that has been shown anew.
    engine::Tween::killAll(*this);
    if (engine::Transform* band = _bandTransform.get(); band && _shownAt) band->setPosition(*_shownAt);
    // With the place cleared, a second dismiss() leaves the band alone.
    _shownAt.reset();
    gameObject().setActive(false);
}
