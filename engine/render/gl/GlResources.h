#pragma once
// GPU copies of meshes and textures, uploaded again when their revision changes and dropped once
// the asset is gone (the caches hold weak references, so they never keep an asset alive), plus a
// streamed vertex buffer for geometry rebuilt every frame (lines, particles, UI).
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::gl {

// The one vertex layout of this backend.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct GlMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
};

// What differs between the copies of a mesh drawn in one instanced call.
struct Instance {
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
};

class GlMeshCache {
public:
    GlMeshCache();
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    // Every mesh's vertex array reads its instances from one buffer; fill it before each instanced draw.
    void uploadInstances(const std::vector<Instance>& instances);
    // The mesh on the GPU, uploaded when new or changed; null for an empty mesh.
    const GlMesh* get(const std::shared_ptr<Mesh>& mesh);
    void prune();  // frees meshes whose asset is gone

private:
    struct Entry {
        std::weak_ptr<Mesh> asset;
        std::uint64_t revision = 0;
        GlMesh gpu;
    };
    std::unordered_map<const Mesh*, Entry> _entries;
    unsigned _instances = 0;
};

class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    // The GL name of the texture, uploaded when new or changed; the white texture for null.
    unsigned get(const std::shared_ptr<Texture>& texture);
    unsigned white() const { return _white; }
    void prune();

private:
    struct Entry {
        std::weak_ptr<Texture> asset;
        std::uint64_t revision = 0;
        unsigned name = 0;
        int width = 0, height = 0;
    };
    std::unordered_map<const Texture*, Entry> _entries;
    unsigned _white = 0;
};

// Vertices and indices written from the CPU each frame, drawn as triangles.
class GlStreamBuffer {
public:
    GlStreamBuffer();
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;
    void draw(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);

private:
    unsigned _vao = 0, _vbo = 0, _ebo = 0;
};

}  // namespace engine::gl
