#pragma once
// The names content files use for component and asset types, each with its factory and field table.
// Types join through registerComponent<T>() / registerAsset<T>() (Register.h), usually from one
// registration function per layer; see FORMAT.md. Non-JSON asset files (images, clips) are made by
// loaders registered for their file extension.
#include "engine/content/TypeDescription.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {
class Asset;
class Component;
}  // namespace engine

namespace engine::content {

struct ComponentType {
    std::string name;
    std::type_index type;
    bool isTransform;  // made by the object's "transform" block, never listed as a component
    std::unique_ptr<Component> (*create)();
    const TypeDescription* fields;
    void* (*self)(Component& component);  // the component as its own type, for field access
};

struct AssetType {
    std::string name;
    std::type_index type;
    std::shared_ptr<Asset> (*create)();
    const TypeDescription* fields;
    void* (*self)(Asset& asset);
};

// Makes the asset stored in `file`; `contentPath` is how content names it ("images/Flag.png").
using FileAssetLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& contentPath)>;

class TypeRegistry {
public:
    static TypeRegistry& instance();

    // Registering the same type again does nothing; another type under a taken name throws.
    void add(ComponentType type);
    void add(AssetType type);
    void addFileLoader(std::string extension, FileAssetLoader loader);  // extension with its dot: ".png"

    const ComponentType* component(std::string_view name) const;
    const ComponentType* componentOf(const Component& component) const;  // by its exact dynamic type
    const AssetType* asset(std::string_view name) const;
    const AssetType* assetOf(const Asset& asset) const;
    const FileAssetLoader* fileLoader(std::string_view extension) const;

    // The registered name nearest to an unknown one, for "did you mean" hints; empty when none is close.
    std::string suggestComponent(std::string_view unknownName) const;
    std::string suggestAsset(std::string_view unknownName) const;

private:
    TypeRegistry();
    std::vector<ComponentType> _components;
    std::vector<AssetType> _assets;
    std::map<std::string, FileAssetLoader, std::less<>> _fileLoaders;
};

}  // namespace engine::content
