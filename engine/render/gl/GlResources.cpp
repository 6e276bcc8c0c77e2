/*
 * Turns meshes, images and per-frame geometry into OpenGL buffers, vertex arrays and textures.
 * Both caches work alike: an entry is found by the asset's address, its weak reference tells
 * whether that address still means the same asset, and a differing revision triggers the upload.
 * Static meshes and streamed geometry share one vertex layout, and mesh vertex arrays also read
 * from one instance buffer owned by the mesh cache. A GL context must be current from construction
 * to destruction, since constructors create GL names and destructors delete them.
 */
#include "engine/render/gl/GlResources.h"

#include "engine/core/Assert.h"
#include "engine/render/Mesh.h"
#include "engine/image/MipLevels.h"
#include "engine/image/Texture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

#include <algorithm>
#include <cstddef>

namespace engine::gl {

namespace {

// Records the vertex format in the bound vertex array. Each pointer call also captures the buffer
// bound to GL_ARRAY_BUFFER at that moment, so the caller binds both first.
void describeLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(SLOT_POSITION);
    glVertexAttribPointer(SLOT_POSITION, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(SLOT_NORMAL);
    glVertexAttribPointer(SLOT_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(SLOT_UV);
    glVertexAttribPointer(SLOT_UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(SLOT_COLOR);
    glVertexAttribPointer(SLOT_COLOR, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// The per-copy attributes, read once per instance from the shared instance buffer.
void describeInstanceLayout(unsigned instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // A matrix attribute takes one slot per column, so the model matrix fills four consecutive
    // slots. Column 2, for example, starts 2 * 16 = 32 bytes into the matrix.
    for (unsigned column = 0; column < 4; ++column) {
        const unsigned slot = SLOT_INSTANCE_MODEL + column;
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, model) + column * sizeof(glm::vec4)));
        // A divisor of 1 advances the attribute once per instance; the default of 0 would step it
        // per vertex.
        glVertexAttribDivisor(slot, 1);
    }
    for (unsigned column = 0; column < 3; ++column) {
        const unsigned slot = SLOT_INSTANCE_NORMAL + column;
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, normalMatrix) + column * sizeof(glm::vec3)));
        glVertexAttribDivisor(slot, 1);
    }
}

// Interleaves the mesh's separate lists into one vertex buffer and records the layout. A list that
// is empty leaves the Vertex defaults in place: normal up, uv zero, colour white.
void upload(GlMesh& gpu, const Mesh& mesh, unsigned instanceBuffer) {
    // Mesh keeps every per-vertex list empty or one per vertex; the loop below reads them by vertex.
    auto fits = [&](std::size_t n) { return n == 0 || n == mesh.vertexCount(); };
    BL_ASSERT(fits(mesh.normals().size()) && fits(mesh.uv().size()) && fits(mesh.colors().size()),
              "a per-vertex list of the mesh is neither empty nor one per vertex");
    std::vector<Vertex> vertices(mesh.vertexCount());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh.vertices()[i];
        if (!mesh.normals().empty()) vertices[i].normal = mesh.normals()[i];
        if (!mesh.uv().empty()) vertices[i].uv = mesh.uv()[i];
        if (!mesh.colors().empty()) vertices[i].color = mesh.colors()[i].toVec4();
    }
    // Names are made on the first upload only; a changed mesh refills the same buffers.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so this has to come after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                 mesh.triangles().data(), GL_STATIC_DRAW);
    describeLayout();
    // Must follow describeLayout, because it rebinds GL_ARRAY_BUFFER to the instance buffer and
    // the vertex attributes would then read from there.
    describeInstanceLayout(instanceBuffer);
    // Unbinding keeps later element buffer binds from altering this mesh's vertex array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.triangles().size());
}

// A zero vao marks a mesh that was never uploaded. Resetting the struct restores that mark, so a
// second call does nothing.
void release(GlMesh& gpu) {
    if (!gpu.vao) return;
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ebo);
    gpu = {};
}

