#include "engine/core/Object.h"

#include <vector>

namespace engine {

constinit detail::ObjectSlotView detail::objectSlots{};

namespace {

using Slot = detail::ObjectSlot;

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
            detail::objectSlots = {slots.data(), slots.size()};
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

// Never torn down: objects with static lifetime may still release their slots at exit.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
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

}  // namespace engine
