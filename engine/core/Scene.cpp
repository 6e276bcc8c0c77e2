/*
 * Answers questions about a scene by looking its handle up in the current World on each call, so
 * no pointer to scene data is kept between calls. Without a World or a matching scene, the getters
 * return an empty or invalid value instead of throwing.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

namespace {
const World::SceneData* data(int handle) {
    return World::exists() ? World::current().sceneData(handle) : nullptr;
}
}  // namespace

bool Scene::isValid() const { return data(_handle) != nullptr; }
bool Scene::isLoaded() const { return World::exists() && World::current().sceneLoadedFlag(_handle); }
std::string Scene::name() const {
    const auto* d = data(_handle);
    return d ? d->name : std::string();
}
int Scene::buildIndex() const {
    const auto* d = data(_handle);
    return d ? d->buildIndex : -1;
}
std::vector<GameObject*> Scene::rootGameObjects() const {
    const auto* d = data(_handle);
    return d ? d->roots : std::vector<GameObject*>{};
}
int Scene::rootCount() const {
    const auto* d = data(_handle);
    return d ? static_cast<int>(d->roots.size()) : 0;
}

}  // namespace engine