// Sets the parameters of whichever texture is bound to GL_TEXTURE_2D. Point filtering reads the
// base level alone; other modes blend between mip levels when minifying.
void applySampling(const Texture& texture) {
    const GLint filter = texture.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter == GL_LINEAR ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

GlMeshCache::GlMeshCache() { glGenBuffers(1, &_instances); }

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : _entries) release(entry.gpu);
    glDeleteBuffers(1, &_instances);
}

// Replaces the contents but keeps the buffer name, so the vertex arrays that recorded it see the
// new instances without being described again.
void GlMeshCache::uploadInstances(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    // A fresh store each time: the driver need not wait for the draw that reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The returned pointer stays valid while other meshes are added, as unordered_map does not move
// its elements, but not past the prune() that erases the entry.
const GlMesh* GlMeshCache::get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty()) return nullptr;
    Entry& entry = _entries[mesh.get()];
    // Same address, other mesh: the old one died and this one took its place.
    if (entry.asset.lock() != mesh) {
        entry.asset = mesh;
        // Zero stands for nothing uploaded yet and forces the upload below, which relies on live
        // meshes having a nonzero revision. The GL names of the old mesh are reused.
        entry.revision = 0;
    }
    if (entry.revision != mesh->revision()) {
        upload(entry.gpu, *mesh, _instances);
        entry.revision = mesh->revision();
    }
    return &entry.gpu;
}

// Deletes the GL objects before erasing the entry, which holds their only names. erase() returns
// the next iterator, so the loop advances by itself only when it keeps an entry.
void GlMeshCache::prune() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.asset.expired()) {
            release(it->second.gpu);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

GlTextureCache::GlTextureCache() {
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [key, entry] : _entries) glDeleteTextures(1, &entry.name);
    glDeleteTextures(1, &_white);
}

// Leaves a real texture bound on the active texture unit, replacing what was there. For null it
// returns the white texture's name without binding it.
unsigned GlTextureCache::get(const std::shared_ptr<Texture>& texture) {
    if (!texture) return _white;
    Entry& entry = _entries[texture.get()];
    if (entry.asset.lock() != texture) {
        entry.asset = texture;
        entry.revision = 0;
    }
    if (!entry.name) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    if (entry.revision != texture->revision()) {
        // Rows are stored bottom first, which is what GL expects.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->rawData().data());
        // The chain is made here rather than by glGenerateMipmap: on llvmpipe that blits with shaders
        // compiled on first use, a sixth of the first frame.
        int level = 0;
        for (const MipLevel& below : mipLevelsBelow(texture->rawData().data(), texture->width(), texture->height()))
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, below.width, below.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.rgba.data());
        // Limits sampling to the levels just uploaded: with three levels below the base, GL reads
        // 0 to 3. It also shuts out leftover higher levels when a re-upload has a shorter chain.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        entry.revision = texture->revision();
    }
    // Runs on every call, not just after an upload, so a filter or wrap change takes effect
    // without a new revision.
    applySampling(*texture);
    return entry.name;
}

void GlTextureCache::prune() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.asset.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

// The layout is recorded once here; draw() replaces the buffers' storage but not their names, so
// it stays valid.
GlStreamBuffer::GlStreamBuffer() {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    describeLayout();
    glBindVertexArray(0);
}

GlStreamBuffer::~GlStreamBuffer() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ebo);
}

// Uploads and draws in one call, with whatever program, textures and state the caller has set.
// Four vertices with indices 0, 1, 2, 0, 2, 3 pass the check; an index of 4 would fail it.
void GlStreamBuffer::draw(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
    if (indices.empty()) return;
    // The geometry is built each frame by our own code; GL would draw from whatever lies past the buffer.
    BL_ASSERT(indices.size() % 3 == 0 && std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertices.size(); }),
              "streamed triangles name vertices that were not streamed");
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Orphaning the old storage lets the driver keep drawing from it while we fill the new one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    // With an element buffer bound, the last argument is a byte offset into it, so null means
    // start at the first index.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace engine::gl
