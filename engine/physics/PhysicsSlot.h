#pragma once
// A component's place in the physics module. A copy (instantiate) starts outside the world.
namespace engine {

struct PhysicsSlot {
    int index = -1;

    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
    bool registered() const { return index >= 0; }
};

}  // namespace engine
