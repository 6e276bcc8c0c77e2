#include "game/helpers/TerrainGenerator.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"

#include <stdexcept>
#include <string>

void TerrainGenerator::setHeightmap(std::shared_ptr<engine::Texture> image) {
    _heightmap = std::move(image);
    // height() reads the size kept here, so it follows the image at once.
    _heightmapWidth = _heightmap ? static_cast<float>(_heightmap->width()) : 0.0f;
    _heightmapHeight = _heightmap ? static_cast<float>(_heightmap->height()) : 0.0f;
}

engine::MeshFilter& TerrainGenerator::requireFilter(const char* method) const {
    auto* filter = getComponent<engine::MeshFilter>();
    if (!filter)
        throw std::logic_error(std::string("[TerrainGenerator::") + method + "] '" + gameObject().name() +
                               "' has no MeshFilter; add one to the object before the TerrainGenerator.");
    return *filter;
}

void TerrainGenerator::initializeMeshOperation() {
    engine::MeshFilter& filter = requireFilter("initializeMeshOperation");
    // An own copy, so that building the grid never writes into a mesh that other filters share.
    if (std::shared_ptr<engine::Mesh> shown = filter.mesh(); shown && shown != _mesh) {
        _mesh = std::make_shared<engine::Mesh>(*shown);
        filter.setMesh(_mesh);
    }
    if (_heightmap) {
        _heightmapWidth = static_cast<float>(_heightmap->width());
        _heightmapHeight = static_cast<float>(_heightmap->height());
    }
    // The collider copies triangles when it is given a mesh: none first, then the mesh, takes the current shape.
    if (auto* collider = getComponent<engine::MeshCollider>()) {
        collider->setSharedMesh(nullptr);
        collider->setSharedMesh(_mesh);
    }
}

float TerrainGenerator::height(int x, int y) const {
    if (!_heightmap) return 0.0f;
    // The divisor is the vertex count, so the last vertex samples one step short of the far edge.
    const int px = static_cast<int>(_heightmapWidth * static_cast<float>(x) / static_cast<float>(_xTileCount + 1));
    const int py = static_cast<int>(_heightmapHeight * static_cast<float>(y) / static_cast<float>(_yTileCount + 1));
    return _heightmap->getPixel(px, py).r * _amplitude;
}

void TerrainGenerator::generateMesh() {
    if (_xTileCount < 1 || _yTileCount < 1)
        throw std::invalid_argument("[TerrainGenerator::generateMesh] The terrain of '" + gameObject().name() + "' has " +
                                    std::to_string(_xTileCount) + " x " + std::to_string(_yTileCount) +
                                    " tiles; give at least one tile along each side.");
    engine::MeshFilter& filter = requireFilter("generateMesh");
    _xTileSize = static_cast<float>(_mapWidth) / static_cast<float>(_xTileCount);
    _yTileSize = static_cast<float>(_mapHeight) / static_cast<float>(_yTileCount);

    const int w = _xTileCount + 1;
    const int rows = _yTileCount + 1;
    _vertices.assign(static_cast<std::size_t>(w) * rows, glm::vec3(0.0f));
    _uvs.assign(_vertices.size(), glm::vec2(0.0f));
    _triangles.clear();
    _triangles.reserve(static_cast<std::size_t>(_xTileCount) * _yTileCount * 6);

    const float offsetX = _pivotPoint.x * static_cast<float>(_mapWidth);
    const float offsetZ = _pivotPoint.y * static_cast<float>(_mapHeight);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < w; ++j) {
            const std::size_t v = static_cast<std::size_t>(i) * w + j;
            _vertices[v] = {_xTileSize * j - offsetX, height(j, i), _yTileSize * i - offsetZ};
            _uvs[v] = {static_cast<float>(j) / _xTileCount, static_cast<float>(i) / _yTileCount};
        }
    // Both triangles of a tile face up (+y), so the ground is lit and collides from above.
    for (int b = 0; b < _yTileCount; ++b)
        for (int j = 0; j < _xTileCount; ++j) {
            const auto at = [w](int row, int col) { return static_cast<std::uint32_t>(row * w + col); };
            _triangles.insert(_triangles.end(), {at(b, j), at(b + 1, j), at(b, j + 1)});
            _triangles.insert(_triangles.end(), {at(b, j + 1), at(b + 1, j), at(b + 1, j + 1)});
        }

    if (!_mesh) _mesh = engine::Mesh::create(GENERATED_MESH_NAME);
    _mesh->clear();
    _mesh->setVertices(_vertices);
    _mesh->setUv(_uvs);
    _mesh->setTriangles(_triangles);
    _mesh->recalculateNormals();
    _mesh->recalculateBounds();
    filter.setMesh(_mesh);
}
