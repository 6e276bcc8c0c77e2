#pragma once
// Base of everything that can be destroyed while others still hold it: game objects and components.
// Each object owns a slot in its run's registry (engine/core/ObjectRegistry.h); a Ref reads its slot's
// generation to know whether the object is still there, so no holder ever dereferences a destroyed object.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    bool valid() const { return generation != 0; }
    auto operator<=>(const ObjectId&) const = default;
};

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 0;  // set by the registry; 0 never matches a live id
};
// A view of the registry's slots, so that liveness checks (every Ref read, every handler call) inline.
struct ObjectSlotView {
    const ObjectSlot* data = nullptr;
    std::size_t size = 0;
};
extern constinit ObjectSlotView objectSlots;
}  // namespace detail

class Object {
public:
    Object();
    // A copy is a new object with its own identity.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId instanceId() const { return _id; }
    // True from the moment destruction takes effect; the memory may linger until the frame ends.
    bool isDestroyed() const { return _destroyed; }
    virtual std::string name() const = 0;

    // The live object behind an id, or null once it is destroyed.
    static Object* find(ObjectId id);
    static bool alive(ObjectId id);

protected:
    // Called by the engine once destruction takes effect: every Ref to this object now reads empty.
    void markDestroyed();

private:
    ObjectId _id;
    bool _destroyed = false;
};

inline Object* Object::find(ObjectId id) {
    if (!id.valid() || id.index >= detail::objectSlots.size) return nullptr;
    const detail::ObjectSlot& s = detail::objectSlots.data[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

// A slot's generation moves on when its object goes and is never 0, so a match means alive.
inline bool Object::alive(ObjectId id) {
    return id.index < detail::objectSlots.size && detail::objectSlots.data[id.index].generation == id.generation;
}

}  // namespace engine
