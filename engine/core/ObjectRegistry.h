#pragma once
// The slots behind every live Object of one run. A slot's generation changes whenever its object goes,
// and generations come from one counter for the whole process, so an id from an earlier run, or of an
// object long gone, never matches a slot again (until the counter wraps after 2^32 objects).
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine::detail {

class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();  // the inline view of the slots reads empty afterwards
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    ObjectId acquire(Object* object);
    void release(ObjectId id);  // ignores an id that no longer names its slot
    std::size_t liveCount() const { return _slots.size() - _freeList.size(); }

private:
    std::vector<ObjectSlot> _slots;
    std::vector<std::uint32_t> _freeList;
};

}  // namespace engine::detail
