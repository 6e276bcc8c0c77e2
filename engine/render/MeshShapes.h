#pragma once
// Procedural meshes. All face outwards (see Mesh.h for the winding), have normals, texture
// coordinates and bounds, and sit centred on the origin unless said otherwise. Curved shapes
// take a segment count around their axis (at least 3) and are built around the y axis.
#include "engine/render/Mesh.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine::MeshShapes {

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
// columns x rows cells of cellSize from the origin towards +x and +z, facing +y; the optional
// height gives each grid point's y (column 0..columns, row 0..rows), and normals follow it.
std::shared_ptr<Mesh> grid(int columns, int rows, float cellSize,
                           const std::function<float(int column, int row)>& height = {});

// Ear clipping of a simple polygon: index triples into `outline`, each triangle counter-clockwise
// in the (x, y) plane of the points. Throws when the outline cannot be triangulated.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline);

}  // namespace engine::MeshShapes
