// Top-down planar projection of texture coordinates over a box.
#include "game/helpers/MeshHelper.h"

#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

namespace {

using engine::Bounds;
using engine::GameObject;

// Places an object in the world, hands its transform, a bounds box and local points or a mesh to
// MeshHelper, and compares the resulting texture coordinates with values worked out by hand. One
// test takes single points, the other a whole mesh.
class MeshHelperTest : public testing_support::WorldTest {};

TEST_F(MeshHelperTest, ProjectUVReadsWorldXAndZWithinTheBoundsClamped) {
    GameObject& go = GameObject::create("Placed");
    go.transform().setPosition({10, 5, 20});
    go.transform().setLocalScale({2, 2, 2});
    const Bounds box = Bounds::fromMinMax({0, -100, 0}, {20, 100, 40});
    // Local points are scaled, moved and then measured against the box: (2.5, 0, 5) becomes world
    // (15, 5, 30), and 15 / 20 and 30 / 40 both give 0.75.
    struct Case {
        glm::vec3 local;
        glm::vec2 uv;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f}},      // world (10, 5, 20): the middle
        {{-5, 7, -10}, {0, 0}},         // world (0, 19, 0): the minimum corner; y plays no part
        {{2.5f, 0, 5}, {0.75f, 0.75f}},
        {{50, 0, -50}, {1, 0}},         // far outside: clamped
    };
    for (const Case& c : cases) {
        const glm::vec2 uv = MeshHelper::projectUV(go.transform(), box, c.local);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-6f);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-6f);
    }
}

TEST_F(MeshHelperTest, ProjectUVSGivesACopyAndLeavesTheMeshAlone) {
    auto mesh = engine::Mesh::create("Quad");
    mesh->setVertices({{0, 0, 0}, {4, 0, 0}, {0, 1, 4}, {4, 3, 4}});
    mesh->setUv({{9, 9}, {9, 9}, {9, 9}, {9, 9}});
    mesh->setTriangles({0, 2, 1, 1, 2, 3});
    GameObject& go = GameObject::create("Holder");
    // This offset moves the quad's local 0 to 4 onto the box's -2 to 2, so the corners land
    // exactly on 0 and 1.
    go.transform().setPosition({-2, 0, -2});
    const Bounds box = Bounds::fromMinMax({-2, 0, -2}, {2, 0, 2});

    auto projected = MeshHelper::projectUVS(*mesh, go.transform(), box);
    ASSERT_NE(projected, mesh);
    const std::vector<glm::vec2> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(projected->uv(), expected);
    EXPECT_EQ(projected->vertices(), mesh->vertices());
    EXPECT_EQ(projected->triangles(), mesh->triangles());
    EXPECT_EQ(mesh->uv()[0], glm::vec2(9, 9)) << "the given mesh keeps its coordinates";
}

}  // namespace
