#pragma once
// A rectangular terrain mesh from a grey-scale height image: a regular grid of tiles whose corner
// heights are the image's red channel times _amplitude. The object needs a MeshFilter; a MeshCollider
// on it is refreshed to the mesh at creation.
//
// At creation the component only takes over the filter's mesh and refreshes the collider; the grid is
// built by applyHeightmap() (or generateMesh()), when its owner chooses. Call initializeMeshOperation()
// after that to give the collider the new shape.
#include "engine/core/Component.h"
#include "engine/image/Texture.h"
#include "engine/render/Mesh.h"

#include <boost/describe/class.hpp>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class MeshFilter;
}

class TerrainGenerator : public engine::Component {
    BL_COMPONENT(TerrainGenerator)

public:
    inline static const char* const GENERATED_MESH_NAME = "RuntimeGenerated_Mesh";

    void awake() override { initializeMeshOperation(); }
    bool wantsFrameCallbacks() const override { return false; }

    // Takes an own copy of the filter's mesh, reads the image's size and gives the collider the mesh.
    // Throws when the object has no MeshFilter.
    void initializeMeshOperation();
    // Builds the grid into the mesh (made when there is none) and hands it to the filter. Throws for a
    // tile count below 1.
    void generateMesh();
    // The height of grid column x, row y: the red value of its pixel times the amplitude, 0 without an image.
    float height(int x, int y) const;
    void applyHeightmap() { generateMesh(); }
    void saveMeshAsset() {}  // meshes made at run time are not written back as assets
    bool editMode() const { return _editMode; }

    // ---- settings ----
    const std::shared_ptr<engine::Texture>& heightmap() const { return _heightmap; }
    void setHeightmap(std::shared_ptr<engine::Texture> image);
    int mapWidth() const { return _mapWidth; }
    void setMapWidth(int width) { _mapWidth = width; }
    int mapHeight() const { return _mapHeight; }
    void setMapHeight(int height) { _mapHeight = height; }
    int xTileCount() const { return _xTileCount; }
    void setXTileCount(int count) { _xTileCount = count; }
    int yTileCount() const { return _yTileCount; }
    void setYTileCount(int count) { _yTileCount = count; }
    const glm::vec2& pivotPoint() const { return _pivotPoint; }
    void setPivotPoint(const glm::vec2& pivot) { _pivotPoint = pivot; }
    float amplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }

    // ---- what the last build made ----
    const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }
    const std::vector<glm::vec3>& vertices() const { return _vertices; }
    const std::vector<glm::vec2>& uvs() const { return _uvs; }
    const std::vector<std::uint32_t>& triangles() const { return _triangles; }
    float xTileSize() const { return _xTileSize; }
    float yTileSize() const { return _yTileSize; }

private:
    engine::MeshFilter& requireFilter(const char* method) const;

    std::shared_ptr<engine::Texture> _heightmap;
    int _mapWidth = 100;
    int _mapHeight = 100;
    int _xTileCount = 10;
    int _yTileCount = 10;
    glm::vec2 _pivotPoint{0.0f, 0.0f};  // the object's origin, as fractions of width and depth
    float _amplitude = 5.0f;            // the height of a pure red pixel
    bool _editMode = false;
    bool _disableMeshOperation = true;  // kept for content written for the authoring tool; not read

    float _xTileSize = 1.0f;
    float _yTileSize = 1.0f;
    std::shared_ptr<engine::Mesh> _mesh;
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec2> _uvs;  // _UVs
    std::vector<std::uint32_t> _triangles;
    float _heightmapWidth = 0.0f;
    float _heightmapHeight = 0.0f;

    BOOST_DESCRIBE_CLASS(TerrainGenerator, (engine::Component), (), (),
                         (_heightmap, _mapWidth, _mapHeight, _xTileCount, _yTileCount, _pivotPoint, _amplitude, _editMode,
                          _disableMeshOperation))
};
