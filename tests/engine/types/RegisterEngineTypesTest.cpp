// One call makes every engine area's types known to content, and a second call changes nothing.
#include "engine/types/RegisterEngineTypes.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <string>

using engine::content::TypeRegistry;

// Registers twice in a row, then looks up names of each kind in the one shared registry:
// components, the transform, assets and file loaders. The lookups return null for an unknown name,
// so a type dropped from registration shows up as a failure carrying that name.
TEST(RegisterEngineTypes, EveryAreaJoinsAndARepeatIsHarmless) {
    engine::registerEngineTypes();
    engine::registerEngineTypes();
    const TypeRegistry& registry = TypeRegistry::instance();
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "CylinderCollider", "MeshCollider",
                             "Camera", "Light", "MeshFilter", "MeshRenderer", "LineRenderer", "ParticleSystem", "Animator",
                             "Canvas", "CanvasScaler", "CanvasGroup", "Image", "Text", "Button", "Toggle", "Dropdown",
                             "EventTrigger", "EventSystem"}) {
        const auto* type = registry.component(name);
        // Stops the test here on a missing type, because the next line dereferences the pointer.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_FALSE(type->isTransform) << name;
    }
    // RectTransform is found through the same component lookup as the others and differs only in
    // its isTransform flag.
    ASSERT_NE(registry.component("RectTransform"), nullptr);
    EXPECT_TRUE(registry.component("RectTransform")->isTransform);
    for (const char* name : {"PhysicMaterial", "Material", "Texture", "Sprite", "Mesh", "AnimatorController"})
        EXPECT_NE(registry.asset(name), nullptr) << name;
    // Loaders are keyed by extension with the leading dot included.
    for (const char* extension : {".png", ".jpg", ".controller", ".ttf"})
        EXPECT_NE(registry.fileLoader(extension), nullptr) << extension;
}

namespace {
// The plain TEST above has no fixture, and GoogleTest does not allow TEST and TEST_F to share a
// suite name, so the scene test gets its own.
class EngineTypesContentTest : public testing_support::WorldTest {};
}  // namespace

TEST_F(EngineTypesContentTest, ASceneNamesEngineComponentsByTheirClassNames) {
    // Registers again so that this test does not depend on the other one having run first; it has
    // to come before the scene is loaded, since the scene refers to types by name.
    engine::registerEngineTypes();
    engine::content::ContentLoader content(std::string(BORDERLINE_TESTS_DIR) + "/content");
    // The build list holds just this scene, which makes it index 0 for loadScene.
    world->setBuildList({content.loadScene("scenes/EngineTypes.json")});
    world->loadScene(0);
    auto roots = world->activeScene().rootGameObjects();
    // Guards the indexing of roots below.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NE(roots[0]->getComponent<engine::Camera>(), nullptr);
    EXPECT_NE(roots[1]->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(roots[1]->getComponent<engine::CylinderCollider>(), nullptr);
    // The pointer form of dynamic_cast yields null when the root has a plain Transform, so this
    // proves the scene chose the transform type.
    EXPECT_NE(dynamic_cast<engine::RectTransform*>(&roots[2]->transform()), nullptr);
    engine::Transform* bar = roots[2]->transform().find("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(dynamic_cast<engine::RectTransform*>(bar), nullptr);
    EXPECT_NE(bar->gameObject().getComponent<engine::Image>(), nullptr);
    // Loading must also have logged nothing at all.
    EXPECT_THAT(log.texts(), ::testing::IsEmpty());
}
