#pragma once
// A reference to an Object that reads as empty once the object is destroyed.
// While a template is being instantiated, every Ref copied into the new tree is noted so that
// references inside the tree can be pointed at the copies afterwards.
#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* object) : _object(object), _id(object ? object->instanceId() : ObjectId{}) {}
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase();

    Object* object() const { return Object::alive(_id) ? _object : nullptr; }
    ObjectId id() const { return _id; }
    bool empty() const { return object() == nullptr; }
    explicit operator bool() const { return !empty(); }
    void reset() { _object = nullptr; _id = {}; }

    // Only the instantiation scope rewires references.
    void retarget(Object* object) {
        _object = object;
        _id = object ? object->instanceId() : ObjectId{};
    }

private:
    void noteInCloneScope();
    Object* _object = nullptr;
    ObjectId _id;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(toObject(object)) {}
    Ref(T& object) : RefBase(toObject(&object)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* get() const {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(object());
        else return dynamic_cast<T*>(object());
    }
    T* operator->() const {
        T* p = get();
        if (!p) throw std::logic_error("[Ref::operator->] The referenced object is missing or destroyed; check the Ref before use.");
        return p;
    }
    T& operator*() const { return *operator->(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.empty(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    static Object* toObject(T* object) {
        if constexpr (std::is_base_of_v<Object, T>) return object;
        else return dynamic_cast<Object*>(object);
    }
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{r.id().index} << 32) | r.id().generation);
    }
};
