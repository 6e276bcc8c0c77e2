// The physics types in content: registered by name with their settings described, loaded from
// scenes and data assets, written back by the serializer; and the game's own physic materials.
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonSerializer.h"
#include "engine/content/TypeRegistry.h"
#include "engine/types/RegisterPhysicsTypes.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

using namespace physics_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Runs the physics components and the material asset through the type registry, the scene loader
// and the JSON serializer, and compares the outcome with literal names and numbers. The fixture
// registers the types before a test body runs; a test then lists field names, loads the arena
// scene and queries or steps it, or serializes components built in code. The fixture's loader
// reads from the directory named here, and the last test makes a second loader on the game's
// content directory. The arena expectations mirror the scene and asset files, so the two have to
// change together.
const std::string kRoot = std::string(BORDERLINE_TESTS_DIR) + "/engine/physics/content";

std::vector<std::string> fieldNames(const content::TypeDescription& type) {
    std::vector<std::string> names;
    for (const auto& f : type.fields()) names.emplace_back(f.name);
    return names;
}

// An unregistered name gives a one-element list holding a message, so the matcher fails with the
// missing type spelled out instead of a null pointer being followed.
std::vector<std::string> componentFields(const char* name) {
    const content::ComponentType* type = content::TypeRegistry::instance().component(name);
    if (!type) return {"<" + std::string(name) + " is not registered>"};
    return fieldNames(*type->fields);
}

class PhysicsContentTest : public PhysicsTest {
protected:
    // The loader member is constructed before this body runs, but no scene is loaded until a test
    // asks, so the types are known by then.
    PhysicsContentTest() { registerPhysicsTypes(); }
    // A failed load throws because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value; the exception fails the calling test.
    GameObject& loadArena() {
        world->setBuildList({loader.loadScene("scenes/Arena.json")});
        world->loadScene(0);
        GameObject* floor = GameObject::find("Floor");
        if (!floor) throw std::runtime_error("the arena did not load");
        return *floor;
    }
    content::ContentLoader loader{kRoot};
};

TEST_F(PhysicsContentTest, EveryPhysicsTypeIsRegisteredWithItsSettingsBaseFirst) {
    registerPhysicsTypes();  // a second call is harmless
    // ElementsAre checks order as well as names, so inserting or moving a setting breaks these
    // lists. In the collider lists the shared trigger flag and material come before the shape's
    // own settings.
    EXPECT_THAT(componentFields("Rigidbody"),
                ElementsAre("_mass", "_drag", "_angularDrag", "_useGravity", "_isKinematic", "_constraints", "_detection"));
    EXPECT_THAT(componentFields("BoxCollider"), ElementsAre("_isTrigger", "_material", "_center", "_size"));
    EXPECT_THAT(componentFields("SphereCollider"), ElementsAre("_isTrigger", "_material", "_center", "_radius"));
    EXPECT_THAT(componentFields("CapsuleCollider"), ElementsAre("_isTrigger", "_material", "_center", "_radius", "_height", "_direction"));
    EXPECT_THAT(componentFields("CylinderCollider"), ElementsAre("_isTrigger", "_material", "_center", "_radius", "_height"));
    EXPECT_THAT(componentFields("MeshCollider"), ElementsAre("_isTrigger", "_material", "_sharedMesh"));
    const content::AssetType* material = content::TypeRegistry::instance().asset("PhysicMaterial");
    ASSERT_NE(material, nullptr);
    EXPECT_THAT(fieldNames(*material->fields), ElementsAre("friction", "bounciness", "frictionCombine", "bounceCombine"));
}

