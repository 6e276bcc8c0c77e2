#pragma once
// Loads scenes, templates and data assets from JSON files under a content root (the game's content/
// folder). The file format is described in FORMAT.md beside this header.
//
//   engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
//   world.setBuildList({content.loadScene("scenes/Game.json")});
//   auto data = content.loadAsset<DataSO>("data/DataSO.json");   // the same object for every holder
//
// Component and asset types are found by name in the TypeRegistry. Every error in a file throws
// ContentError, one line naming the file and the place: the object, the component and the field, or the
// line and column for a fault in the text itself:
//   "[ContentLoader::loadScene] .../scenes/Bad.json: object 'Player/Arrow', component 'LineRenderer',
//    field 'widht': unknown field (did you mean '_width'?)"
// Copies of the loader share one cache, and scene definitions keep it alive.
#include "engine/content/ContentError.h"
#include "engine/core/Asset.h"
#include "engine/core/World.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::content {

namespace detail {
struct LoaderState;
}

class ContentLoader {
public:
    // Far beyond real content; they keep a broken or hostile file from exhausting the stack of anything
    // that walks a tree. An object tree counts the objects its template instances bring.
    static constexpr int MAX_OBJECT_DEPTH = 256;  // objects, the root included
    static constexpr int MAX_JSON_DEPTH = 1024;   // arrays and objects nested in one file

    explicit ContentLoader(std::filesystem::path contentRoot);

    const std::filesystem::path& root() const;

    // The shared asset at a content path, loaded on first use and kept for the loader's lifetime.
    std::shared_ptr<Asset> loadAsset(std::string_view contentPath);
    template <class T> std::shared_ptr<T> loadAsset(std::string_view contentPath) {
        std::shared_ptr<Asset> asset = loadAsset(contentPath);
        if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
        throwWrongAssetType(contentPath, *asset, T::staticTypeName());
    }

    // The template's root in the current world's template store, built once per world.
    GameObject& loadTemplate(std::string_view contentPath);

    // A scene for World::setBuildList. The file is checked at once by a trial build in the template
    // store (needs a world), so a broken scene fails here; each load of the scene builds it anew.
    SceneDefinition loadScene(std::string_view contentPath);
    std::vector<SceneDefinition> loadScenes(const std::vector<std::string>& contentPaths);

    // What loadText made of a text, as its "kind" says: exactly one member is set.
    struct LoadedText {
        std::optional<SceneDefinition> scene;
        GameObject* templateRoot = nullptr;
        std::shared_ptr<Asset> asset;
    };

    // Loads `text` as if it were the file at `contentPath`, whatever its "kind": a scene is checked by a
    // trial build as loadScene does, a template is built into the current world's template store, a data
    // asset is made and cached. The path ends in .json and need not exist under the root; from then on the
    // text stands in for that file (a later world rebuilds the template from it), so each path may be given
    // once per loader. Files the text names are read from the root as usual. Scenes and templates need a
    // world, as loadScene and loadTemplate do.
    //
    // For tools and fuzz targets: any text at all either loads or throws ContentError. A fuzz target makes
    // a world and a loader per input, with the types the text may name registered:
    //   engine::World world;
    //   engine::content::ContentLoader content(root);
    //   try { content.loadText("fuzz/Input.json", std::string(data, size)); }
    //   catch (const engine::content::ContentError&) {}
    LoadedText loadText(std::string_view contentPath, std::string text);

private:
    [[noreturn]] static void throwWrongAssetType(std::string_view contentPath, const Asset& asset, std::string_view expected);

    std::shared_ptr<detail::LoaderState> _state;
};

}  // namespace engine::content
