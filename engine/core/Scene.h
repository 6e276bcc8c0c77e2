#pragma once
// A handle to a scene; it stays safe to hold after the scene is unloaded (it then reads as invalid).
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    int handle() const { return _handle; }
    bool isValid() const;
    bool isLoaded() const;
    std::string name() const;
    int buildIndex() const;  // -1 for scenes made at run time
    std::vector<GameObject*> rootGameObjects() const;
    int rootCount() const;

    bool operator==(const Scene&) const = default;

private:
    int _handle = 0;
};

}  // namespace engine
