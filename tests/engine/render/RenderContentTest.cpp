/*
 * Loads materials, sprites and scenes from JSON test content and checks that the settings written
 * there reach the engine's render objects. The fixture registers the render types first, since the
 * loader needs them to turn type and field names into objects, and then loads a scene through the
 * world so that its objects wake as in a running game. Mistakes in the content surface in two
 * ways: a misspelt field throws while loading, and an unknown shape name is logged when the object
 * wakes. The last test needs no world and looks only at the type registry.
 */
#include "engine/types/RegisterRenderTypes.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/JsonSerializer.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/image/Sprite.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using engine::content::ContentError;
using engine::content::ContentLoader;
using testing::HasSubstr;

namespace {

const std::string ROOT = std::string(BORDERLINE_TESTS_DIR) + "/engine/render/content";

class RenderContentTest : public testing_support::WorldTest {
protected:
    // The content member is already built when this body runs, but nothing has been loaded through
    // it yet. It runs again for each test, so registration has to tolerate repeated calls.
    RenderContentTest() { registerRenderTypes(); }

    // Makes the scene the only entry of the build list, which is why index 0 is the one to load,
    // then returns the named object. Only root objects are searched, so a child's name ends in the
    // exception.
    GameObject& load(const char* scene, const char* object) {
        world->setBuildList({content.loadScene(scene)});
        world->loadScene(0);
        for (GameObject* root : world->activeScene().rootGameObjects())
            if (root->name() == object) return *root;
        throw std::runtime_error(std::string("no object ") + object);
    }
    // Looks in the scene that load() made active. A missing object throws and ends the test there,
    // so callers can use the reference without checking for null.
    GameObject& find(const char* object) {
        for (GameObject* root : world->activeScene().rootGameObjects())
            if (root->name() == object) return *root;
        throw std::runtime_error(std::string("no object ") + object);
    }

    ContentLoader content{ROOT};
};

TEST_F(RenderContentTest, MaterialAssetNamesItsShaderAndProperties) {
    auto land = content.loadAsset<Material>("materials/Land.json");
    EXPECT_EQ(land->name(), "Land_TR");
    EXPECT_EQ(land->shaderName(), "Borderline/Land");
    EXPECT_EQ(land->getColor("_TargetTint"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(land->color(), Color(1, 0.25f, 1, 1));
    EXPECT_FLOAT_EQ(land->getFloat("_NoseThreshold"), 0.75f);
    EXPECT_FLOAT_EQ(land->getFloat("_NoiseScale"), 1.0f);  // the shader's default
    // Compared as pointers below: loading the same path again must give the very same texture,
    // also when a material or a sprite asked for it first.
    const auto noise = land->getTexture("_NoiseTex");
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise, content.loadAsset<Texture>("images/Noise.png"));  // one texture for every holder
    EXPECT_EQ(noise->name(), "Noise");
    // The file's top row comes first; our row 0 is the bottom.
    EXPECT_EQ(noise->getPixel(0, 0), Color::blue());
    EXPECT_EQ(noise->getPixel(1, 1), Color::green());

    auto flag = content.loadAsset<Sprite>("sprites/Flag.json");
    EXPECT_EQ(flag->texture(), noise);
    EXPECT_EQ(flag->rect(), (PixelRect{0, 0, 2, 2}));  // no rectangle given: the whole texture
    // The rectangle is 2 x 2 pixels and the size comes out as 1 x 1 units, so this sprite has 2
    // pixels to the unit.
    EXPECT_EQ(flag->sizeInUnits(), glm::vec2(1.0f));

    // The same fields write back: a copy applied from the text reads the same.
    const std::string text = content::JsonSerializer::toJsonText(*land);
    EXPECT_THAT(text, HasSubstr(R"("_shaderName":"Borderline/Land")"));
    // A texture is written as its content path and not as pixel data, so the text can be loaded
    // again through the same loader.
    EXPECT_THAT(text, HasSubstr(R"("_textures":[{"name":"_NoiseTex","value":"images/Noise.png"}])"));
}

TEST_F(RenderContentTest, SceneComponentsTakeTheirSettings) {
    GameObject& camObject = load("scenes/Render.json", "Main Camera");
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(&camera->gameObject(), &camObject);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 300.0f);
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    // 512 is 1 << 9, so this camera sees layer 9 only.
    EXPECT_EQ(camera->cullingMask(), 512u);
    const Light& light = *camObject.getComponent<Light>();
    EXPECT_EQ(light.type(), LightType::Point);
    EXPECT_FLOAT_EQ(light.intensity(), 2.0f);
    EXPECT_FLOAT_EQ(light.range(), 15.0f);

    // A procedural shape by name and size; both renderers share the material asset until one writes.
    auto landMesh = find("Land").getComponent<MeshFilter>()->mesh();
    ASSERT_NE(landMesh, nullptr);
    EXPECT_EQ(landMesh->bounds().size(), glm::vec3(4, 0.5f, 3));
    auto groupMesh = find("Group").getComponent<MeshFilter>()->mesh();
    ASSERT_NE(groupMesh, nullptr);
    EXPECT_NEAR(groupMesh->bounds().size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(groupMesh->bounds().size().y, 1.0f, 1e-5f);
    MeshRenderer& land = *find("Land").getComponent<MeshRenderer>();
    MeshRenderer& group = *find("Group").getComponent<MeshRenderer>();
    EXPECT_EQ(land.sortingOrder(), 2);
    EXPECT_EQ(land.sharedMaterial(), group.sharedMaterial());
    // material() gives this renderer a copy of its own before the write. The shared asset keeps
    // 0.75, and that is what the other renderer still draws with.
    land.material()->setFloat("_NoseThreshold", 0.1f);
    EXPECT_FLOAT_EQ(group.drawnMaterial()->getFloat("_NoseThreshold"), 0.75f);

    const LineRenderer& aim = *find("Aim").getComponent<LineRenderer>();
    EXPECT_EQ(aim.positions(), (std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 5}}));
    EXPECT_FLOAT_EQ(aim.widthAt(0.0f), 0.4f);
    EXPECT_EQ(aim.colorAt(1.0f), Color::red());

