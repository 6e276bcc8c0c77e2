/*
 * Fills the content registry with the render components and assets, then ties file extensions to
 * two loaders kept private here. A loader gets the file's path on disk and its content path, and
 * returns a finished asset named after the file. Both image extensions share one loader, while
 * controllers go through a text read and a JSON parse.
 */
#include "engine/types/RegisterRenderTypes.h"

#include "engine/content/Register.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// The content path is not needed here. The name is the file name without folder or extension, so
// "ui/icon.png" becomes "icon".
std::shared_ptr<Asset> loadTexture(const std::filesystem::path& file, const std::string&) {
    auto texture = Texture::fromImageFile(file.string());
    texture->setName(file.stem().string());
    return texture;
}

// Reads the whole file into memory and parses it in one go. The content path goes along to
// fromJson, which gets no other word of where the text came from.
std::shared_ptr<Asset> loadController(const std::filesystem::path& file, const std::string& contentPath) {
    std::ifstream in(file, std::ios::binary);
    // Stops here with the path in the message; otherwise the parser would be handed an empty text.
    if (!in) throw std::runtime_error("[registerRenderTypes] Cannot open \"" + file.string() + "\".");
    std::ostringstream text;
    text << in.rdbuf();
    auto controller = AnimatorController::fromJson(text.str(), contentPath);
    controller->setName(file.stem().string());
    return controller;
}

}  // namespace

void registerRenderTypes() {
    using content::registerAsset;
    using content::registerComponent;
    registerComponent<Camera>();
    registerComponent<Light>();
    registerComponent<MeshFilter>();
    registerComponent<MeshRenderer>();
    registerComponent<SkinnedMeshRenderer>();
    registerComponent<LineRenderer>();
    registerComponent<ParticleSystem>();
    registerComponent<Animator>();
    registerAsset<Material>();
    registerAsset<AnimationClip>();
    registerAsset<Texture>();
    registerAsset<Sprite>();
    registerAsset<Mesh>();
    registerAsset<AnimatorController>();
    content::TypeRegistry& registry = content::TypeRegistry::instance();
    registry.addFileLoader(".png", loadTexture);
    registry.addFileLoader(".jpg", loadTexture);
    registry.addFileLoader(".controller", loadController);
}

}  // namespace engine
