// The terrain grid: its size, pivot, heights read from an image, winding, and the collider refresh.
#include "game/helpers/TerrainGenerator.h"

#include "game/app/GameContent.h"

#include "engine/content/ContentLoader.h"

#include "tests/support/WorldFixture.h"

#include "engine/image/Texture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshShapes.h"

#include <gmock/gmock.h>
#include <stb_image_write.h>

#include <glm/geometric.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::GameObject;
using engine::Texture;

// Builds terrain grids from small images and checks vertices, texture coordinates, triangles and
// what physics sees. Settings and the height image feed generateMesh or applyHeightmap, which fill
// the terrain's own mesh; the collider keeps its former shape until initializeMeshOperation passes
// the mesh on. Changed settings therefore need a rebuild, and physics needs the refresh after it,
// in that order. Objects are put together while inactive and then switched on, because the terrain
// looks for its neighbours on waking.
class TerrainGeneratorTest : public testing_support::WorldTest {
protected:
    // An object with a filter (and a collider when asked), its terrain awake.
    TerrainGenerator& terrainObject(bool withCollider = true, std::shared_ptr<Texture> image = nullptr) {
        GameObject& go = GameObject::create("Terrain");
        go.setActive(false);  // wake only once every part is on
        go.addComponent<engine::MeshFilter>();
        if (withCollider) go.addComponent<engine::MeshCollider>();
        auto& terrain = go.addComponent<TerrainGenerator>();
        terrain.setHeightmap(std::move(image));
        go.setActive(true);
        return terrain;
    }

    static std::shared_ptr<Texture> filled(int w, int h, const Color& c) { return Texture::create(w, h, c); }
};

// A red ramp along x (red = column / 255) so that a height tells which column was sampled.
std::shared_ptr<Texture> columnRamp(int w, int h) {
    // Red is stored as column / 255, so multiplying by an amplitude of 255 gives back the column
    // number. That holds up to a width of 256, beyond which red would pass 1.
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, Color(static_cast<float>(x) / 255.0f, 0, 0, 1));
    return t;
}

TEST_F(TerrainGeneratorTest, DefaultsWithoutAnImageMakeAFlatGridOfHundredTiles) {
    TerrainGenerator& terrain = terrainObject();
    terrain.applyHeightmap();
    ASSERT_TRUE(terrain.mesh());
    EXPECT_EQ(terrain.mesh()->name(), "RuntimeGenerated_Mesh");
    EXPECT_EQ(terrain.getComponent<engine::MeshFilter>()->mesh(), terrain.mesh()) << "the filter shows the built mesh";
    // Ten tiles need eleven vertices along each side, hence 11 * 11 = 121; the 100 tiles have two
    // triangles of three indices each, hence 600.
    EXPECT_EQ(terrain.mesh()->vertexCount(), 121u);
    EXPECT_EQ(terrain.mesh()->triangles().size(), 600u);
    EXPECT_EQ(terrain.mesh()->uv().size(), 121u);
    EXPECT_EQ(terrain.mesh()->normals().size(), 121u);
    EXPECT_FLOAT_EQ(terrain.xTileSize(), 10.0f);
    EXPECT_FLOAT_EQ(terrain.yTileSize(), 10.0f);
    for (const glm::vec3& v : terrain.vertices()) EXPECT_EQ(v.y, 0.0f);
    // Index 12 is 1 * 11 + 1, row 1 and column 1, one tile of 10 units in from the origin on both
    // axes.
    EXPECT_EQ(terrain.vertices()[12], glm::vec3(10, 0, 10)) << "vertex i * 11 + j is column j of row i";
    EXPECT_EQ(terrain.uvs()[12], glm::vec2(0.1f, 0.1f));
    EXPECT_EQ(terrain.uvs()[120], glm::vec2(1, 1));
    EXPECT_EQ(terrain.mesh()->bounds().min(), glm::vec3(0, 0, 0));
    EXPECT_EQ(terrain.mesh()->bounds().max(), glm::vec3(100, 0, 100));
}

