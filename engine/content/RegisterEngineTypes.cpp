#include "engine/content/RegisterEngineTypes.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/RegisterUiTypes.h"

namespace engine {

void registerEngineTypes() {
    // Each area's function tolerates a repeat (the registry keeps a type it has), so no guard here.
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
}

}  // namespace engine
