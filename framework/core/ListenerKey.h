#pragma once
// The identity under which handlers are registered: an engine object (its address and id, so a new object
// that happens to reuse a freed address is a different key) or any other address such as the global key.
#include "engine/core/Object.h"

#include <cstddef>
#include <functional>

namespace Tovik {

class ListenerKey {
public:
    constexpr ListenerKey() = default;
    ListenerKey(const engine::Object* object)
        : _address(object), _id(object ? object->instanceId() : engine::ObjectId{}) {}
    ListenerKey(const engine::Object& object) : ListenerKey(&object) {}
    // A key that is no engine object, compared by address alone.
    static constexpr ListenerKey ofAddress(const void* address) {
        ListenerKey key;
        key._address = address;
        return key;
    }

    const void* address() const { return _address; }
    engine::ObjectId id() const { return _id; }
    bool empty() const { return _address == nullptr; }

    friend bool operator==(const ListenerKey&, const ListenerKey&) = default;

private:
    const void* _address = nullptr;
    engine::ObjectId _id;
};

struct ListenerKeyHash {
    std::size_t operator()(const ListenerKey& key) const noexcept {
        return std::hash<const void*>{}(key.address()) ^ (static_cast<std::size_t>(key.id().generation) << 20);
    }
};

}  // namespace Tovik
