#include "engine/content/ContentLoader.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

namespace engine::content {

namespace {

using json = nlohmann::ordered_json;

// Thrown inside the loader; the public entry turns it into a ContentError with its own method name.
struct LoadFailure {
    std::string file;    // content path of the file at fault
    std::string place;   // "object 'Player/Arrow', component 'LineRenderer', field 'widht'"; may be empty
    std::string detail;  // what is wrong
    std::string via;     // where that file was used from
};

[[noreturn]] void fail(const std::string& file, const std::string& place, const std::string& detail) {
    throw LoadFailure{file, place, detail, ""};
}

std::string joinPlace(const std::string& place, const std::string& more) { return place.empty() ? more : place + ", " + more; }

// Content paths are relative to the root, with forward slashes, and never climb out of it.
std::string normalizePath(std::string_view text) {
    if (text.empty()) throw ValueError("", "the content path is empty");
    std::filesystem::path path{std::string(text)};
    if (path.is_absolute()) throw ValueError("", "'" + std::string(text) + "' is absolute; content paths are relative to the content root");
    std::string normal = path.lexically_normal().generic_string();
    if (normal == ".." || normal.starts_with("../"))
        throw ValueError("", "'" + std::string(text) + "' leaves the content root");
    return normal;
}

bool endsWith(std::string_view text, std::string_view suffix) { return text.size() >= suffix.size() && text.ends_with(suffix); }

std::string stemOf(const std::string& contentPath) { return std::filesystem::path(contentPath).stem().string(); }

std::string joinChain(const std::vector<std::string>& chain, const std::string& last) {
    std::string out;
    for (const auto& p : chain) out += p + " -> ";
    return out + last;
}

const ReadOptions kStrictNoRefs{true, nullptr};

void checkKeys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& file,
               const std::string& place, const char* what) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string hint = nearestName(key, std::vector<std::string_view>(allowed));
        std::string known;
        for (std::string_view k : allowed) known += (known.empty() ? "" : ", ") + std::string(k);
        fail(file, place,
             "unknown key '" + key + "' in " + what + (hint.empty() ? "" : " (did you mean '" + hint + "'?)") + "; known: " + known);
    }
}

