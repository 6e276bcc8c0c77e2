/*
 * Connects the battle to the provider of the land through one slot per run: install fills it,
 * uninstall empties it, and current asks the source anew at each call, so no land is cached here.
 */
#include "game/battle/LandInPlay.h"

#include "engine/core/Component.h"
#include "engine/core/RunState.h"

namespace {

// One source a run: a new World starts without one.
struct InstalledSource {
    engine::Ref<engine::Component> owner;
    const LandInPlaySource* source = nullptr;
};

InstalledSource* installed() {
    engine::RunState* run = engine::RunState::find();
    return run ? &run->get<InstalledSource>() : nullptr;
}

}  // namespace

LandInPlay* LandInPlay::current() {
    const InstalledSource* slot = installed();
    // The source is a plain pointer that cannot tell when its object is gone, so the owner's
    // reference is tested before it is used.
    if (!slot || !slot->source || !slot->owner) return nullptr;
    return slot->source->currentLandInPlay();
}

void LandInPlaySource::install(engine::Component& owner, const LandInPlaySource& source) {
    InstalledSource& slot = engine::RunState::current().get<InstalledSource>();
    slot.owner = engine::Ref<engine::Component>(owner);
    slot.source = &source;
}

void LandInPlaySource::uninstall(const LandInPlaySource& source) {
    InstalledSource* slot = installed();
    if (!slot || slot->source != &source) return;
    slot->owner.reset();
    slot->source = nullptr;
}
