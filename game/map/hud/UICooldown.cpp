/*
 * Runs a cooldown ring as two tweens in a row: the first drains the fill and then calls back, the
 * second fades the canvas group and then destroys the object. A ring therefore serves one
 * cooldown, and its owner must not count on it after the fade.
 */
#include "game/map/hud/UICooldown.h"

#include "game/map/hud/HudRequire.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

#include <memory>
#include <stdexcept>

void UICooldown::init(std::function<void()> onCompleted, float time) {
    engine::Image& image = hud_detail::required(_filledImage, "UICooldown::init", "_filledImage");
    // Full at once, so the ring does not show an older fill before the tween's first step.
    image.setFillAmount(1.0f);
    // Shared, so copies of the completion lambda refer to one callback instead of copying it with
    // its captures.
    auto callback = std::make_shared<std::function<void()>>(std::move(onCompleted));
    // The ring owns its tweens: once it is destroyed nothing of it runs.
    engine::Tween::to(*this, 1.0f, 0.0f, time,
                      [fill = _filledImage](float value) {
                          if (engine::Image* i = fill.get()) i->setFillAmount(value);
                      })
        .setEase(engine::Ease::Linear)
        .onComplete([this, callback] {
            // An empty callback is allowed; calling it unchecked would throw
            // std::bad_function_call.
            if (*callback) (*callback)();
            if (isDestroyed()) return;  // the callback took the ring away
            engine::CanvasGroup* group = getComponent<engine::CanvasGroup>();
            // The callback has already run by this point, so a missing group does not hold it
            // back.
            if (!group)
                throw std::logic_error(
                    "[UICooldown::init] The ring has no CanvasGroup to fade out; add one next to the UICooldown.");
            engine::Tween::to(*this, 1.0f, 0.0f, FADE_OUT_SECONDS,
                              [g = engine::Ref<engine::CanvasGroup>(group)](float value) {
                                  if (engine::CanvasGroup* live = g.get()) live->setAlpha(value);
                              })
                .setEase(engine::Ease::Linear)
                .onComplete([this] { engine::destroy(gameObject()); });
        });
}
