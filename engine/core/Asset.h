#pragma once
// Base of shared, non-scene things loaded once and held by many: data assets, materials, textures,
// sprites, meshes, clips. Holders keep a std::shared_ptr, so every holder sees the same object.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset {
public:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;
    virtual ~Asset() = default;

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Where the asset came from in content ("materials/Land.json"); empty for assets made in code.
    const std::string& path() const { return _path; }
    void setPath(std::string path) { _path = std::move(path); }
    virtual std::string_view assetTypeName() const = 0;

private:
    std::string _name;
    std::string _path;
};

#define BL_ASSET(ClassName)                                                           \
public:                                                                              \
    static constexpr std::string_view staticTypeName() { return #ClassName; }        \
    std::string_view assetTypeName() const override { return #ClassName; }           \
                                                                                     \
private:

}  // namespace engine
