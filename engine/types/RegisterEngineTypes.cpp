#include "engine/types/RegisterEngineTypes.h"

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
}

}  // namespace engine
