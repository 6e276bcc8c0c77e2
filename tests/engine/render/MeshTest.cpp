/*
 * Tests generated meshes by measuring them instead of comparing vertex lists. The helpers at the
 * top compute face normals, enclosed volume, edge pairing and bounds, and the shape tests run
 * tables of shapes through them. Winding matters throughout: the cross product of the first two
 * edges of a triangle must point out of the surface, and normals, volumes and facing checks all
 * build on that. Later tests cover the setters of a mesh, the world bounds of a renderer, and how
 * a mesh filter builds, rebuilds and shares meshes from shape settings.
 */
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"

#include "engine/content/JsonSerializer.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "tests/support/WorldFixture.h"

#include <glm/geometric.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

using namespace engine;
using testing::HasSubstr;

namespace {

// Takes t as the position of the first corner in the index list, not as a triangle number, so
// callers step by 3. The result is not normalised: its length is twice the area of the triangle,
// which callers use to measure areas and to spot empty faces.
glm::vec3 faceNormal(const Mesh& m, std::size_t t) {
    const auto& v = m.vertices();
    const auto& i = m.triangles();
    return glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

// Divergence theorem: for a closed surface wound outwards this is the enclosed volume, and it
// turns negative if the faces point inwards.
float signedVolume(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& i = m.triangles();
    double sum = 0.0;
    // Each triangle forms a tetrahedron with the origin, and the triple product is six times its
    // signed volume. Parts outside the solid cancel out, so the origin need not lie inside, as
    // with the extrusions that start at it.
    for (std::size_t t = 0; t < i.size(); t += 3) sum += glm::dot(v[i[t]], glm::cross(v[i[t + 1]], v[i[t + 2]]));
    return static_cast<float>(sum / 6.0);
}

// A closed, consistently wound surface uses each edge once in each direction. Vertices that share
// a position (seams, hard edges) are welded first.
void expectClosedAndConsistent(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    auto idOf = [&](const glm::vec3& p) {
        // Rounding to steps of 1e-4 gives corners that differ by float noise the same key.
        // Integers also make 0 and -0 equal.
        const auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // Inserting leaves a known key alone and returns its old entry, so a position keeps the
        // number it got when first seen: 0, 1, 2 and so on.
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    const auto& i = m.triangles();
    for (std::size_t t = 0; t < i.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            // The remainder closes the triangle: its edges run 0 to 1, 1 to 2 and 2 back to 0.
            const int a = idOf(m.vertices()[i[t + k]]), b = idOf(m.vertices()[i[t + (k + 1) % 3]]);
            // Two corners welded to one number mean a collapsed triangle, such as an extra one at
            // the pole of a sphere, and its edges could not be paired.
            ASSERT_NE(a, b) << "degenerate triangle " << t / 3;
            ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice in one direction";
        // Uses find because the square brackets would add a zero entry to the map while the loop
        // is walking it.
        auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end() && back->second == 1) << "edge " << edge.first << "-" << edge.second << " has no opposite";
    }
}

// The order of checks matters: sizes and index ranges are asserted first, because the loops below
// use the indices to reach into the vertices and normals.
void expectWellFormed(const Mesh& m) {
    ASSERT_GT(m.vertexCount(), 0u);
    ASSERT_EQ(m.triangles().size() % 3, 0u);
    for (std::uint32_t index : m.triangles()) ASSERT_LT(index, m.vertexCount());
    ASSERT_EQ(m.normals().size(), m.vertexCount());
    ASSERT_EQ(m.uv().size(), m.vertexCount());
    for (const glm::vec3& n : m.normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Stored normals lean the same way as the faces they belong to.
    for (std::size_t t = 0; t < m.triangles().size(); t += 3) {
        const glm::vec3 face = faceNormal(m, t);
        // An empty triangle has no direction to compare with, and its zero vector would fail the
        // strict test below.
        if (glm::length(face) < 1e-9f) continue;
        // Above 0 means less than 90 degrees apart, which leaves room for smoothed normals that
        // differ from their flat face.
        for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(m.normals()[m.triangles()[t + k]], face), 0.0f) << "triangle " << t / 3;
    }
}

void expectBounds(const Mesh& m, const glm::vec3& lo, const glm::vec3& hi) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(m.bounds().min()[a], lo[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(m.bounds().max()[a], hi[a], 1e-4f) << "axis " << a;
    }
}

// One row of the table below: a factory for the mesh and the volume and box it must have. The
// volume is that of the ideal solid, so the tolerance has to cover what a polygon mesh cuts off a
// round one.
struct ClosedShape {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    float volume;
    float volumeTolerance;  // relative; curved shapes are polygons
    glm::vec3 lo, hi;
};

TEST(MeshShapes, ClosedShapesAreWatertightOutwardAndSized) {
    const float pi = Mathf::PI;
    const std::vector<glm::vec2> lShape = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};  // concave, area 6
    // The same outline walked the other way round. The extrusion must still face outwards, or its
    // volume would come out as -3 instead of 3.
    const std::vector<glm::vec2> lShapeClockwise(lShape.rbegin(), lShape.rend());
    // The capsule height includes both caps: 3 with radius 0.5 leaves a shaft of 2. A height of
    // 0.5 is less than the two caps need, so the result is a sphere 1 high. For extrusions, the
    // second outline coordinate becomes z and the height runs along y, so the L of area 6 at
    // height 2 holds 12.
    const ClosedShape shapes[] = {
        {"box", [] { return MeshShapes::box({2, 3, 4}); }, 24.0f, 1e-5f, {-1, -1.5f, -2}, {1, 1.5f, 2}},
        {"sphere", [] { return MeshShapes::sphere(2.0f, 48, 32); }, 4.0f / 3.0f * pi * 8.0f, 0.02f, {-2, -2, -2}, {2, 2, 2}},
        {"cylinder", [] { return MeshShapes::cylinder(1.0f, 3.0f, 64); }, pi * 3.0f, 0.01f, {-1, -1.5f, -1}, {1, 1.5f, 1}},
        {"capsule", [] { return MeshShapes::capsule(0.5f, 3.0f, 48, 12); }, pi * 0.25f * 2.0f + 4.0f / 3.0f * pi * 0.125f, 0.02f,
         {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"capsule without a shaft", [] { return MeshShapes::capsule(0.5f, 0.5f, 48, 12); }, 4.0f / 3.0f * pi * 0.125f, 0.02f,
         {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"concave extrusion", [=] { return MeshShapes::extrudedPolygon(lShape, 2.0f); }, 12.0f, 1e-5f, {0, 0, 0}, {4, 2, 3}},
        {"clockwise extrusion", [=] { return MeshShapes::extrudedPolygon(lShapeClockwise, 0.5f); }, 3.0f, 1e-5f, {0, 0, 0}, {4, 0.5f, 3}},
    };
    for (const ClosedShape& s : shapes) {
        SCOPED_TRACE(s.name);
        const std::shared_ptr<Mesh> m = s.make();
        expectWellFormed(*m);
        expectClosedAndConsistent(*m);
        // The tolerance is a fraction of the volume: the box of 24 may be off by 0.00024.
        EXPECT_NEAR(signedVolume(*m), s.volume, s.volume * s.volumeTolerance);
        expectBounds(*m, s.lo, s.hi);
    }
}

TEST(MeshShapes, ConvexShapesFaceAwayFromTheirCentre) {
    const std::shared_ptr<Mesh> shapes[] = {MeshShapes::box(), MeshShapes::sphere(), MeshShapes::cylinder(), MeshShapes::capsule()};
    for (const auto& m : shapes) {
        SCOPED_TRACE(m->name());
        for (std::size_t t = 0; t < m->triangles().size(); t += 3) {
            const auto& v = m->vertices();
            const auto& i = m->triangles();
            // These shapes are centred on the origin, so the centroid of a face doubles as the
            // direction from the centre to it. For a convex solid the outward normal must agree
            // with that direction.
            const glm::vec3 centroid = (v[i[t]] + v[i[t + 1]] + v[i[t + 2]]) / 3.0f;
            EXPECT_GT(glm::dot(faceNormal(*m, t), centroid), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshShapes, FlatShapesFaceTheirSide) {
    struct Flat {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 facing;
        float area;
    };
    // Expected areas follow from the arguments: the grid has 5 by 3 cells of side 0.5, so 2.5
    // times 1.5 is 3.75, and the ring covers pi times (4 - 1).
    const Flat shapes[] = {
        {"plane", MeshShapes::plane(10, 6, 4), {0, 1, 0}, 60.0f},
        {"quad", MeshShapes::quad({2, 3}), {0, 0, -1}, 6.0f},
        {"grid", MeshShapes::grid(5, 3, 0.5f), {0, 1, 0}, 3.75f},
        {"ring", MeshShapes::ring(1.0f, 2.0f, 256), {0, 1, 0}, Mathf::PI * 3.0f},
    };
    for (const Flat& s : shapes) {
        SCOPED_TRACE(s.name);
        expectWellFormed(*s.mesh);
        float area = 0.0f;
        for (std::size_t t = 0; t < s.mesh->triangles().size(); t += 3) {
            const glm::vec3 n = faceNormal(*s.mesh, t);
            // An empty triangle fails here as well, since normalising a zero vector gives no valid
            // number.
            EXPECT_NEAR(glm::dot(glm::normalize(n), s.facing), 1.0f, 1e-5f) << "triangle " << t / 3;
            area += glm::length(n) * 0.5f;
        }
        // The ring is a polygon that falls slightly short of the true circle area; 256 segments
        // keep the gap well below this tenth of a percent.
        EXPECT_NEAR(area, s.area, s.area * 1e-3f);
    }
    // A plane is centred on the origin, whereas a grid starts there and extends along +x and +z.
    expectBounds(*MeshShapes::plane(10, 6, 4), {-5, 0, -3}, {5, 0, 3});
    expectBounds(*MeshShapes::grid(5, 3, 0.5f), {0, 0, 0}, {2.5f, 0, 1.5f});
}

TEST(MeshShapes, GridHeightsShapeTheSurfaceAndItsNormals) {
    // A ramp rising one unit per unit along x: its normals lean back against the slope.
    const auto m = MeshShapes::grid(4, 2, 1.0f, [](int column, int) { return static_cast<float>(column); });
    expectWellFormed(*m);
    expectBounds(*m, {0, 0, 0}, {4, 4, 2});
    // The surface is y = x, whose upward normal is (-1, 1, 0) scaled to length 1. Vertices on the
    // border must match it too, although they have neighbours on fewer sides.
    const glm::vec3 expected = glm::normalize(glm::vec3(-1, 1, 0));
    for (const glm::vec3& n : m->normals()) {
        EXPECT_NEAR(n.x, expected.x, 1e-5f);
        EXPECT_NEAR(n.y, expected.y, 1e-5f);
        EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    }
}

TEST(MeshShapes, BandIsTheRimOfASlabWithoutWhatStandsOnIt) {
    // A 4 x 4 square around a 2 x 2 one, except the bottom side, where the rim has no width.
    const std::vector<glm::vec2> outer = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // Points are paired by position with the outer outline. The first two coincide with their
    // partners, which is what gives the bottom side a rim of zero width.
    const std::vector<glm::vec2> inner = {{0, 0}, {4, 0}, {3, 3}, {1, 3}};
    const std::shared_ptr<Mesh> m = MeshShapes::extrudedBand(outer, inner, 0.5f);
    expectWellFormed(*m);
    expectBounds(*m, {0, 0, 0}, {4, 0.5f, 4});
    float top = 0.0f, wall = 0.0f;
    for (std::size_t t = 0; t < m->triangles().size(); t += 3) {
        const auto& v = m->vertices();
        const auto& i = m->triangles();
        const glm::vec3 across = glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
        const float area = glm::length(across) * 0.5f;
        // The zero-width side would give triangles without area on the top, so the band must leave
        // them out.
        EXPECT_GT(area, 1e-6f) << "triangle " << t / 3 << " is empty";
        const glm::vec3 n = glm::normalize(faceNormal(*m, t));
        if (n.y > 0.99f) top += area;
        else {
            EXPECT_NEAR(n.y, 0.0f, 1e-5f) << "only the top and the walls, never a bottom";
            const glm::vec3 centroid = (v[i[t]] + v[i[t + 1]] + v[i[t + 2]]) / 3.0f;
            // Compares with the centre of the square at the height of the wall. A wall around the
            // inner hole would face the centre and fail here.
            EXPECT_GT(glm::dot(n, centroid - glm::vec3(2, centroid.y, 2)), 0.0f) << "walls face out";
            wall += area;
        }
    }
    // The trapezoid has parallel sides 4 and 2 and height 3, so it covers 9 of the 16 and leaves
    // 7.
    EXPECT_NEAR(top, 16.0f - 0.5f * (4.0f + 2.0f) * 3.0f, 1e-4f);  // the square less the inner trapezoid
    // Four sides of length 4 at height 0.5 make 8; the side without a rim still has its outer
    // wall.
    EXPECT_NEAR(wall, 4.0f * 4.0f * 0.5f, 1e-4f);                     // the outer walls only
}

TEST(MeshShapes, BadArgumentsThrow) {
    // Each message starts with the function that rejects the input, so outline errors name
    // triangulate even when they are reached through an extrusion. In the crossing outline the
    // fifth point matters: the first four alone have a signed area of 0 and would look like the
    // case above it.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"[MeshShapes::triangulate] An outline needs at least 3 points", [] { MeshShapes::extrudedPolygon({{0, 0}, {1, 0}}, 1.0f); }},
        {"[MeshShapes::triangulate] The outline encloses no area", [] { MeshShapes::extrudedPolygon({{0, 0}, {1, 0}, {2, 0}}, 1.0f); }},
        {"[MeshShapes::triangulate] The outline crosses itself", [] { MeshShapes::extrudedPolygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}, 1.0f); }},
        {"[MeshShapes::extrudedPolygon] The height must be above 0", [] { MeshShapes::extrudedPolygon({{0, 0}, {1, 0}, {0, 1}}, 0.0f); }},
        {"[MeshShapes::sphere] Needs at least 3 segments", [] { MeshShapes::sphere(1.0f, 2); }},
        {"[MeshShapes::extrudedBand] The outline needs at least 3 points and the inner outline as many, got 3 and 2",
         [] { MeshShapes::extrudedBand({{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}}, 1.0f); }},
        {"[MeshShapes::ring] The inner radius must lie in [0, outer radius)", [] { MeshShapes::ring(2.0f, 1.0f); }},
        {"[MeshShapes::cylinder] The radius must be above 0", [] { MeshShapes::cylinder(0.0f); }},
    };
    for (const auto& [message, call] : cases) {
        SCOPED_TRACE(message);
        EXPECT_THAT(call, testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith(message)));
    }
}

TEST(MeshShapes, TriangulationCoversTheOutlineOnce) {
    // A star: five reflex corners. The triangles' areas add up to the polygon's area.
    std::vector<glm::vec2> star;
    for (int k = 0; k < 10; ++k) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(k) / 10.0f;
        // Even points lie at radius 2.5 and odd ones at 1, which makes the five inner corners
        // reflex.
        const float r = k % 2 ? 1.0f : 2.5f;
        star.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    const std::vector<std::uint32_t> tris = MeshShapes::triangulate(star);
    // A simple polygon of n points splits into n - 2 triangles: 10 points give 8 triangles and 24
    // indices.
    ASSERT_EQ(tris.size(), (star.size() - 2) * 3);
    float area = 0.0f, polygon = 0.0f;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        const glm::vec2 a = star[tris[t]], b = star[tris[t + 1]], c = star[tris[t + 2]];
        // Twice the signed area, positive for counter-clockwise corners. Checking the sign also
        // stops a flipped triangle from cancelling an overlap in the sum.
        const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(twice, 0.0f) << "triangle " << t / 3 << " is not counter-clockwise";
        area += twice * 0.5f;
    }
    for (std::size_t i = 0; i < star.size(); ++i) {
        const glm::vec2 a = star[i], b = star[(i + 1) % star.size()];
        // The shoelace formula gives the area from the outline alone, independently of the
        // triangles. The remainder above joins the last point to the first.
        polygon += (a.x * b.y - b.x * a.y) * 0.5f;
    }
    EXPECT_NEAR(area, polygon, 1e-4f);
}

TEST(Mesh, SettersCheckSizesAndIndices) {
    auto m = Mesh::create("tri");
    m->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // The three vertices have to be in place first, since each check compares with them: 4 indices
    // do not make whole triangles, and index 3 is one past the last vertex.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"[Mesh::setTriangles] 4 indices given to \"tri\"", [&] { m->setTriangles({0, 1, 2, 0}); }},
        {"[Mesh::setTriangles] Index 3 is out of range", [&] { m->setTriangles({0, 1, 3}); }},
        {"[Mesh::setUv] Got 2 texture coordinates for 3 vertices", [&] { m->setUv({{0, 0}, {1, 1}}); }},
        {"[Mesh::setColors] Got 1 colours for 3 vertices", [&] { m->setColors({Color::red()}); }},
    };
    for (const auto& [message, call] : cases) {
        SCOPED_TRACE(message);
        EXPECT_THAT(call, testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith(message)));
    }
    // Index 2 is now in use, so cutting the list to two vertices would leave the triangle pointing
    // past the end. That is why the next call must be refused.
    m->setTriangles({0, 1, 2});
    EXPECT_THAT([&] { m->setVertices({{0, 0, 0}, {1, 1, 1}}); },
                testing::ThrowsMessage<std::invalid_argument>(HasSubstr("call clear() first")));
    // The refused call must leave the old vertices in place.
    EXPECT_EQ(m->vertexCount(), 3u);
    m->clear();
    m->setVertices({{0, 0, 0}, {1, 1, 1}});
    // Clearing removes the triangles along with the vertices, which is why the shorter list is
    // accepted this time.
    EXPECT_EQ(m->triangleCount(), 0u);
}

