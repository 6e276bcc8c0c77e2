#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;

    ObjectId acquire(Object* object) {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void release(ObjectId id) {
        if (!id.valid() || id.index >= slots.size()) return;
        Slot& s = slots[id.index];
        if (s.generation != id.generation) return;
        s.object = nullptr;
        // Generation 0 is reserved for "no object"; skip it on wrap-around.
        if (++s.generation == 0) s.generation = 1;
        freeList.push_back(id.index);
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() : _id(registry().acquire(this)) {}

Object::Object(const Object&) : _id(registry().acquire(this)) {}

Object::~Object() {
    if (!_destroyed) registry().release(_id);
}

void Object::markDestroyed() {
    if (_destroyed) return;
    _destroyed = true;
    registry().release(_id);
}

Object* Object::find(ObjectId id) {
    auto& r = registry();
    if (!id.valid() || id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

bool Object::alive(ObjectId id) { return find(id) != nullptr; }

}  // namespace engine