TEST_F(PhysicsContentTest, ASceneSetsEverySettingBeforeTheObjectsJoinTheWorld) {
    GameObject& floor = loadArena();
    GameObject& ball = *GameObject::find("Ball");
    auto* rb = ball.getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.25f);
    EXPECT_TRUE(rb->useGravity());
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::Discrete);

    auto* rail = GameObject::find("Rail")->getComponent<CapsuleCollider>();
    // Direction and centre both matter to the downward ray further on: cast from y = 10, it must
    // stop after 8.25, at y = 1.75.
    EXPECT_EQ(rail->direction(), CapsuleCollider::Direction::Z);
    EXPECT_FLOAT_EQ(rail->height(), 6.0f);
    EXPECT_EQ(rail->center(), glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(GameObject::find("Zone")->getComponent<BoxCollider>()->isTrigger());
    EXPECT_FALSE(GameObject::find("Terrain")->getComponent<MeshCollider>()->mesh());

    // Every holder of the material's path holds the one asset.
    auto material = floor.getComponent<BoxCollider>()->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material, ball.getComponent<SphereCollider>()->sharedMaterial());
    // Asking the loader for the same path again must give the asset the scene already uses, not a
    // second copy.
    EXPECT_EQ(material, loader.loadAsset<PhysicMaterial>("physics/Bouncy.json"));
    EXPECT_FLOAT_EQ(material->friction, 0.25f);
    EXPECT_FLOAT_EQ(material->bounciness, 0.9f);
    EXPECT_EQ(material->bounceCombine, PhysicMaterialCombine::Maximum);
    EXPECT_EQ(material->name(), "Bouncy");

    // The shapes are in the world at their sizes: the rail's centre is raised, the post scaled.
    EXPECT_NEAR(Physics::raycast(Ray({10, 10, 2.5f}, {0, -1, 0}))->distance, 8.25f, 1e-3f);
    // Starting at x = -20, the ray must travel 8.4 and stop at x = -11.6, which is 1.6 short of x
    // = -10.
    EXPECT_NEAR(Physics::raycast(Ray({-20, 1, 0}, {1, 0, 0}))->distance, 10.0f - 1.6f, 1e-3f);
    // Zone is a trigger, so the query asks for triggers explicitly and does not lean on the
    // world's setting.
    EXPECT_EQ(Physics::raycast(Ray({0, 10, 10}, {0, -1, 0}), 100.0f, Physics::AllLayers, QueryTriggerInteraction::Collide)
                  ->collider->gameObject().name(),
              "Zone");
}

TEST_F(PhysicsContentTest, TheLoadedBallBouncesOffTheLoadedFloor) {
    loadArena();
    Rigidbody& rb = *GameObject::find("Ball")->getComponent<Rigidbody>();
    bool bounced = false;
    float peak = 0.0f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        // Only a clear upward speed counts as a bounce, which keeps the starting height out of the
        // peak.
        if (rb.velocity().y > 1.0f) bounced = true;
        if (bounced) peak = std::max(peak, rb.transform().position().y);
    }
    // The centre is 0.5 up at contact, so the expected peak is 0.5 + 4.05 = 4.55. The Maximum rule
    // keeps the pair's bounce at 0.9; multiplying the two would give 0.81 and a much lower peak.
    EXPECT_NEAR(peak, 0.5f + 0.81f * 5.0f, 0.4f);  // both bounce 0.9: e^2 of the 5-unit drop
}

TEST_F(PhysicsContentTest, TheSerializerWritesTheSettingsInDeclarationOrder) {
    GameObject& go = GameObject::create("Group");
    auto& rb = go.addComponent<Rigidbody>();
    rb.setMass(1.5f);
    rb.setDrag(4.0f);
    rb.setUseGravity(false);
    rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // The text is compared whole, so key order and number format count too. 116 is 64 + 32 + 16 +
    // 4: four bits, for one position lock and three rotation locks.
    EXPECT_EQ(content::JsonSerializer::toJson(rb).dump(),
              R"({"_mass":1.5,"_drag":4.0,"_angularDrag":0.05,"_useGravity":false,"_isKinematic":false,"_constraints":116,"_detection":1})");
    auto& disc = go.addComponent<CylinderCollider>();
    // The unknown key must be passed over without an error, and settings missing from the JSON
    // keep their values, as the full dump below confirms.
    content::JsonSerializer::applyJson(disc, nlohmann::ordered_json::parse(R"({"_radius":1.25,"_height":0.5,"_unknown":3})"));
    EXPECT_FLOAT_EQ(disc.radius(), 1.25f);
    EXPECT_FLOAT_EQ(disc.height(), 0.5f);
    EXPECT_EQ(content::JsonSerializer::toJson(disc).dump(), R"({"_isTrigger":false,"_material":null,"_center":[0.0,0.0,0.0],"_radius":1.25,"_height":0.5})");
}

// The game's own surfaces (content/physics/) load as PhysicMaterial assets with the values their files hold.
TEST_F(PhysicsContentTest, TheGamesPhysicMaterialsLoad) {
    content::ContentLoader game(BORDERLINE_CONTENT_DIR);
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BORDERLINE_CONTENT_DIR) / "physics")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The last two arguments make malformed JSON throw and let the files contain comments.
        auto file = nlohmann::ordered_json::parse(in, nullptr, true, true);
        if (file.value("type", "") != "PhysicMaterial") continue;
        auto material = game.loadAsset<PhysicMaterial>("physics/" + entry.path().filename().string());
        const auto& fields = file["fields"];
        // The fallbacks stand for fields a file leaves out: the loaded material must then have
        // friction 0.6 and bounciness 0.
        EXPECT_FLOAT_EQ(material->friction, fields.value("friction", 0.6f)) << entry.path();
        EXPECT_FLOAT_EQ(material->bounciness, fields.value("bounciness", 0.0f)) << entry.path();
        ++seen;
    }
    // Without this the test would pass when the directory holds no material at all.
    EXPECT_GE(seen, 1);
}

}  // namespace