TEST(Mesh, RecalculatedNormalsAndBoundsFollowTheVertices) {
    auto m = Mesh::create();
    // One triangle facing -z (clockwise on screen for a viewer at -z looking along +z).
    m->setVertices({{0, 0, 5}, {0, 1, 5}, {1, 0, 5}});
    // The edges from corner 0 are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1).
    m->setTriangles({0, 1, 2});
    m->recalculateNormals();
    for (const glm::vec3& n : m->normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    // No separate call asks for the bounds, so the mesh must have kept them up to date itself.
    expectBounds(*m, {0, 0, 5}, {1, 1, 5});

    // Shared corners get the mean of their faces: every corner of an octahedron points along its axis.
    auto octahedron = Mesh::create();
    const std::vector<glm::vec3> tips = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    octahedron->setVertices(tips);
    std::vector<std::uint32_t> tris;
    // One tip from each axis makes a face, and the two choices per axis give all eight faces.
    for (std::uint32_t x : {0u, 1u})
        for (std::uint32_t y : {2u, 3u})
            for (std::uint32_t z : {4u, 5u}) {
                // The sum of the three tips points from the centre through the middle of the face,
                // which serves as the outward direction.
                const glm::vec3 outward = tips[x] + tips[y] + tips[z];
                const bool outwards = glm::dot(glm::cross(tips[y] - tips[x], tips[z] - tips[x]), outward) > 0.0f;
                // Swapping the last two corners reverses the winding. Tips 0, 2, 4 already face
                // out and stay in order, while 1, 2, 4 face inwards and become 1, 4, 2.
                tris.insert(tris.end(), {x, outwards ? y : z, outwards ? z : y});
            }
    octahedron->setTriangles(tris);
    octahedron->recalculateNormals();
    for (std::size_t k = 0; k < tips.size(); ++k) {
        // Four faces meet at each tip. Around (1, 0, 0) their normals lean to (1, ±1, ±1), so the
        // sideways parts cancel and the axis remains.
        EXPECT_NEAR(glm::dot(octahedron->normals()[k], tips[k]), 1.0f, 1e-5f) << "tip " << k;
    }
}

class MeshRendererTest : public testing_support::WorldTest {};

TEST_F(MeshRendererTest, BoundsFollowTheObjectsPlacement) {
    GameObject& go = GameObject::create("land");
    go.addComponent<MeshFilter>(MeshShapes::box({2, 2, 2}));
    MeshRenderer& renderer = go.addComponent<MeshRenderer>();
    go.transform().setPosition({10, 0, 0});
    go.transform().setLocalScale({3, 1, 1});
    go.transform().setEulerAngles({0, 90, 0});  // the long side now runs along z
    const Bounds b = renderer.bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    // The box reaches 1 each way and scaling makes that (3, 1, 1). The turn comes after the scale
    // and swaps x and z, giving (1, 1, 3).
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-4f);

    GameObject& bare = GameObject::create("bare");
    bare.transform().setPosition({1, 2, 3});
    // Without a mesh there is nothing to enclose, so the bounds fall back to the position of the
    // object.
    EXPECT_EQ(bare.addComponent<MeshRenderer>().bounds().center, glm::vec3(1, 2, 3));
    EXPECT_EQ(bare.getComponent<MeshRenderer>()->mesh(), nullptr);
}

