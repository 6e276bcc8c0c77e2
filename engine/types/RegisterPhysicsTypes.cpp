#include "engine/types/RegisterPhysicsTypes.h"

#include "engine/content/Register.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"  // the mesh collider's field names it

namespace engine {

void registerPhysicsTypes() {
    // The registry ignores a type it has already: calling twice is harmless.
    content::registerComponent<Rigidbody>();
    content::registerComponent<BoxCollider>();
    content::registerComponent<SphereCollider>();
    content::registerComponent<CapsuleCollider>();
    content::registerComponent<CylinderCollider>();
    content::registerComponent<MeshCollider>();
    content::registerAsset<PhysicMaterial>();
}

}  // namespace engine
