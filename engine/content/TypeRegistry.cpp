/*
 * Keeps the process-wide tables that lead from a type name or a live object to its factory and
 * field table, and from a file extension to its loader. Component and asset entries go in through
 * one shared insert that refuses a name held by another type, and are found again by a linear
 * scan. A lookup that finds nothing returns null.
 */
#include "engine/content/TypeRegistry.h"

#include "engine/content/Register.h"
#include "engine/core/Transform.h"

#include <stdexcept>
#include <typeinfo>

namespace engine::content {

namespace {
template <class Entry> std::string nearest(const std::vector<Entry>& entries, std::string_view name) {
    std::vector<std::string_view> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return nearestName(name, names);
}

// Only names are compared: a repeat of the same name and type keeps the first entry and drops the
// new one, while one type under two names gets two entries, of which the lookups by object find
// the first.
template <class Entry> void addEntry(std::vector<Entry>& entries, Entry entry, const char* kind) {
    for (const Entry& e : entries) {
        if (e.name != entry.name) continue;
        if (e.type == entry.type) return;
        throw std::logic_error(std::string("[TypeRegistry::add] The ") + kind + " name '" + entry.name +
                               "' is taken by another type; each content type name must be unique.");
    }
    entries.push_back(std::move(entry));
}
}  // namespace

// Built on first use, so registrations that run during static initialization work whatever order
// the source files start in.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// Pushes straight into the list, because registerComponent would call instance() again while the
// registry is still being constructed.
TypeRegistry::TypeRegistry() {
    // The plain transform is always there; derived transforms (UI rectangles) register like components.
    _components.push_back(ComponentType{
        "Transform", std::type_index(typeid(Transform)), true,
        []() -> std::unique_ptr<Component> { return std::make_unique<Transform>(); }, &describeType<Transform>(),
        [](Component& c) -> void* { return static_cast<Transform*>(&c); }});
}

void TypeRegistry::add(ComponentType type) { addEntry(_components, std::move(type), "component"); }
void TypeRegistry::add(AssetType type) { addEntry(_assets, std::move(type), "asset"); }

void TypeRegistry::addFileLoader(std::string extension, FileAssetLoader loader) {
    if (extension.empty() || extension.front() != '.')
        throw std::logic_error("[TypeRegistry::addFileLoader] Extensions start with a dot (\".png\"), got '" + extension + "'.");
    if (extension == ".json")
        throw std::logic_error("[TypeRegistry::addFileLoader] .json files are data assets; register the asset type instead.");
    // Unlike add, a second loader for the same extension replaces the first. Case counts: ".PNG"
    // and ".png" are separate keys.
    _fileLoaders[std::move(extension)] = std::move(loader);
}

// The result points into the vector, so a later add may leave it dangling; look it up again after
// registering.
const ComponentType* TypeRegistry::component(std::string_view name) const {
    for (const ComponentType& c : _components)
        if (c.name == name) return &c;
    return nullptr;
}

const ComponentType* TypeRegistry::componentOf(const Component& component) const {
    // typeid on a reference gives the dynamic type, so an unregistered subclass of a registered
    // component yields null, not its base's entry.
    std::type_index type(typeid(component));
    for (const ComponentType& c : _components)
        if (c.type == type) return &c;
    return nullptr;
}

const AssetType* TypeRegistry::asset(std::string_view name) const {
    for (const AssetType& a : _assets)
        if (a.name == name) return &a;
    return nullptr;
}

const AssetType* TypeRegistry::assetOf(const Asset& asset) const {
    std::type_index type(typeid(asset));
    for (const AssetType& a : _assets)
        if (a.type == type) return &a;
    return nullptr;
}

const FileAssetLoader* TypeRegistry::fileLoader(std::string_view extension) const {
    auto it = _fileLoaders.find(extension);
    return it == _fileLoaders.end() ? nullptr : &it->second;
}

std::string TypeRegistry::suggestComponent(std::string_view unknownName) const { return nearest(_components, unknownName); }
std::string TypeRegistry::suggestAsset(std::string_view unknownName) const { return nearest(_assets, unknownName); }

}  // namespace engine::content
