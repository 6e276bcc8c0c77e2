#pragma once
// A required setting of a HUD component, or a configuration error that names it and the caller.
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

}  // namespace hud_detail