TEST(MeshShapes, BuildMakesEveryShapeByName) {
    struct Case {
        MeshShape shape;
        glm::vec3 size;
    };
    // Sets just the name and leaves the other settings at their defaults, so the quad, sphere and
    // capsule rows also pin down the default sizes.
    auto named = [](const char* name) {
        MeshShape s;
        s.shape = name;
        return s;
    };
    MeshShape box = named("box");
    box.size = {2, 3, 4};
    MeshShape plane = named("plane");
    plane.size = {6, 0, 8};
    MeshShape cylinder = named("cylinder");
    cylinder.height = 1.0f;
    MeshShape ring = named("ring");
    ring.radius = 2.0f;
    MeshShape extrusion = named("extrudedPolygon");
    extrusion.outline = {{0, 0}, {3, 0}, {0, 2}};
    extrusion.height = 0.5f;
    MeshShape grid = named("grid");
    grid.columns = 4;
    grid.rows = 2;
    grid.cellSize = 0.5f;
    // The ring radius is the outer one, so 2 gives a width of 4. The grid spans 4 by 2 cells of
    // 0.5, which is 2 by 1.
    const Case cases[] = {
        {box, {2, 3, 4}},          {plane, {6, 0, 8}},          {named("quad"), {1, 1, 0}},
        {named("sphere"), {1, 1, 1}}, {cylinder, {1, 1, 1}},     {named("capsule"), {1, 2, 1}},
        {ring, {4, 0, 4}},         {extrusion, {3, 0.5f, 2}}, {grid, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.shape);
        const auto mesh = MeshShapes::build(c.shape);
        expectWellFormed(*mesh);
        // The tolerance is looser than elsewhere because round shapes are polygons and may not
        // reach their full radius on each axis.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(mesh->bounds().size()[a], c.size[a], 2e-3f) << "axis " << a;
    }
    // Shape names are matched with their case, so a capital letter makes the name unknown.
    EXPECT_THAT([&] { MeshShapes::build(named("Cylinder")); },
                testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith("[MeshShapes::build] Unknown shape \"Cylinder\"; use box,")));
    // The table holds its own copy, so the local can be reused. The bad radius passes through
    // build and is refused by the cylinder function.
    cylinder.radius = -1.0f;
    EXPECT_THAT([&] { MeshShapes::build(cylinder); },
                testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith("[MeshShapes::cylinder] The radius must be above 0")));
}