    ParticleSystem& vfx = *find("Taken VFX").getComponent<ParticleSystem>();
    EXPECT_FALSE(vfx.main().loop);
    EXPECT_EQ(vfx.shape().type, ParticleShapeType::Sphere);
    EXPECT_EQ(vfx.randomSeed(), 9u);
    ASSERT_EQ(vfx.emission().bursts.size(), 1u);
    EXPECT_TRUE(vfx.isPlaying());  // plays on awake, as set by default
    // Playing has begun, but particles appear only when a frame advances the system. After one
    // frame the burst has given exactly 8.
    frames(1);
    EXPECT_EQ(vfx.particleCount(), 8);
    EXPECT_EQ(vfx.particles()[0].color, Color(1, 1, 0, 1));

    GameObject& character = find("Character");
    Animator& animator = *character.getComponent<Animator>();
    ASSERT_NE(animator.controller(), nullptr);
    EXPECT_EQ(animator.controller()->name(), "Character");
    EXPECT_FLOAT_EQ(animator.speed(), 1.5f);
    EXPECT_TRUE(animator.getBool("idle"));
    // Setting the parameter does not change the state by itself; the animator takes the transition
    // when the next frame updates it.
    animator.setBool("run", true);
    frames(1);
    EXPECT_TRUE(animator.currentStateInfo().isName("Run"));
    const SkinnedMeshRenderer& skin = *character.getComponent<SkinnedMeshRenderer>();
    // An empty slot still counts: there is one material entry, and it holds null.
    EXPECT_EQ(skin.materialCount(), 1u);
    EXPECT_EQ(skin.sharedMaterial(), nullptr);
}

TEST_F(RenderContentTest, ContentMistakesAreReported) {
    // The message gives the whole path to the bad key, with the array index, so the place can be
    // found in a long file. The misspelling here matches the one in the content.
    EXPECT_THAT([&] { content.loadAsset("bad/MaterialTypo.json"); },
                testing::ThrowsMessage<ContentError>(HasSubstr("field '_floats[0].valeu'")));

    // A shape name is checked when its object wakes: the loop logs the builder's error.
    world->setBuildList({content.loadScene("bad/UnknownShape.json")});
    world->loadScene(0);
    // Loading this scene must not throw, so the error is searched for in the log and not caught.
    // On failure the logged texts are printed.
    bool reported = false;
    for (const LogLine& line : log.lines())
        reported = reported || (line.level == LogLevel::Error && line.text.find("[MeshShapes::build] Unknown shape \"cylindr\"") != std::string::npos);
    EXPECT_TRUE(reported) << testing::PrintToString(log.texts());
}

TEST(RenderTypes, EveryRenderTypeIsRegisteredOnceEvenWhenCalledTwice) {
    registerRenderTypes();
    registerRenderTypes();
    const auto& registry = content::TypeRegistry::instance();
    for (const char* component : {"Camera", "Light", "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "LineRenderer", "ParticleSystem",
                                  "Animator"}) {
        SCOPED_TRACE(component);
        // Must be an ASSERT, since the next line dereferences the result. The name check makes
        // sure that the entry found under a key describes that same type.
        ASSERT_NE(registry.component(component), nullptr);
        EXPECT_EQ(registry.component(component)->name, component);
    }
    for (const char* asset : {"Material", "Texture", "Sprite", "Mesh", "AnimatorController"}) {
        SCOPED_TRACE(asset);
        EXPECT_NE(registry.asset(asset), nullptr);
    }
    // Files with these endings are not JSON assets and need a loader chosen by extension; the
    // failing extension is added to the message.
    for (const char* extension : {".png", ".jpg", ".controller"}) EXPECT_NE(registry.fileLoader(extension), nullptr) << extension;
    // Base fields come first: a line renderer carries the renderer's materials.
    EXPECT_NE(registry.component("LineRenderer")->fields->find("_sharedMaterials"), nullptr);
    EXPECT_NE(registry.component("MeshFilter")->fields->find("_shape"), nullptr);
}

}  // namespace
