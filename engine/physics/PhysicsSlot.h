#pragma once
// A component's place in the physics module. A copy (instantiate) starts outside the world.
namespace engine {

class PhysicsModule;

struct PhysicsSlot {
    int index = -1;
    // The module that holds the slot, kept so that reads a frame makes many of (a body's velocity) skip
    // the module search. Set and cleared with the index by that module, and cleared by its destructor.
    PhysicsModule* module = nullptr;

    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
    bool registered() const { return index >= 0; }
};

}  // namespace engine
