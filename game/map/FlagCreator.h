#pragma once
// Country look-ups and flag making. The operations are static and work through the scene's instance;
// a country with no entry in mapLandItems is a configuration error and throws.
#include "game/data/CountryType.h"
#include "game/map/FlagObject.h"
#include "game/map/LandItem.h"

#include "framework/core/BaseSingleton.h"

#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class Sprite;
class Transform;
}  // namespace engine

class FlagCreator : public Tovik::BaseSingleton<FlagCreator> {
    BL_COMPONENT(FlagCreator)
public:
    engine::Ref<FlagObject> animatedFlag;  // template: planted when a half changes owner
    engine::Ref<FlagObject> fixedFlag;     // template: the still flag
    std::vector<LandItem> mapLandItems;    // entry k belongs to CountryType k

    // New flags stand at the sample's world position and rotation, as children of `parent`.
    static engine::GameObject& createAnimatedFlag(CountryType country, const engine::Transform& sample,
                                                  engine::Transform* parent);
    static engine::GameObject& createFixedFlag(CountryType country, const engine::Transform& sample,
                                               engine::Transform* parent);
    static engine::GameObject& create(const FlagObject& flagObject, CountryType country, const engine::Transform& sample,
                                      engine::Transform* parent);

    static std::shared_ptr<engine::Material> getMaterial(CountryType country);
    static std::shared_ptr<engine::Material> getFlagMat(CountryType country);
    static std::shared_ptr<engine::Sprite> getFlagSprite(CountryType country);
    static engine::Color getColor(CountryType country);

    bool wantsFrameCallbacks() const override { return false; }

private:
    // The scene's instance, or a configuration error naming the caller.
    static FlagCreator& live(const char* where);
    static const LandItem& entry(CountryType country, const char* where);

    BOOST_DESCRIBE_CLASS(FlagCreator, (), (animatedFlag, fixedFlag, mapLandItems), (), ())
};
