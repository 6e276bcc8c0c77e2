/*
 * Runs the ring's one-second countdown as a single linear tween that feeds the material and then
 * reports the end.
 */
#include "game/battle/Cooldown.h"

#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

void Cooldown::init() {
    engine::Tween::to(*this, 1.0f, 0.0f, 1.0f,
                      [this](float value) {
                          // The ring's own material copy, so one ring never drives another.
                          if (auto* renderer = getComponent<engine::MeshRenderer>())
                              renderer->material()->setFloat("_NoseThreshold", value);
                      })
        .setEase(engine::Ease::Linear)
        .onComplete([this] {
            // Read only at completion, so a listener replaced during the run is the one called.
            if (_onCompleted) _onCompleted();
        });
}