template <class T> T readMember(const json& object, const char* key, const std::string& file, const std::string& place) {
    T value{};
    try {
        readValue(value, object.at(key), kStrictNoRefs);
    } catch (const ValueError& e) {
        fail(file, place, std::string("'") + key + "' " + e.message());
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------- shared state

struct detail::LoaderState {
    std::filesystem::path root;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    std::vector<std::string> assetsLoading;
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
    std::vector<std::string> templatesLoading;

    std::string display(const std::string& contentPath) const { return (root / contentPath).generic_string(); }

    ContentError toError(const char* method, const LoadFailure& f) const {
        std::string text = std::string("[ContentLoader::") + method + "] " + display(f.file) + ": ";
        if (!f.place.empty()) text += f.place + ": ";
        return ContentError(text + f.detail + f.via);
    }

    template <class F> auto guard(const char* method, F&& body) -> decltype(body()) {
        try {
            return body();
        } catch (const LoadFailure& f) {
            throw toError(method, f);
        } catch (const ValueError& e) {
            throw ContentError(std::string("[ContentLoader::") + method + "] " + e.message());
        }
    }

    json readDocument(const std::string& contentPath, std::string_view kind) const;
    std::shared_ptr<Asset> asset(const std::string& contentPath);
    GameObject& templateRoot(const std::string& contentPath);
    void buildScene(const std::string& contentPath, const json& document, Scene scene);
    void checkScene(const std::string& contentPath, const json& document);
};

json detail::LoaderState::readDocument(const std::string& contentPath, std::string_view kind) const {
    std::ifstream in(root / contentPath, std::ios::binary);
    if (!in) fail(contentPath, "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    json document;
    try {
        document = json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        fail(contentPath, "", std::string("invalid JSON: ") + e.what());
    }
    if (!document.is_object()) fail(contentPath, "", "a content file holds one JSON object");
    auto k = document.find("kind");
    if (k == document.end() || !k->is_string())
        fail(contentPath, "", "missing \"kind\": say \"scene\", \"template\" or \"asset\"");
    if (k->get<std::string>() != kind)
        fail(contentPath, "", "is a '" + k->get<std::string>() + "' file where a '" + std::string(kind) + "' file was expected");
    return document;
}

// ---------------------------------------------------------------- assets

namespace {

// Assets live outside every world, so they may refer to other assets but never to objects.
class AssetResolver final : public ReferenceResolver {
public:
    explicit AssetResolver(detail::LoaderState& state) : _state(state) {}
    Object* resolveObject(std::string_view) override {
        throw ValueError("", "a data asset cannot refer to objects or templates; hold those in a component");
    }
    std::shared_ptr<Asset> resolveAsset(std::string_view path) override;

private:
    detail::LoaderState& _state;
};

}  // namespace

std::shared_ptr<Asset> AssetResolver::resolveAsset(std::string_view path) { return _state.asset(normalizePath(path)); }

std::shared_ptr<Asset> detail::LoaderState::asset(const std::string& contentPath) {
    if (auto it = assets.find(contentPath); it != assets.end()) return it->second;
    if (std::find(assetsLoading.begin(), assetsLoading.end(), contentPath) != assetsLoading.end())
        fail(contentPath, "", "data assets refer to each other in a cycle: " + joinChain(assetsLoading, contentPath));
    assetsLoading.push_back(contentPath);
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{assetsLoading};

    std::shared_ptr<Asset> made;
    std::string extension = std::filesystem::path(contentPath).extension().string();
    if (extension != ".json") {
        const FileAssetLoader* loader = TypeRegistry::instance().fileLoader(extension);
        if (!loader) fail(contentPath, "", "no asset loader is registered for '" + extension + "' files");
        try {
            made = (*loader)(root / contentPath, contentPath);
        } catch (const LoadFailure&) {
            throw;
        } catch (const std::exception& e) {
            fail(contentPath, "", e.what());
        }
        if (!made) fail(contentPath, "", "the '" + extension + "' loader made no asset");
    } else {
        json document = readDocument(contentPath, "asset");
        checkKeys(document, {"kind", "type", "name", "fields"}, contentPath, "", "a data asset file");
        if (!document.contains("type")) fail(contentPath, "", "missing \"type\": the registered asset type name");
        auto typeName = readMember<std::string>(document, "type", contentPath, "");
        const AssetType* type = TypeRegistry::instance().asset(typeName);
        if (!type) {
            std::string hint = TypeRegistry::instance().suggestAsset(typeName);
            fail(contentPath, "", "unknown asset type '" + typeName + "'" + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        }
        made = type->create();
        if (document.contains("name")) made->setName(readMember<std::string>(document, "name", contentPath, ""));
        if (auto f = document.find("fields"); f != document.end()) {
            AssetResolver resolver(*this);
            try {
                type->fields->apply(type->self(*made), *f, ReadOptions{true, &resolver});
            } catch (const ValueError& e) {
                fail(contentPath, "field '" + e.location() + "'", e.message());
            } catch (LoadFailure& inner) {
                inner.via += " (referred to by " + display(contentPath) + ")";
                throw;
            }
        }
    }
    if (made->name().empty()) made->setName(stemOf(contentPath));
    made->setPath(contentPath);
    assets.emplace(contentPath, made);
    return made;
}

// ---------------------------------------------------------------- object trees

namespace {

// Builds the objects of one file in two passes: first every object and component, then the fields,
// so that a reference may name an object that comes later in the file.
class FileBuilder final : public ReferenceResolver {
public:
    // Roots go into `scene`, or under `holder` (a template-store object) when one is given.
    FileBuilder(detail::LoaderState& state, std::string file, Scene scene, Transform* holder)
        : _state(state), _file(std::move(file)), _scene(scene), _holder(holder) {}

    void build(const std::vector<const json*>& rootEntries) {
        for (const json* entry : rootEntries) _roots.push_back(&object(*entry, nullptr, ""));
        for (const FieldJob& job : _fieldJobs) applyFields(job);
        for (const OverrideJob& job : _overrideJobs) applyOverrides(job);
    }

    const std::vector<GameObject*>& roots() const { return _roots; }

    Object* resolveObject(std::string_view path) override {
        if (endsWith(path, ".json")) return &_state.templateRoot(normalizePath(path));
        if (path.empty()) throw ValueError("", "an empty object path");
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        for (GameObject* root : _roots) {
            if (root->name() != head) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
        throw ValueError("", "no object '" + std::string(path) + "' in this file");
    }

    std::shared_ptr<Asset> resolveAsset(std::string_view path) override { return _state.asset(normalizePath(path)); }

private:
    struct FieldJob {
        void* self;
        const TypeDescription* fields;
        const json* values;
        std::string place;
    };
    struct OverrideJob {
        GameObject* instance;
        const json* overrides;
        std::string path;
    };

    std::string placeOf(const std::string& path) const { return "object '" + path + "'"; }

    GameObject& object(const json& entry, Transform* parent, const std::string& parentPath) {
        // Until the object exists, messages name it by what the entry says.
        std::string given = "#" + std::to_string(parentPath.empty() ? _roots.size() : 0);
        if (entry.is_object()) {
            if (auto n = entry.find("name"); n != entry.end() && n->is_string()) given = n->get<std::string>();
            else if (auto t = entry.find("template"); t != entry.end() && t->is_string()) given = stemOf(t->get<std::string>());
        }
        std::string unnamed = parentPath.empty() ? given : parentPath + "/" + given;
        if (!entry.is_object()) fail(_file, placeOf(unnamed), "an object entry is a JSON object");
        bool isInstance = entry.contains("template");
        if (isInstance)
            checkKeys(entry, {"template", "name", "tag", "layer", "active", "transform", "overrides", "children"}, _file,
                      placeOf(unnamed), "a template instance");
        else
            checkKeys(entry, {"name", "tag", "layer", "active", "transform", "components", "children"}, _file, placeOf(unnamed),
                      "an object");

        Transform* attachTo = parent ? parent : _holder;
        GameObject* go = nullptr;
        std::string name;
        if (isInstance) {
            std::string templatePath;
            try {
                templatePath = normalizePath(readMember<std::string>(entry, "template", _file, placeOf(unnamed)));
            } catch (const ValueError& e) {
                fail(_file, placeOf(unnamed), "'template' " + e.message());
            }
            GameObject* original = nullptr;
            try {
                original = &_state.templateRoot(templatePath);
            } catch (LoadFailure& inner) {
                inner.via += " (used by " + _state.display(_file) + ": " + placeOf(unnamed) + ")";
                throw;
            }
            go = &World::current().instantiate(*original, attachTo);
            if (entry.contains("name")) go->setName(readMember<std::string>(entry, "name", _file, placeOf(unnamed)));
            name = go->name();
        } else {
            name = entry.contains("name") ? readMember<std::string>(entry, "name", _file, placeOf(unnamed)) : "GameObject";
            std::unique_ptr<Transform> transform = makeTransform(entry, placeOf(parentPath.empty() ? name : parentPath + "/" + name));
            go = &GameObject::create(name, std::move(transform), attachTo ? World::current().templateStore() : _scene);
            if (attachTo) go->transform().setParent(attachTo, false);
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string place = placeOf(path);

        applySettings(*go, entry, place, /*allowTransformType=*/!isInstance);
        if (!isInstance) addComponents(*go, entry, place);
        if (auto children = entry.find("children"); children != entry.end()) {
            if (!children->is_array()) fail(_file, place, "'children' expects an array of objects");
            for (const json& child : *children) object(child, &go->transform(), path);
        }
        if (isInstance) {
            if (auto overrides = entry.find("overrides"); overrides != entry.end()) {
                if (!overrides->is_array()) fail(_file, place, "'overrides' expects an array");
                _overrideJobs.push_back({go, &*overrides, path});
            }
        }
        return *go;
    }

    std::unique_ptr<Transform> makeTransform(const json& entry, const std::string& place) {
        auto block = entry.find("transform");
        if (block == entry.end() || !block->is_object() || !block->contains("type")) return nullptr;
        auto typeName = readMember<std::string>(*block, "type", _file, place);
        const ComponentType* type = TypeRegistry::instance().component(typeName);
        if (!type || !type->isTransform)
            fail(_file, place, "unknown transform type '" + typeName + "'; register it like a component");
        std::unique_ptr<Component> made = type->create();
        return std::unique_ptr<Transform>(static_cast<Transform*>(made.release()));
    }

    // Name aside, what an object entry and an override share: tag, layer, active flag, placement.
    void applySettings(GameObject& go, const json& entry, const std::string& place, bool allowTransformType) {
        try {
            if (entry.contains("tag")) go.setTag(readMember<std::string>(entry, "tag", _file, place));
            if (entry.contains("layer")) {
                int layer = readMember<int>(entry, "layer", _file, place);
                if (layer < 0 || layer > 31) fail(_file, place, "'layer' " + std::to_string(layer) + " is outside 0..31");
                go.setLayer(layer);
            }
            if (entry.contains("active")) go.setActive(readMember<bool>(entry, "active", _file, place));
            if (auto block = entry.find("transform"); block != entry.end()) applyTransform(go, *block, place, allowTransformType);
        } catch (const LoadFailure&) {
            throw;
        } catch (const std::exception& e) {
            fail(_file, place, e.what());
        }
    }

    void applyTransform(GameObject& go, const json& block, const std::string& place, bool allowType) {
        if (!block.is_object()) fail(_file, place, "'transform' expects an object");
        checkKeys(block, {"type", "position", "rotation", "scale", "fields"}, _file, place, "a transform block");
        if (!allowType && block.contains("type"))
            fail(_file, place, "an instance or override keeps its template's transform type; leave out 'type'");
        Transform& t = go.transform();
        auto part = [&](const char* key, glm::vec3 current, auto&& set) {
            auto it = block.find(key);
            if (it == block.end()) return;
            try {
                readValue(current, *it, kStrictNoRefs);
            } catch (const ValueError& e) {
                fail(_file, place, std::string("transform '") + key + e.location() + "' " + e.message());
            }
            set(current);
        };
        part("position", t.localPosition(), [&](const glm::vec3& v) { t.setLocalPosition(v); });
        part("rotation", t.localEulerAngles(), [&](const glm::vec3& v) { t.setLocalEulerAngles(v); });
        part("scale", t.localScale(), [&](const glm::vec3& v) { t.setLocalScale(v); });
        if (auto fields = block.find("fields"); fields != block.end()) {
            const ComponentType* type = TypeRegistry::instance().componentOf(t);
            if (!type) fail(_file, place, "the transform type is not registered, so it has no fields to set");
            _fieldJobs.push_back({type->self(t), type->fields, &*fields, joinPlace(place, "transform '" + type->name + "'")});
        }
    }

    void addComponents(GameObject& go, const json& entry, const std::string& place) {
        auto list = entry.find("components");
        if (list == entry.end()) return;
        if (!list->is_array()) fail(_file, place, "'components' expects an array");
        for (const json& c : *list) {
            if (!c.is_object() || !c.contains("type")) fail(_file, place, "each component is an object with a \"type\"");
            checkKeys(c, {"type", "enabled", "fields"}, _file, place, "a component entry");
            auto typeName = readMember<std::string>(c, "type", _file, place);
            std::string componentPlace = joinPlace(place, "component '" + typeName + "'");
            const ComponentType* type = TypeRegistry::instance().component(typeName);
            if (!type) {
                std::string hint = TypeRegistry::instance().suggestComponent(typeName);
                fail(_file, componentPlace, "unknown component type" + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
            }
            if (type->isTransform) fail(_file, componentPlace, "the transform is set by the object's 'transform' block");
            std::unique_ptr<Component> made = type->create();
            if (c.contains("enabled")) made->setEnabled(readMember<bool>(c, "enabled", _file, componentPlace));
            Component& added = go.addComponent(std::move(made));
            if (auto fields = c.find("fields"); fields != c.end())
                _fieldJobs.push_back({type->self(added), type->fields, &*fields, componentPlace});
        }
    }

    void applyFields(const FieldJob& job) {
        try {
            job.fields->apply(job.self, *job.values, ReadOptions{true, this});
        } catch (const ValueError& e) {
            fail(_file, joinPlace(job.place, "field '" + e.location() + "'"), e.message());
        } catch (LoadFailure& inner) {
            inner.via += " (referred to by " + _state.display(_file) + ": " + job.place + ")";
            throw;
        }
    }

    void applyOverrides(const OverrideJob& job) {
        std::string instancePlace = placeOf(job.path);
        for (const json& o : *job.overrides) {
            if (!o.is_object()) fail(_file, instancePlace, "each override is a JSON object");
            checkKeys(o, {"path", "active", "tag", "layer", "transform", "components"}, _file, instancePlace, "an override");
            GameObject* target = job.instance;
            std::string path = job.path;
            if (o.contains("path")) {
                auto inner = readMember<std::string>(o, "path", _file, instancePlace);
                if (!inner.empty()) {
                    Transform* t = job.instance->transform().find(inner);
                    if (!t) fail(_file, instancePlace, "override path '" + inner + "' names no object inside the instance");
                    target = &t->gameObject();
                    path += "/" + inner;
                }
            }
            std::string place = placeOf(path);
            applySettings(*target, o, place, false);
            auto list = o.find("components");
            if (list == o.end()) continue;
            if (!list->is_array()) fail(_file, place, "'components' expects an array");
            for (const json& c : *list) {
                if (!c.is_object() || !c.contains("type")) fail(_file, place, "each component override is an object with a \"type\"");
                checkKeys(c, {"type", "enabled", "fields"}, _file, place, "a component override");
                auto typeName = readMember<std::string>(c, "type", _file, place);
                std::string componentPlace = joinPlace(place, "component '" + typeName + "'");
                Component* component = nullptr;
                for (Component* candidate : target->components())
                    if (candidate->typeName() == typeName) {
                        component = candidate;
                        break;
                    }
                if (!component) fail(_file, componentPlace, "the instance has no such component to override");
                if (c.contains("enabled")) component->setEnabled(readMember<bool>(c, "enabled", _file, componentPlace));
                if (auto fields = c.find("fields"); fields != c.end()) {
                    const ComponentType* type = TypeRegistry::instance().componentOf(*component);
                    if (!type) fail(_file, componentPlace, "the component type is not registered");
                    applyFields({type->self(*component), type->fields, &*fields, componentPlace});
                }
            }
        }
    }

    detail::LoaderState& _state;
    std::string _file;
    Scene _scene;
    Transform* _holder;
    std::vector<GameObject*> _roots;
    std::vector<FieldJob> _fieldJobs;
    std::vector<OverrideJob> _overrideJobs;
};

// A template-store object that owns a trial or partial build and removes it when the build is done.
class Holder {
public:
    Holder() : _object(&GameObject::createTemplate("[content loader]")) {}
    ~Holder() {
        if (GameObject* go = _object.get()) World::current().destroyImmediate(*go);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    Transform& transform() { return _object->transform(); }

private:
    Ref<GameObject> _object;
};

std::vector<const json*> sceneRoots(const json& document, const std::string& file) {
    std::vector<const json*> roots;
    auto objects = document.find("objects");
    if (objects == document.end()) return roots;
    if (!objects->is_array()) fail(file, "", "'objects' expects an array of objects");
    for (const json& entry : *objects) roots.push_back(&entry);
    return roots;
}

}  // namespace

GameObject& detail::LoaderState::templateRoot(const std::string& contentPath) {
    if (auto it = templates.find(contentPath); it != templates.end() && it->second) return *it->second;
    if (std::find(templatesLoading.begin(), templatesLoading.end(), contentPath) != templatesLoading.end())
        fail(contentPath, "", "templates contain each other in a cycle: " + joinChain(templatesLoading, contentPath));
    templatesLoading.push_back(contentPath);
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{templatesLoading};

    json document = readDocument(contentPath, "template");
    checkKeys(document, {"kind", "object"}, contentPath, "", "a template file");
    auto object = document.find("object");
    if (object == document.end() || !object->is_object()) fail(contentPath, "", "a template file holds one \"object\"");
    Holder holder;
    FileBuilder builder(*this, contentPath, World::current().templateStore(), &holder.transform());
    builder.build({&*object});
    GameObject& root = *builder.roots().front();
    // Out of the holder and into the template store as a root of its own; local placement unchanged.
    root.transform().setParent(nullptr, false);
    templates[contentPath] = Ref<GameObject>(root);
    return root;
}

void detail::LoaderState::checkScene(const std::string& contentPath, const json& document) {
    Holder holder;
    FileBuilder builder(*this, contentPath, World::current().templateStore(), &holder.transform());
    builder.build(sceneRoots(document, contentPath));
}

void detail::LoaderState::buildScene(const std::string& contentPath, const json& document, Scene scene) {
    FileBuilder builder(*this, contentPath, scene, nullptr);
    try {
        builder.build(sceneRoots(document, contentPath));
    } catch (...) {
        // A half-built scene would only hide the error: leave it empty.
        for (GameObject* root : builder.roots())
            if (!root->isDestroyed()) World::current().destroyImmediate(*root);
        throw;
    }
}

// ---------------------------------------------------------------- public entry points

ContentLoader::ContentLoader(std::filesystem::path contentRoot) : _state(std::make_shared<detail::LoaderState>()) {
    _state->root = std::move(contentRoot);
}

const std::filesystem::path& ContentLoader::root() const { return _state->root; }

std::shared_ptr<Asset> ContentLoader::loadAsset(std::string_view contentPath) {
    return _state->guard("loadAsset", [&] { return _state->asset(normalizePath(contentPath)); });
}

GameObject& ContentLoader::loadTemplate(std::string_view contentPath) {
    return _state->guard("loadTemplate", [&]() -> GameObject& { return _state->templateRoot(normalizePath(contentPath)); });
}

SceneDefinition ContentLoader::loadScene(std::string_view contentPath) {
    return _state->guard("loadScene", [&] {
        std::string path = normalizePath(contentPath);
        auto document = std::make_shared<const json>(_state->readDocument(path, "scene"));
        checkKeys(*document, {"kind", "name", "objects"}, path, "", "a scene file");
        std::string name = document->contains("name") ? readMember<std::string>(*document, "name", path, "") : stemOf(path);
        _state->checkScene(path, *document);
        std::shared_ptr<detail::LoaderState> state = _state;
        return SceneDefinition{name, [state, path, document](Scene scene) {
                                   state->guard("buildScene", [&] { state->buildScene(path, *document, scene); });
                               }};
    });
}

std::vector<SceneDefinition> ContentLoader::loadScenes(const std::vector<std::string>& contentPaths) {
    std::vector<SceneDefinition> scenes;
    for (const std::string& path : contentPaths) scenes.push_back(loadScene(path));
    return scenes;
}

void ContentLoader::throwWrongAssetType(std::string_view contentPath, const Asset& asset, std::string_view expected) {
    throw ContentError("[ContentLoader::loadAsset] " + std::string(contentPath) + " is a " + std::string(asset.assetTypeName()) +
                       ", not a " + std::string(expected) + ".");
}

}  // namespace engine::content
