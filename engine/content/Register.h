#pragma once
// Joining a described type to the content registry. Heavy (it builds the field table): .cpp files only.
//   engine::content::registerComponent<LineRenderer>();    // from a registration function, or
//   BL_REGISTER_COMPONENT(engine::LineRenderer);            // at namespace scope in a .cpp
// The macro runs at start-up, but only if the linker keeps its object file: in a static library an
// object file that nothing else references is dropped, so prefer a registration function per layer.
#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <type_traits>

namespace engine::content {

template <class T> void registerComponent() {
    static_assert(std::is_base_of_v<Component, T>, "registerComponent takes engine::Component types");
    static_assert(std::is_default_constructible_v<T>, "content makes components with their default constructor");
    TypeRegistry::instance().add(ComponentType{
        std::string(T::staticTypeName()),
        std::type_index(typeid(T)),
        std::is_base_of_v<Transform, T>,
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        &describeType<T>(),
        [](Component& c) -> void* { return static_cast<T*>(&c); },
    });
}

template <class T> void registerAsset() {
    static_assert(std::is_base_of_v<Asset, T>, "registerAsset takes engine::Asset types");
    static_assert(std::is_default_constructible_v<T>, "content makes assets with their default constructor");
    TypeRegistry::instance().add(AssetType{
        std::string(T::staticTypeName()),
        std::type_index(typeid(T)),
        []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); },
        &describeType<T>(),
        [](Asset& a) -> void* { return static_cast<T*>(&a); },
    });
}

}  // namespace engine::content

#define BL_CONTENT_CONCAT_INNER(a, b) a##b
#define BL_CONTENT_CONCAT(a, b) BL_CONTENT_CONCAT_INNER(a, b)
#define BL_REGISTER_COMPONENT(Type)                                                                              \
    [[maybe_unused]] static const bool BL_CONTENT_CONCAT(blContentRegistered_, __LINE__) =                      \
        (::engine::content::registerComponent<Type>(), true)
#define BL_REGISTER_ASSET(Type)                                                                                  \
    [[maybe_unused]] static const bool BL_CONTENT_CONCAT(blContentRegistered_, __LINE__) =                      \
        (::engine::content::registerAsset<Type>(), true)
