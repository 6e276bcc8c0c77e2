/*
 * Keeps the lists of a triangle mesh in agreement by refusing whatever would break it. Positions
 * go in first, because the per-vertex setters and setTriangles check against the vertex count
 * already stored, while setVertices checks the other way, against the lists still present. The
 * checks come before the move, so a setter that throws leaves the mesh and its revision as they
 * were. Normals and bounds are both derived from the positions, but only the bounds follow new
 * positions by themselves.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Assert.h"

#include <glm/geometric.hpp>

#include <stdexcept>
#include <string>

namespace engine {

std::shared_ptr<Mesh> Mesh::create(std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->setName(std::move(name));
    return mesh;
}

void Mesh::checkPerVertex(std::size_t size, const char* method, const char* what) const {
    // Zero passes whatever the vertex count, so an empty list removes that attribute.
    if (size != 0 && size != _vertices.size())
        throw std::invalid_argument(std::string("[Mesh::") + method + "] Got " + std::to_string(size) + " " + what + " for " +
                                    std::to_string(_vertices.size()) + " vertices in \"" + name() +
                                    "\"; pass one per vertex, or none.");
}

void Mesh::setVertices(std::vector<glm::vec3> vertices) {
    auto fits = [&](std::size_t n) { return n == 0 || n == vertices.size(); };
    if (!fits(_uv.size()) || !fits(_normals.size()) || !fits(_colors.size()))
        throw std::invalid_argument("[Mesh::setVertices] The new vertex count " + std::to_string(vertices.size()) + " of \"" + name() +
                                    "\" does not match its uv, normal or colour lists; call clear() first.");
    // The triangles stay when the positions are replaced, so each old index must still name a
    // vertex: if the largest is 7, 8 positions pass and 7 throw.
    for (std::uint32_t index : _triangles)
        if (index >= vertices.size())
            throw std::invalid_argument("[Mesh::setVertices] A triangle of \"" + name() + "\" uses vertex " + std::to_string(index) +
                                        " but only " + std::to_string(vertices.size()) + " are given; call clear() first.");
    _vertices = std::move(vertices);
    recalculateBounds();
    ++_revision;
}

void Mesh::setUv(std::vector<glm::vec2> uv) {
    checkPerVertex(uv.size(), "setUv", "texture coordinates");
    _uv = std::move(uv);
    ++_revision;
}

void Mesh::setNormals(std::vector<glm::vec3> normals) {
    checkPerVertex(normals.size(), "setNormals", "normals");
    _normals = std::move(normals);
    ++_revision;
}

void Mesh::setColors(std::vector<Color> colors) {
    checkPerVertex(colors.size(), "setColors", "colours");
    _colors = std::move(colors);
    ++_revision;
}

void Mesh::setTriangles(std::vector<std::uint32_t> triangles) {
    // An empty list passes both checks and leaves a mesh without triangles.
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("[Mesh::setTriangles] " + std::to_string(triangles.size()) + " indices given to \"" + name() +
                                    "\"; a triangle list needs a multiple of 3.");
    for (std::uint32_t index : triangles)
        if (index >= _vertices.size())
            throw std::invalid_argument("[Mesh::setTriangles] Index " + std::to_string(index) + " is out of range for the " +
                                        std::to_string(_vertices.size()) + " vertices of \"" + name() + "\"; set the vertices first.");
    _triangles = std::move(triangles);
    ++_revision;
}

void Mesh::recalculateNormals() {
    std::vector<glm::vec3> normals(_vertices.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        const std::uint32_t a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
        // setTriangles and setVertices refuse indices past the vertices; clear() drops both.
        BL_ASSERT(a < _vertices.size() && b < _vertices.size() && c < _vertices.size(), "a triangle index past the mesh's vertices");
        // The cross product's length is twice the area: summing it weights faces by area.
        const glm::vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has length 0. Dividing by it
        // would give NaN, so it points up instead.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    _normals = std::move(normals);
    ++_revision;
}

// Leaves the revision alone; setVertices bumps it after calling this.
void Mesh::recalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starts from a real vertex, since starting at the origin would stretch the box: x values 4
    // and 6 must give 4 to 6, not 0 to 6.
    glm::vec3 lo = _vertices.front(), hi = _vertices.front();
    for (const glm::vec3& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::fromMinMax(lo, hi);
}

// Drops the lists together, so the next setVertices may take any count.
void Mesh::clear() {
    _vertices.clear();
    _uv.clear();
    _normals.clear();
    _colors.clear();
    _triangles.clear();
    _bounds = Bounds();
    ++_revision;
}

}  // namespace engine
