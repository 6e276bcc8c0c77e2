#pragma once
// A required setting of a HUD component, or a configuration error that names it and the caller.
#include "framework/persistence/BaseDatabase.h"

#include "engine/core/Ref.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace hud_detail {

template <class T> T& required(const engine::Ref<T>& ref, std::string_view where, std::string_view field) {
    T* value = ref.get();
    if (!value)
        throw std::logic_error("[" + std::string(where) + "] The setting " + std::string(field) +
                               " is not set (or its object is gone); set it in the scene.");
    return *value;
}

// The scene's save-data store, which panels that change the record need.
inline Tovik::BaseDatabase& store(const char* where) {
    Tovik::BaseDatabase* db = Tovik::BaseDatabase::instance();
    if (!db)
        throw std::logic_error(std::string("[") + where +
                               "] There is no save-data store in the loaded scenes; add the Database to the scene.");
    return *db;
}

}  // namespace hud_detail