TEST_F(TerrainGeneratorTest, PivotPlacesTheObjectsOriginInTheTerrain) {
    struct Case {
        glm::vec2 pivot;
        glm::vec3 min, max;
    };
    // The pivot is a fraction of the 100 by 100 size and is subtracted: {1, 0.25} shifts x by -100
    // and z by -25, so z runs from -25 to 75.
    const Case cases[] = {
        {{0, 0}, {0, 0, 0}, {100, 0, 100}},
        {{0.5f, 0.5f}, {-50, 0, -50}, {50, 0, 50}},
        {{1, 0.25f}, {-100, 0, -25}, {0, 0, 75}},
    };
    for (const Case& c : cases) {
        TerrainGenerator& terrain = terrainObject();
        terrain.setPivotPoint(c.pivot);
        terrain.generateMesh();
        EXPECT_EQ(terrain.mesh()->bounds().min(), c.min) << c.pivot.x << ", " << c.pivot.y;
        EXPECT_EQ(terrain.mesh()->bounds().max(), c.max) << c.pivot.x << ", " << c.pivot.y;
    }
}

TEST_F(TerrainGeneratorTest, AWhiteImageLiftsEveryVertexToTheAmplitude) {
    TerrainGenerator& terrain = terrainObject(true, filled(8, 8, Color::white()));
    terrain.generateMesh();
    for (const glm::vec3& v : terrain.vertices()) ASSERT_FLOAT_EQ(v.y, 5.0f);
    terrain.setAmplitude(2.5f);
    terrain.generateMesh();
    for (const glm::vec3& v : terrain.vertices()) ASSERT_FLOAT_EQ(v.y, 2.5f);
    EXPECT_EQ(terrain.mesh()->vertexCount(), 121u) << "a rebuild reuses the mesh";
}

TEST_F(TerrainGeneratorTest, HeightSamplesByVertexCountNotTileCount) {
    TerrainGenerator& terrain = terrainObject(true, columnRamp(256, 4));
    terrain.setAmplitude(255.0f);  // height == sampled column
    struct Case {
        int column, pixel;
    };
    // The pixel is trunc(column * 256 / 11): column 5 gives 116.36, so 116, and column 10 gives
    // 232.7, so 232. Dividing by the 10 tiles would send column 10 to pixel 256, past the last
    // one.
    const Case cases[] = {{0, 0}, {1, 23}, {5, 116}, {10, 232}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(terrain.height(c.column, 0), static_cast<float>(c.pixel)) << "column " << c.column;
    // Only the red channel counts.
    TerrainGenerator& green = terrainObject(true, filled(4, 4, Color(0, 1, 1, 1)));
    EXPECT_EQ(green.height(3, 3), 0.0f);
    TerrainGenerator& flat = terrainObject();
    EXPECT_EQ(flat.height(4, 7), 0.0f);
}

TEST_F(TerrainGeneratorTest, HeightsAndWindingFollowASmallPngImage) {
    // 4 x 4 pixels, top row first as PNG stores them; the texture's row 0 is the bottom one.
    const std::uint8_t reds[4][4] = {{0, 0, 0, 200}, {0, 0, 150, 0}, {0, 100, 0, 0}, {50, 0, 0, 255}};
    std::vector<std::uint8_t> rgb;
    for (const auto& row : reds)
        for (std::uint8_t r : row) rgb.insert(rgb.end(), {r, 7, 9});
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "terrain_heights.png";
    ASSERT_NE(stbi_write_png(file.c_str(), 4, 4, 3, rgb.data(), 4 * 3), 0);

    TerrainGenerator& terrain = terrainObject(true, Texture::fromImageFile(file.string()));
    terrain.setXTileCount(2);
    terrain.setYTileCount(2);
    // Width 4 and height 2 over two tiles each make steps of 2 along x and 1 along z, so a mix-up
    // of the axes would show.
    terrain.setMapWidth(4);
    terrain.setMapHeight(2);
    terrain.setAmplitude(255.0f);
    terrain.generateMesh();

    // Vertex (j, i) samples pixel (trunc(4 j / 3), trunc(4 i / 3)) = (0, 1, 2) from the bottom row up.
    const float expected[3][3] = {{50, 0, 0}, {0, 100, 0}, {0, 0, 150}};
    ASSERT_EQ(terrain.vertices().size(), 9u);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const glm::vec3& v = terrain.vertices()[i * 3 + j];
            EXPECT_FLOAT_EQ(v.x, 2.0f * j);
            EXPECT_FLOAT_EQ(v.z, 1.0f * i);
            EXPECT_FLOAT_EQ(v.y, expected[i][j]) << "vertex column " << j << ", row " << i;
        }

    // Tile rows outer, columns inner; each tile (b, b + W, b + 1), (b + 1, b + W, b + W + 1).
    const std::vector<std::uint32_t> triangles = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8};
    EXPECT_EQ(terrain.triangles(), triangles);
    EXPECT_EQ(terrain.mesh()->triangles(), triangles);
    const auto& v = terrain.mesh()->vertices();
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        // The order of the corners decides the sign: for tile 0 the edges go 1 along z and 2 along
        // x, and the y part of their cross product is 1 * 2 - 0 * 0 = 2, upwards whatever the
        // heights are.
        const glm::vec3 face = glm::cross(v[triangles[t + 1]] - v[triangles[t]], v[triangles[t + 2]] - v[triangles[t]]);
        EXPECT_GT(face.y, 0.0f) << "triangle " << t / 3 << " faces up";
    }
    for (const glm::vec3& n : terrain.mesh()->normals()) EXPECT_GT(n.y, 0.0f);
}

