#pragma once
// Keeps scene objects for reuse, sorted by two integer keys: a category and an entity type.
// acquire hands out an available (inactive) object activated again, or makes one with the caller's
// generator; release deactivates an object and files it as available under the keys of its IPooledObject.
#include "framework/core/BaseSingleton.h"
#include "framework/core/IPooledObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Tovik {

class ObjectPool : public BaseSingleton<ObjectPool> {
    BL_COMPONENT(ObjectPool)
public:
    using EntityList = std::vector<engine::Ref<engine::GameObject>>;
    using EntityMap = std::unordered_map<int, EntityList>;      // entity type -> objects
    using CategoryMap = std::unordered_map<int, EntityMap>;     // category -> entity types
    using Generator = std::function<engine::GameObject*()>;     // makes a new scene object

    ObjectPool();
    // A copy starts with empty lists: the pooled objects belong to the live pool.
    ObjectPool(const ObjectPool& other);

    // One object, active. A made object is renamed "<name>_<running number>".
    engine::GameObject* acquire(int categoryType, int entityType, const Generator& generatorFunction = nullptr);
    // `count` objects. With enough available they are handed out as they are (neither activated nor told
    // to prepare); otherwise every one goes through the single acquire: the available first, then made ones.
    std::vector<engine::GameObject*> acquire(int categoryType, int entityType, int count,
                                             const Generator& generatorFunction = nullptr);

    // Files the object as available again when it is in use; anything else is ignored.
    void release(engine::GameObject& entity);
    // Files every entity under the first one's keys, without checking that each is in use.
    void release(const std::vector<engine::GameObject*>& entities);

    // The inner maps and lists, made empty on first use.
    EntityMap& getCategory(int categoryType);
    EntityMap& getCategoryInUse(int categoryType);
    static EntityList& getEntityList(EntityMap& dict, int entityType);

    // The running number of made objects; shared by every pool and never reset.
    static std::uint32_t entityCount() { return s_entityCount; }

protected:
    void onDisable() override;

private:
    static IPooledObject& pooledPart(engine::GameObject& entity, const char* where);
    CategoryMap& side(std::unique_ptr<CategoryMap>& map, const char* where);

    std::unique_ptr<CategoryMap> _availableDict;
    std::unique_ptr<CategoryMap> _inUseDict;
    static inline std::uint32_t s_entityCount = 0;
};

}  // namespace Tovik
