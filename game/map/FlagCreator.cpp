/*
 * Answers what a country looks like and plants flags in its cloth. Each public call goes through
 * live to find the scene's instance, and the country look-ups go on through entry, which checks
 * the country against the list before indexing it. The two named flag makers differ in the
 * template they pick and share create for the rest. Nothing is cached between calls, so a replaced
 * instance or an edited list takes effect on the next one.
 */
#include "game/map/FlagCreator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/image/Sprite.h"

#include <stdexcept>
#include <string>

engine::GameObject& FlagCreator::createAnimatedFlag(CountryType country, const engine::Transform& sample,
                                                    engine::Transform* parent) {
    // The template comes from the instance, while create looks the instance up again for the
    // cloth; a missing instance is therefore reported under this method's name.
    FlagObject* flag = live("[FlagCreator::createAnimatedFlag]").animatedFlag.get();
    if (!flag)
        throw std::logic_error("[FlagCreator::createAnimatedFlag] animatedFlag is not set; give FlagCreator its animated flag template.");
    return create(*flag, country, sample, parent);
}

engine::GameObject& FlagCreator::createFixedFlag(CountryType country, const engine::Transform& sample,
                                                 engine::Transform* parent) {
    FlagObject* flag = live("[FlagCreator::createFixedFlag]").fixedFlag.get();
    if (!flag)
        throw std::logic_error("[FlagCreator::createFixedFlag] fixedFlag is not set; give FlagCreator its fixed flag template.");
    return create(*flag, country, sample, parent);
}

// Takes the template as an argument, so a flag outside the two configured ones can be planted too.
// The caller gets a reference to the new object and no record of it is kept here.
engine::GameObject& FlagCreator::create(const FlagObject& flagObject, CountryType country, const engine::Transform& sample,
                                        engine::Transform* parent) {
    // Looked up first, so a country without an entry leaves no half-made flag behind.
    std::shared_ptr<engine::Material> cloth = entry(country, "[FlagCreator::create]").flagMaterial;
    FlagObject& flag = engine::instantiate(flagObject, sample.position(), sample.rotation(), parent);
    // A template without a renderer still yields a flag, which then keeps the look it was made
    // with.
    if (engine::MeshRenderer* renderer = flag.meshRenderer.get()) renderer->setMaterial(std::move(cloth));
    return flag.gameObject();
}

// The material for the ground, as opposed to getFlagMat's cloth. The returned pointer shares
// ownership with the list entry, and is empty if the entry's field was left unset.
std::shared_ptr<engine::Material> FlagCreator::getMaterial(CountryType country) {
    return entry(country, "[FlagCreator::getMaterial]").landMaterial;
}

std::shared_ptr<engine::Material> FlagCreator::getFlagMat(CountryType country) {
    return entry(country, "[FlagCreator::getFlagMat]").flagMaterial;
}

std::shared_ptr<engine::Sprite> FlagCreator::getFlagSprite(CountryType country) {
    return entry(country, "[FlagCreator::getFlagSprite]").flag;
}

engine::Color FlagCreator::getColor(CountryType country) { return entry(country, "[FlagCreator::getColor]").landColor; }

// Returns a reference so that callers need no null check of their own; `where` puts the public
// method's name in the message.
FlagCreator& FlagCreator::live(const char* where) {
    FlagCreator* creator = instance();
    if (!creator) throw std::logic_error(std::string(where) + " There is no FlagCreator in the loaded scenes; add one to the game scene.");
    return *creator;
}

// The reference points into the instance's own list, so copy what is needed rather than hold it
// across a change to that list.
const LandItem& FlagCreator::entry(CountryType country, const char* where) {
    const std::vector<LandItem>& items = live(where).mapLandItems;
    // Compared as a signed number, so a negative country fails the range check instead of wrapping
    // to a huge index. With 5 entries, countries 0 to 4 pass and 5 throws.
    const auto index = static_cast<std::int64_t>(country);
    if (index < 0 || index >= static_cast<std::int64_t>(items.size()))
        throw std::out_of_range(std::string(where) + " No mapLandItems entry for country " + std::to_string(index) +
                                " (the list has " + std::to_string(items.size()) +
                                "); give FlagCreator one LandItem per country, in CountryType order.");
    return items[static_cast<std::size_t>(index)];
}