TEST_F(TerrainGeneratorTest, TheColliderTakesTheShapeOnlyWhenTheMeshOperationRunsAgain) {
    TerrainGenerator& terrain = terrainObject(true, filled(2, 2, Color::white()));
    auto* collider = terrain.getComponent<engine::MeshCollider>();
    EXPECT_FALSE(collider->mesh()) << "no mesh yet";

    // Centring the grid puts it at -50 to 50 on both axes, so the ray at (3, 3) falls inside it.
    terrain.setPivotPoint({0.5f, 0.5f});
    terrain.generateMesh();
    EXPECT_FALSE(collider->mesh()) << "building the grid leaves the collider as it was";
    const engine::Ray down({3, 50, 3}, {0, -1, 0});
    // The ray misses because the collider has no shape yet, although the mesh is already built.
    EXPECT_FALSE(engine::Physics::raycast(down, 100.0f));

    terrain.initializeMeshOperation();
    ASSERT_TRUE(collider->mesh());
    EXPECT_EQ(collider->mesh()->indices.size(), 600u);
    auto hit = engine::Physics::raycast(down, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 5.0f, 1e-3f);
    EXPECT_EQ(hit->collider.get(), collider);

    // A taller build shows on the collider after the next refresh.
    terrain.setAmplitude(8.0f);
    terrain.generateMesh();
    // Rebuilding writes the terrain's mesh, but the collider holds on to the shape from the last
    // refresh, so the hit stays at 5.
    EXPECT_NEAR(engine::Physics::raycast(down, 100.0f)->point.y, 5.0f, 1e-3f);
    terrain.initializeMeshOperation();
    EXPECT_NEAR(engine::Physics::raycast(down, 100.0f)->point.y, 8.0f, 1e-3f);
}

TEST_F(TerrainGeneratorTest, ABallDroppedOnTheTerrainComesToRestOnItsSurface) {
    TerrainGenerator& terrain = terrainObject(true, filled(2, 2, Color(0.4f, 0, 0, 1)));
    terrain.setPivotPoint({0.5f, 0.5f});
    terrain.applyHeightmap();
    // Without this refresh the collider would have no shape and the ball would meet nothing.
    terrain.initializeMeshOperation();
    const float ground = 0.4f * 5.0f;

    GameObject& ball = GameObject::create("Ball");
    ball.transform().setPosition({0, 10, 0});
    ball.addComponent<engine::SphereCollider>().setRadius(0.5f);
    ball.addComponent<engine::Rigidbody>();
    seconds(3.0);
    // The ball's centre rests one radius above the ground, at 2 + 0.5 = 2.5.
    EXPECT_NEAR(ball.transform().position().y, ground + 0.5f, 0.05f) << "it neither falls through nor floats";
}

