#include "engine/types/RegisterEngineTypes.h"

#include "engine/content/Register.h"
#include "engine/content/TextAsset.h"
#include "engine/types/RegisterAudioTypes.h"
#include "engine/types/RegisterPhysicsTypes.h"
#include "engine/types/RegisterRenderTypes.h"
#include "engine/types/RegisterUiTypes.h"

namespace engine {

void registerEngineTypes() {
    // Each area's function tolerates a repeat (the registry keeps a type it has), so no guard here.
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
    registerAudioTypes();
    // Tables (localisation files) are plain text assets named after their file.
    for (const char* extension : {".csv", ".txt"})
        content::TypeRegistry::instance().addFileLoader(extension, [](const std::filesystem::path& file, const std::string& contentPath) {
            auto asset = TextAsset::load(file);
            asset->setPath(contentPath);
            return std::shared_ptr<Asset>(asset);
        });
}

}  // namespace engine
