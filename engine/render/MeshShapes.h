#pragma once
// Procedural meshes. All face outwards (see Mesh.h for the winding), have normals, texture
// coordinates and bounds, and sit centred on the origin unless said otherwise. Curved shapes
// take a segment count around their axis (at least 3) and are built around the y axis.
#include "engine/render/Mesh.h"

#include <boost/describe/class.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A procedural shape named by data (content: "_shape": {"shape": "cylinder", "radius": 0.5, "height": 1}).
// Each shape reads the parameters its function below takes; the others are ignored.
struct MeshShape {
    // "box", "plane", "quad", "sphere", "cylinder", "capsule", "ring", "extrudedPolygon", "extrudedBand", "grid";
    // empty for none.
    std::string shape;
    glm::vec3 size{1.0f};            // box; quad: x, y; plane: x (width), z (depth)
    float radius = 0.5f;             // sphere, cylinder, capsule; ring: the outer radius
    float innerRadius = 0.25f;       // ring
    float height = 2.0f;             // cylinder, capsule (caps included), extrudedPolygon, extrudedBand
    int segments = 0;                // around the axis, or plane cells per side; 0: the shape's default
    int rings = 0;                   // sphere rings, capsule rings per cap; 0: the shape's default
    std::vector<glm::vec2> outline;  // extrudedPolygon, extrudedBand: (x, z) points around the shape
    std::vector<glm::vec2> inner;    // extrudedBand: the inner edge, point for point
    int columns = 1;                 // grid
    int rows = 1;                    // grid
    float cellSize = 1.0f;           // grid
    bool operator==(const MeshShape&) const = default;
};
BOOST_DESCRIBE_STRUCT(MeshShape, (), (shape, size, radius, innerRadius, height, segments, rings, outline, inner, columns, rows, cellSize))

}  // namespace engine

namespace engine::MeshShapes {

// The mesh a MeshShape names; throws "[MeshShapes::build] ..." for an unknown or empty shape name,
// and the shape function's own error for bad parameters.
std::shared_ptr<Mesh> build(const MeshShape& shape);
// The same, but one mesh for all equal settings while anyone holds it: a thousand characters share one
// capsule. Such a mesh is read-only by agreement; copy it to change it.
std::shared_ptr<Mesh> shared(const MeshShape& shape);

std::shared_ptr<Mesh> box(const glm::vec3& size = glm::vec3(1.0f));
// Width along x, depth along z, facing +y; `segments` cells along each side.
std::shared_ptr<Mesh> plane(float width = 10.0f, float depth = 10.0f, int segments = 10);
// A 1 x 1 square in the xy plane facing -z: towards a camera that looks along +z.
std::shared_ptr<Mesh> quad(const glm::vec2& size = glm::vec2(1.0f));
std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// `height` is the whole length, caps included; a height below 2 * radius gives a sphere.
std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int ringsPerCap = 8);
// A flat ring lying in the xz plane facing +y, between two radii (a cooldown ring's face).
std::shared_ptr<Mesh> ring(float innerRadius, float outerRadius, int segments = 48);
// A 2D outline (x, z, in order around the shape, either direction, simple but possibly concave)
// raised from y = 0 to y = height, with both caps. Land pieces are made this way.
// Throws for fewer than 3 points, a degenerate outline or height <= 0.
std::shared_ptr<Mesh> extrudedPolygon(const std::vector<glm::vec2>& outline, float height);
// The rim of such a slab around something that stands on it: the outer walls and the top between
// `outline` and `inner`, point i of one across from point i of the other (as many points; where a
// point and its partner are the same, the rim there has no width). No inner walls and no bottom:
// they would lie inside what stands on it. A sand rim under a land is made this way.
std::shared_ptr<Mesh> extrudedBand(const std::vector<glm::vec2>& outline, const std::vector<glm::vec2>& inner, float height);
// columns x rows cells of cellSize from the origin towards +x and +z, facing +y; the optional
// height gives each grid point's y (column 0..columns, row 0..rows), and normals follow it.
std::shared_ptr<Mesh> grid(int columns, int rows, float cellSize,
                           const std::function<float(int column, int row)>& height = {});

// Ear clipping of a simple polygon: index triples into `outline`, each triangle counter-clockwise
// in the (x, y) plane of the points. Throws when the outline cannot be triangulated.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline);

}  // namespace engine::MeshShapes