TEST_F(TerrainGeneratorTest, TakesAnOwnCopyOfTheFiltersMeshAndNeedsAFilter) {
    auto shared = engine::Mesh::create("Shared");
    shared->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    shared->setTriangles({0, 2, 1});
    GameObject& go = GameObject::create("Terrain");
    // The shared mesh has to be on the filter before the terrain wakes, since waking is when the
    // copy is made and given to the collider.
    go.setActive(false);
    go.addComponent<engine::MeshFilter>(shared);
    auto& collider = go.addComponent<engine::MeshCollider>();
    auto& terrain = go.addComponent<TerrainGenerator>();
    go.setActive(true);

    ASSERT_TRUE(terrain.mesh());
    EXPECT_NE(terrain.mesh(), shared);
    EXPECT_EQ(terrain.mesh()->vertices(), shared->vertices());
    EXPECT_EQ(collider.mesh()->indices, shared->triangles()) << "the collider has the copy's shape at creation";
    terrain.generateMesh();
    EXPECT_EQ(shared->vertexCount(), 3u) << "the shared mesh is never written";
    EXPECT_EQ(terrain.mesh()->vertexCount(), 121u);

    GameObject& bare = GameObject::create("Bare");
    bare.setActive(false);
    // The object stays inactive, so the error comes from the direct call below and not from
    // waking.
    auto& lonely = bare.addComponent<TerrainGenerator>();
    try {
        lonely.initializeMeshOperation();
        FAIL() << "a terrain without a MeshFilter must be refused";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[TerrainGenerator::initializeMeshOperation] 'Bare' has no MeshFilter; add one to the object before the "
                               "TerrainGenerator.");
    }
}

TEST_F(TerrainGeneratorTest, ContentNamesAGreyHeightImageByPath) {
    // A one-channel grey PNG: its grey is the red that heights read.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "terrain_content";
    std::filesystem::create_directories(root / "images");
    const std::uint8_t grey[2 * 2] = {255, 255, 51, 102};  // top row first
    ASSERT_NE(stbi_write_png((root / "images" / "Bumps.png").c_str(), 2, 2, 1, grey, 2), 0);

    // The scene text names its components and fields as strings, so the types must be registered
    // before it is loaded.
    registerGameTypes();
    engine::content::ContentLoader content(root);
    auto loaded = content.loadText("scenes/Terrain.json", R"({ "kind": "scene", "objects": [
        { "name": "Ground", "components": [ { "type": "MeshFilter" }, { "type": "MeshCollider" },
          { "type": "TerrainGenerator", "fields": { "_heightmap": "images/Bumps.png", "_xTileCount": 1, "_yTileCount": 1,
            "_mapWidth": 8, "_mapHeight": 4, "_amplitude": 10 } } ] } ] })");
    world->setBuildList({*loaded.scene});
    world->loadScene(0);
    auto* terrain = GameObject::find("Ground")->getComponent<TerrainGenerator>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->heightmap());
    EXPECT_EQ(terrain->mapWidth(), 8);
    terrain->applyHeightmap();
    terrain->initializeMeshOperation();
    // Vertex (j, i) samples pixel (trunc(2 j / 2), trunc(2 i / 2)): the bottom row (51, 102), then the top one.
    const float expected[4] = {51.0f / 255 * 10, 102.0f / 255 * 10, 10, 10};
    ASSERT_EQ(terrain->vertices().size(), 4u);
    for (int v = 0; v < 4; ++v) EXPECT_NEAR(terrain->vertices()[v].y, expected[v], 1e-5f) << "vertex " << v;
    EXPECT_EQ(terrain->getComponent<engine::MeshCollider>()->mesh()->vertices, terrain->vertices());
}

TEST_F(TerrainGeneratorTest, RefusesATileCountBelowOne) {
    TerrainGenerator& terrain = terrainObject();
    terrain.setXTileCount(0);
    EXPECT_THROW(terrain.generateMesh(), std::invalid_argument);
    // Back to a valid x count, so that the second refusal can only come from y.
    terrain.setXTileCount(3);
    terrain.setYTileCount(-1);
    EXPECT_THROW(terrain.generateMesh(), std::invalid_argument);
}

}  // namespace