TEST_F(MeshRendererTest, MeshFilterHoldsAMeshOrBuildsItsShape) {
    MeshShape cylinder;
    cylinder.shape = "cylinder";
    cylinder.height = 1.0f;
    MeshFilter& filter = GameObject::create("group").addComponent<MeshFilter>(cylinder);
    const auto built = filter.mesh();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(filter.mesh(), built);  // built once
    EXPECT_NEAR(built->bounds().size().y, 1.0f, 1e-5f);

    // Settings written straight into the field (as content and saved texts do) are picked up.
    content::JsonSerializer::applyJsonText(filter, R"({"_shape": {"height": 3}})");
    // The text gives a height and no shape name, so the filter has to keep its cylinder and see
    // that the mesh built for height 1 no longer fits its settings.
    EXPECT_NEAR(filter.mesh()->bounds().size().y, 3.0f, 1e-5f);

    MeshShape bad = cylinder;
    bad.shape = "cone";
    // The unknown name is refused by the setter itself, not later when the mesh is first asked
    // for.
    EXPECT_THAT([&] { filter.setShape(bad); }, testing::ThrowsMessage<std::invalid_argument>(HasSubstr("[MeshShapes::build]")));
    EXPECT_EQ(filter.shape().shape, "cylinder");  // a failed set changes nothing

    auto asset = MeshShapes::box();
    filter.setMesh(asset);
    EXPECT_EQ(filter.mesh(), asset);
    // A mesh set directly replaces the shape settings. If they stayed, the filter would have two
    // sources for its mesh.
    EXPECT_TRUE(filter.shape().shape.empty());
    filter.setMesh(nullptr);
    // With the shape already cleared, a null mesh leaves nothing to build from.
    EXPECT_EQ(filter.mesh(), nullptr);
}

}  // namespace

namespace {

TEST(MeshShapes, EqualShapeSettingsShareOneMeshWhileItIsHeld) {
    World world;
    MeshShape capsule;
    capsule.shape = "capsule";
    capsule.radius = 0.22f;
    capsule.height = 0.9f;
    MeshShape wider = capsule;
    // One differing setting is enough to need a mesh of its own.
    wider.radius = 0.3f;

    MeshFilter first(capsule);
    MeshFilter second(capsule);
    MeshFilter other(wider);
    // Compares pointers, not contents: both filters must hold the very same mesh object.
    EXPECT_EQ(first.mesh(), second.mesh());
    EXPECT_NE(first.mesh(), other.mesh());

    // Once nobody holds it, the next filter builds a fresh one rather than finding a stale entry.
    std::weak_ptr<Mesh> gone;
    {
        MeshShape ring;
        ring.shape = "ring";
        ring.innerRadius = 0.4f;
        MeshFilter only(ring);
        // A weak pointer does not keep the mesh alive, so once the filter goes at the end of this
        // block it expires, unless the lookup of shared meshes held on to it.
        gone = only.mesh();
    }
    EXPECT_TRUE(gone.expired());
}

}  // namespace
