#pragma once
// Triangle mesh data: per-vertex positions, texture coordinates, normals and colours, and triangles
// as index triples. A triangle (a, b, c) faces the side that normalize(cross(b - a, c - a)) points to;
// seen from that side, on a screen with x right and y up, its corners run clockwise.
// Every per-vertex list is either empty or as long as vertices(). Setters check that and bump
// revision(), which a drawing backend compares to know when to upload again.
#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/render/Bounds.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Mesh : public Asset {
    BL_ASSET(Mesh)

public:
    static std::shared_ptr<Mesh> create(std::string name = "Mesh");

    const std::vector<glm::vec3>& vertices() const { return _vertices; }
    // Recalculates the bounds. Throws when existing triangles or per-vertex lists no longer fit;
    // call clear() first to change the vertex count of a mesh that has them.
    void setVertices(std::vector<glm::vec3> vertices);
    const std::vector<glm::vec2>& uv() const { return _uv; }
    void setUv(std::vector<glm::vec2> uv);
    const std::vector<glm::vec3>& normals() const { return _normals; }
    void setNormals(std::vector<glm::vec3> normals);
    const std::vector<Color>& colors() const { return _colors; }
    void setColors(std::vector<Color> colors);
    const std::vector<std::uint32_t>& triangles() const { return _triangles; }
    // A multiple of 3 indices, each below vertexCount(); else throws.
    void setTriangles(std::vector<std::uint32_t> triangles);

    std::size_t vertexCount() const { return _vertices.size(); }
    std::size_t triangleCount() const { return _triangles.size() / 3; }
    const Bounds& bounds() const { return _bounds; }

    // Normals from the triangles: each vertex gets the area-weighted mean of the faces that use it.
    // Vertices shared between faces therefore get smooth normals; shapes with hard edges keep
    // separate vertices per face.
    void recalculateNormals();
    void recalculateBounds();
    void clear();  // empties every list

    std::uint64_t revision() const { return _revision; }

private:
    void checkPerVertex(std::size_t size, const char* method, const char* what) const;

    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec2> _uv;
    std::vector<glm::vec3> _normals;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _triangles;
    Bounds _bounds;
    std::uint64_t _revision = 1;
};

}  // namespace engine
