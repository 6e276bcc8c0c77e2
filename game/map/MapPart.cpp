/*
 * Keeps the look of one half of a land in step with its owner, _defaultCountry. dressAs changes
 * land, floor tint and flag cloth at once; setLandMaterial and changeFlag do the animated version,
 * one for the colours and one for the flag. Each of the three records the new owner straight away,
 * and start and the delayed flag swap read it when they run. Callbacks that run later look their
 * objects up again, since these may have gone in the meantime.
 */
#include "game/map/MapPart.h"

#include "game/map/FlagCreator.h"
#include "game/map/FlagObject.h"

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

#include <stdexcept>
#include <string>

namespace {
// Property names in the land and floor materials; they must match the names the materials use.
constexpr const char* TARGET_TINT = "_TargetTint";
constexpr const char* LAND_BLEND = "_NoseThreshold";
constexpr const char* FLOOR_DISSOLVE = "_NoseAlphaThreshold";
}  // namespace

void MapPart::start() {
    // The owner at this moment: a restore may already have rewritten it, and then it shows with no blend.
    dressAs(_defaultCountry);
}

// The three lookups come first, so a half with a missing part throws before its owner or look has
// changed.
void MapPart::dressAs(CountryType countryType) {
    engine::MeshRenderer& land = landRenderer("[MapPart::dressAs]");
    engine::MeshRenderer& floor = floorRenderer("[MapPart::dressAs]");
    FlagObject& flag = standingFlag("[MapPart::dressAs]");
    _defaultCountry = countryType;
    // The whole material is replaced here, while setLandMaterial keeps the one in place and only
    // changes its values.
    land.setMaterial(FlagCreator::getMaterial(countryType));
    // The cloth renderer may be absent: the flag then keeps its look and the rest is still
    // dressed.
    if (engine::MeshRenderer* cloth = flag.meshRenderer.get()) cloth->setMaterial(FlagCreator::getFlagMat(countryType));
    floor.material()->setColor(TARGET_TINT, FlagCreator::getColor(countryType));
}

void MapPart::setFloorStatus(bool status) {
    // Called only for its check: a missing floor throws here, whereas the tween below would
    // silently do nothing.
    floorRenderer("[MapPart::setFloorStatus]");
    // Showing runs from 1.1 down to 0, hiding from 0 up to 1.1. The start is fixed, not the
    // floor's present value, so showing a floor already shown plays the whole fade again.
    const float from = status ? FLOOR_HIDDEN : 0.0f;
    const float to = status ? 0.0f : FLOOR_HIDDEN;
    engine::Tween::to(*this, from, to, FLOOR_FADE_SECONDS, [this](float value) {
        if (engine::MeshRenderer* floor = _meshRenderer.get()) floor->material()->setFloat(FLOOR_DISSOLVE, value);
    });
}

void MapPart::setLandMaterial(CountryType countryType) {
    engine::MeshRenderer& land = landRenderer("[MapPart::setLandMaterial]");
    engine::MeshRenderer& floor = floorRenderer("[MapPart::setLandMaterial]");
    const engine::Color tint = FlagCreator::getColor(countryType);
    // The owner changes before the blend begins, so country() names the new one during the whole 2
    // s.
    _defaultCountry = countryType;
    land.material()->setColor(TARGET_TINT, tint);
    // The blend below drives the land alone; the floor just takes the new tint.
    floor.material()->setColor(TARGET_TINT, tint);
    // The land renderer sits on this object, so the tween goes with it.
    engine::Tween::to(*this, 0.0f, 1.0f, COLOR_BLEND_SECONDS, [this](float value) {
        if (auto* renderer = getComponent<engine::MeshRenderer>()) renderer->material()->setFloat(LAND_BLEND, value);
    });
}

void MapPart::changeFlag(engine::GameObject& flag, CountryType countryType) {
    // Read now and carried to the swap, so the fixed flag gets this scale even if the flag's scale
    // changes during the 1.5 s.
    const glm::vec3 localScale = flag.transform().localScale();
    _defaultCountry = countryType;
    // Passing the flag that already stands keeps it; without the second test it would be destroyed
    // and then stored.
    if (engine::GameObject* old = _flagObject.get(); old && old != &flag) engine::destroy(*old);
    _flagObject = &flag;
    // Only the scale is captured. Flag and owner are read when the timer fires, so the swap acts
    // on whatever stands then.
    engine::Tween::delayedCall(*this, FLAG_SWAP_SECONDS, [this, localScale] { swapInFixedFlag(localScale); });
}

void MapPart::swapInFixedFlag(glm::vec3 localScale) {
    engine::GameObject* standing = _flagObject.get();
    // Gone with its parent, say: there is nothing to stand the fixed flag in for.
    if (!standing) return;
    engine::destroy(*standing);
    // The destroyed flag stays readable until the end of the frame: it is the sample.
    engine::Transform& sample = standing->transform();
    // Placed after the sample and under the same parent, for the owner as it is now.
    engine::GameObject& fixed = FlagCreator::createFixedFlag(_defaultCountry, sample, sample.parent());
    _flagObject = &fixed;
    // Set last, so it overrides the scale the flag was created with.
    fixed.transform().setLocalScale(localScale);
}

// Tells a missing flag from a flag without its component, as the two need different repairs in the
// content.
FlagObject& MapPart::standingFlag(const char* where) const {
    engine::GameObject* flag = _flagObject.get();
    if (!flag) throw std::logic_error(std::string(where) + " '" + name() + "' has no _flagObject; place a flag on the half.");
    FlagObject* flagObject = flag->getComponent<FlagObject>();
    if (!flagObject)
        throw std::logic_error(std::string(where) + " The flag of '" + name() + "' has no FlagObject component; use a flag template.");
    return *flagObject;
}

engine::MeshRenderer& MapPart::landRenderer(const char* where) const {
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (!renderer)
        throw std::logic_error(std::string(where) + " '" + name() + "' has no MeshRenderer for its land; add one next to the MapPart.");
    return *renderer;
}

engine::MeshRenderer& MapPart::floorRenderer(const char* where) const {
    engine::MeshRenderer* renderer = _meshRenderer.get();
    if (!renderer)
        throw std::logic_error(std::string(where) + " '" + name() + "' has no floor renderer (_meshRenderer); set it to the arena floor of this side.");
    return *renderer;
}
