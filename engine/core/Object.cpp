/*
 * Gives each object a registry slot and a generation at construction, and frees the slot when the
 * object is marked destroyed or its destructor runs, whichever is first. The global objectSlots
 * view mirrors the slot vector for the inline lookups, so code that grows or drops that vector has
 * to update the view.
 */
#include "engine/core/Object.h"

#include "engine/core/Assert.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/RunState.h"

#include <atomic>
#include <stdexcept>

namespace engine {

constinit detail::ObjectSlotView detail::objectSlots{};

namespace detail {
namespace {

// Generation 0 is reserved for "no object"; skip it on wrap-around.
std::uint32_t nextGeneration() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t g = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (g == 0) g = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    return g;
}

}  // namespace

ObjectRegistry::ObjectRegistry() { objectSlots = {}; }

ObjectRegistry::~ObjectRegistry() {
    // A newer registry may have taken the view over; then it is left alone.
    if (objectSlots.data == _slots.data()) objectSlots = {};
}

ObjectId ObjectRegistry::acquire(Object* object) {
    std::uint32_t index;
    if (!_freeList.empty()) {
        index = _freeList.back();
        _freeList.pop_back();
        BL_ASSERT(_slots[index].object == nullptr, "a free slot still names an object: released twice?");
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
        _slots[index].generation = nextGeneration();
        // push_back may move the storage, which would leave the view pointing at freed memory.
        // Reusing a free slot changes neither address nor size.
        objectSlots = {_slots.data(), _slots.size()};
    }
    _slots[index].object = object;
    return {index, _slots[index].generation};
}

void ObjectRegistry::release(ObjectId id) {
    if (!id.valid() || id.index >= _slots.size()) return;
    ObjectSlot& s = _slots[id.index];
    if (s.generation != id.generation) return;
    BL_ASSERT(s.object != nullptr, "a slot with a matching generation holds no object");
    s.object = nullptr;
    // The new generation is set now, not at reuse: if slot 3 goes from generation 7 to 9, the id
    // {3, 7} stops matching at once.
    s.generation = nextGeneration();
    _freeList.push_back(id.index);
}

}  // namespace detail

namespace {

detail::ObjectRegistry& registry() {
    RunState* run = RunState::find();
    if (!run) throw std::logic_error("[Object::Object] No world exists; create an engine::World before making objects.");
    return run->objects();
}

// An object may outlive its run (a static one, say): its slot went with the run's registry.
void releaseIfRunning(ObjectId id) {
    if (RunState* run = RunState::find()) run->objects().release(id);
}

}  // namespace

Object::Object() : _id(registry().acquire(this)) {}

// Starts live even when the source was destroyed, since nothing is read from it.
Object::Object(const Object&) : _id(registry().acquire(this)) {}

Object::~Object() {
    if (!_destroyed) releaseIfRunning(_id);
}

void Object::markDestroyed() {
    if (_destroyed) return;
    _destroyed = true;
    releaseIfRunning(_id);
}

}  // namespace engine
