#pragma once
// Base of everything that can be destroyed while others still hold it: game objects and components.
// Each object owns a slot in a process-wide registry; a Ref reads its slot's generation to know
// whether the object is still there, so no holder ever dereferences a destroyed object.
#include <compare>
#include <cstdint>
#include <string>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    bool valid() const { return generation != 0; }
    auto operator<=>(const ObjectId&) const = default;
};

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

}  // namespace engine
