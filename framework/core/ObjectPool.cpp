/*
 * Moves references to scene objects between two nested maps, one for available objects and one for
 * those in use. Acquiring takes the front of an available list, or calls the generator when that
 * list is empty, and records the object as in use. Releasing reads the keys from the object's own
 * IPooledObject and files it at the back of the available list, so the longest-waiting object is
 * reused first. Both maps exist from construction until the pool is disabled.
 */
#include "framework/core/ObjectPool.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tovik {
namespace {

// Matches by address and erases one entry, keeping the order of the rest. The false result tells
// the single release that the object was not in use.
bool takeOut(ObjectPool::EntityList& list, const engine::GameObject& entity) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& ref) { return ref.get() == &entity; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

ObjectPool::ObjectPool() : _availableDict(std::make_unique<CategoryMap>()), _inUseDict(std::make_unique<CategoryMap>()) {}

// The unique_ptr members rule out a defaulted copy constructor, so the copy builds its own maps.
ObjectPool::ObjectPool(const ObjectPool& other)
    : BaseSingleton<ObjectPool>(other),
      _availableDict(std::make_unique<CategoryMap>()),
      _inUseDict(std::make_unique<CategoryMap>()) {}

// Every category lookup passes through here, so a dropped map becomes an exception tagged with the
// calling method instead of a null dereference.
ObjectPool::CategoryMap& ObjectPool::side(std::unique_ptr<CategoryMap>& map, const char* where) {
    if (!map)
        throw std::logic_error(std::string(where) +
                               " The pool's lists were dropped when it was disabled; acquire from an enabled pool.");
    return *map;
}

ObjectPool::EntityMap& ObjectPool::getCategory(int categoryType) {
    return side(_availableDict, "[ObjectPool::getCategory]")[categoryType];
}

ObjectPool::EntityMap& ObjectPool::getCategoryInUse(int categoryType) {
    return side(_inUseDict, "[ObjectPool::getCategoryInUse]")[categoryType];
}

ObjectPool::EntityList& ObjectPool::getEntityList(EntityMap& dict, int entityType) { return dict[entityType]; }

IPooledObject& ObjectPool::pooledPart(engine::GameObject& entity, const char* where) {
    // Released objects are inactive, so the search includes inactive children.
    if (auto* pooled = entity.getComponentInChildren<IPooledObject>(true)) return *pooled;
    throw std::logic_error(std::string(where) + " '" + entity.name() +
                           "' has no IPooledObject component; pooled objects must carry one.");
}

engine::GameObject* ObjectPool::acquire(int categoryType, int entityType, const Generator& generatorFunction) {
    EntityList& avail = getEntityList(getCategory(categoryType), entityType);
    // References to unordered_map values survive a rehash, so this list stays valid even if the
    // generator acquires other kinds from this pool.
    EntityList& used = getEntityList(getCategoryInUse(categoryType), entityType);
    if (avail.empty()) {
        if (!generatorFunction)
            throw std::logic_error("[ObjectPool::acquire] Nothing is available for category " + std::to_string(categoryType) +
                                   ", entity type " + std::to_string(entityType) +
                                   " and no generator function was given; pass one whenever the pool may be empty.");
        engine::GameObject* made = generatorFunction();
        // Checked before anything is recorded, so a failed generator leaves no entry in the in-use
        // list and uses up no number.
        if (!made) throw std::logic_error("[ObjectPool::acquire] The generator function returned no object; it must make one.");
        // The name takes the count before it is raised: with the count at 7, "Orc" becomes "Orc_7"
        // and the next made object gets 8.
        made->setName(made->name() + "_" + std::to_string(s_entityCount));
        ++s_entityCount;
        used.emplace_back(made);
        made->setActive(true);
        return made;
    }
    // Copied out, not held by reference, because the erase below would leave a reference pointing
    // at a different element.
    engine::Ref<engine::GameObject> taken = avail.front();
    avail.erase(avail.begin());
    used.push_back(taken);
    engine::GameObject* entity = taken.get();
    // The stored reference can yield no object, so callers must be ready for a null result.
    if (!entity) {
        engine::Log::warning("[ObjectPool::acquire] entity is null, something is really wrong here.");
        return nullptr;
    }
    // Activation comes first, so prepareForReuse runs on an active object. It is called for reused
    // objects, not for newly made ones, and an object without the component is tolerated here,
    // unlike in release.
    entity->setActive(true);
    if (auto* pooled = entity->getComponentInChildren<IPooledObject>(true)) pooled->prepareForReuse();
    return entity;
}

std::vector<engine::GameObject*> ObjectPool::acquire(int categoryType, int entityType, int count,
                                                     const Generator& generatorFunction) {
    std::vector<engine::GameObject*> out;
    // Must come before the casts to size_t, where a negative count would turn into a huge one.
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    EntityList& avail = getEntityList(getCategory(categoryType), entityType);
    if (avail.size() >= static_cast<std::size_t>(count)) {
        EntityList& used = getEntityList(getCategoryInUse(categoryType), entityType);
        auto end = avail.begin() + count;
        // The entries are copied to the in-use list before the erase, which invalidates these
        // iterators.
        for (auto it = avail.begin(); it != end; ++it) {
            used.push_back(*it);
            out.push_back(it->get());
        }
        avail.erase(avail.begin(), end);
        return out;
    }
    // Too few to go round: callers expect `count` active objects, all in use.
    for (int i = 0; i < count; ++i) out.push_back(acquire(categoryType, entityType, generatorFunction));
    return out;
}

void ObjectPool::release(engine::GameObject& entity) {
    // The keys come from the object, not the caller, so they must equal the ones it was acquired
    // under; otherwise the lookup below misses it and the release does nothing.
    IPooledObject& pooled = pooledPart(entity, "[ObjectPool::release]");
    const int category = pooled.categoryType();
    const int type = pooled.entityType();
    EntityList& used = getEntityList(getCategoryInUse(category), type);
    // A second release of the same object stops here, which keeps it from being filed as available
    // twice.
    if (!takeOut(used, entity)) return;
    entity.setActive(false);
    getEntityList(getCategory(category), type).emplace_back(&entity);
}

void ObjectPool::release(const std::vector<engine::GameObject*>& entities) {
    // The first entry supplies the keys for the whole batch, so an empty list or a null first
    // entry ends the call with nothing released. Later nulls are skipped one by one.
    if (entities.empty() || !entities.front()) return;
    IPooledObject& pooled = pooledPart(*entities.front(), "[ObjectPool::release]");
    const int category = pooled.categoryType();
    const int type = pooled.entityType();
    EntityList& used = getEntityList(getCategoryInUse(category), type);
    EntityList& avail = getEntityList(getCategory(category), type);
    for (engine::GameObject* entity : entities) {
        if (!entity) continue;
        takeOut(used, *entity);
        entity->setActive(false);
        avail.emplace_back(entity);
    }
}

// Drops the pool's references without deactivating or destroying the objects. From here on a
// lookup throws in side.
void ObjectPool::onDisable() {
    _availableDict.reset();
    _inUseDict.reset();
}

}  // namespace Tovik
