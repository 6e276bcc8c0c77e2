/*
 * Draws a frame with OpenGL: each camera's renderers into the window or a render texture, then the
 * UI over the window. For a camera, collect() turns visible renderers into sorted DrawItems,
 * groupBatches() brings opaque items that can share a call together, and drawCamera() sends them
 * through drawMeshes() or drawItem(). Below a render scale of 1 the cameras draw into a smaller
 * framebuffer, which draw() stretches over the window before the UI. Impl holds the GL caches and
 * the scratch lists that the cameras reuse in turn, so calls must not overlap.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlNoiseTexture.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "engine/render/gl/GlUiRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace engine {

using namespace gl;

namespace {

// One material slot of one renderer. The pointers are borrowed, and the list is refilled for every
// camera.
struct DrawItem {
    Renderer* renderer = nullptr;
    const GlMesh* mesh = nullptr;  // null for lines and particles, built per camera
    Material* material = nullptr;
    ProgramKind kind = ProgramKind::Lit;
    int queue = 2000;
    bool blended = false;
    bool untextured = false;  // no main texture: drawn by the variant that skips the fetch
    float distance = 0.0f;
    std::size_t batch = 0;  // within its run of opaque items, the instanced call it joins
};

// Camera axes in world space, unit length: buildLine and buildParticles use them to turn flat
// geometry towards the viewer.
struct View {
    glm::mat4 viewProj{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    bool orthographic = false;
};

// These defaults light a frame that has no directional light.
struct Lighting {
    glm::vec3 direction = glm::normalize(glm::vec3(0.3f, 0.85f, -0.4f));  // towards the light
    glm::vec3 color{1.0f};
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Color colorOr(const Material* m, std::string_view name, Color fallback) {
    return m && m->hasProperty(name) ? m->getColor(name) : fallback;
}

}  // namespace

struct GlRenderBackend::Impl {
    // The map's key is a bare address, which a later texture may reuse. The weak pointer tells the
    // two apart and lets draw() drop targets whose texture is gone.
    struct Target {
        std::weak_ptr<RenderTexture> asset;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };

    GlShaderLibrary shaders;
    GlTextureCache textures;
    GlMeshCache meshes;
    GlStreamBuffer stream;
    // Takes references to shaders and textures, so it must be declared after them: members are
    // built in this order and destroyed in reverse.
    GlUiRenderer ui{shaders, textures};
    GlNoiseTexture noise;
    std::unordered_map<const RenderTexture*, Target> targets;
    // Scratch lists, cleared rather than freed between draws so that they keep their capacity.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Instance> instances;
    Target scaled;  // the window's 3D picture below a render scale of 1
    std::vector<DrawItem> items;
    Lighting light;
    float time = 0.0f;
    int drawCalls = 0;
    float renderScale = 1.0f;
    RenderPassTimes passes;

    // The GL names are freed here, so the context must still be current when the backend goes.
    ~Impl() {
        for (auto& [key, t] : targets) release(t);
        release(scaled);
    }

    // Colour and depth at the scaled size; made again only when that size changes.
    void bindScaled(int width, int height) {
        if (scaled.fbo == 0 || scaled.width != width || scaled.height != height) {
            release(scaled);
            scaled.width = width;
            scaled.height = height;
            glGenFramebuffers(1, &scaled.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, scaled.fbo);
            glGenTextures(1, &scaled.color);
            glBindTexture(GL_TEXTURE_2D, scaled.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled.color, 0);
            glGenRenderbuffers(1, &scaled.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, scaled.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                throw std::runtime_error("[GlRenderBackend::draw] no framebuffer of " + std::to_string(width) + "x" +
                                         std::to_string(height) + " for the scaled 3D pass; draw at a render scale of 1");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, scaled.fbo);
    }

    // Zeroes the names, so a second release does nothing.
    static void release(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t.fbo = t.color = t.depth = 0;
    }

    Target* findTarget(const RenderTexture& rt) {
        auto it = targets.find(&rt);
        return it == targets.end() ? nullptr : &it->second;
    }

    Target& bindTarget(const std::shared_ptr<RenderTexture>& rt) {
        Target& t = targets[rt.get()];
        // A fresh map entry has an empty weak pointer, which never equals rt, so first use takes
        // this path as well as a changed size or a new texture at an old address.
        if (t.asset.lock() != rt || t.width != rt->width() || t.height != rt->height()) {
            release(t);
            t.asset = rt;
            t.width = rt->width();
            t.height = rt->height();
            glGenFramebuffers(1, &t.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glGenTextures(1, &t.color);
            glBindTexture(GL_TEXTURE_2D, t.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
            // Without depth bits there is no depth attachment, and GL then lets every fragment
            // pass the depth test: draw order alone decides what is on top.
            if (rt->depthBits() > 0) {
                glGenRenderbuffers(1, &t.depth);
                glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            }
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                throw std::runtime_error("[GlRenderBackend::draw] the render target '" + rt->name() +
                                         "' cannot be drawn into; try another size or depth");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        return t;
    }

    // The first directional light in the frame's order wins; other lights are ignored.
    void pickLight(const RenderFrame& frame) {
        light = Lighting{};
        for (const Light* l : frame.lights)
            if (l->type() == LightType::Directional) {
                // forward() is the way the light shines, while Lighting stores the direction
                // towards it.
                light.direction = -glm::normalize(l->transform().forward());
                light.color = glm::vec3(l->color().r, l->color().g, l->color().b) * l->intensity();
                return;
            }
    }

    // Sets the uniforms from general to specific: the white fallback, the properties the shader
    // declares, then the values stored in the material, which also reach names the description
    // lacks. A later set overwrites an earlier one. The program must already be in use, which
    // begin() sees to.
    void applyMaterial(const GlProgram& program, const Material* material, ProgramKind kind) {
        program.set("_MainTex", 0);
        program.set("_NoiseTex", 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.get(material ? material->mainTexture() : nullptr));
        program.set("_Color", colorOr(material, "_Color", Color::white()).toVec4());
        // With no material, the texture bound for null and the white _Color are all there is.
        if (!material) return;
        if (const ShaderDescription* description = Shader::find(material->shaderName()))
            for (const ShaderProperty& p : description->properties) {
                // Goes through the material's getters, so a property the material has not set
                // arrives with its declared default.
                if (p.type == ShaderPropertyType::Color) program.set(p.name, material->getColor(p.name).toVec4());
                else if (p.type == ShaderPropertyType::Float) program.set(p.name, material->getFloat(p.name));
                else if (p.type == ShaderPropertyType::Vector) program.set(p.name, material->getVector(p.name));
            }
        for (const MaterialFloat& f : material->floats()) program.set(f.name, f.value);
        for (const MaterialColor& c : material->colors()) program.set(c.name, c.value.toVec4());
        if (kind == ProgramKind::Sea) {
            program.set("u_noise", 2);
            // The unit is selected before id(), because its first call binds the texture while
            // uploading. That call may also wait for the bake.
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, noise.id());
            // Back to unit 0, so that a later bind which selects no unit does not replace the
            // noise.
            glActiveTexture(GL_TEXTURE0);
        }
        if (kind == ProgramKind::Land || kind == ProgramKind::Floor) {
            const std::shared_ptr<Texture> noise = material->getTexture("_NoiseTex");
            // The shader is told whether unit 1 holds this material's texture, since another
            // material's may still be bound there.
            program.set("u_hasNoiseTex", noise ? 1 : 0);
            if (noise) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, textures.get(noise));
                glActiveTexture(GL_TEXTURE0);
            }
        }
    }

    // Meshes draw instanced (their matrices come with the instances); streamed geometry sets them here.
    const GlProgram& begin(ProgramKind kind, const View& view, const glm::mat4* model, bool untextured) {
        // A null model selects the instanced variant, which gets its matrices per instance instead
        // of from uniforms.
        const GlProgram& program = shaders.program(kind, model == nullptr, untextured);
        program.use();
        program.set("u_viewProj", view.viewProj);
        if (model) {
            program.set("u_model", *model);
            // The inverse transpose keeps normals perpendicular under uneven scale: stretching x
            // by 2 multiplies a normal's x by 0.5.
            program.set("u_normalMatrix", glm::inverseTranspose(glm::mat3(*model)));
        }
        program.set("u_time", time);
        program.set("u_cameraPos", view.position);
        program.set("u_lightDir", light.direction);
        program.set("u_lightColor", light.color);
        program.set("u_skyColor", glm::vec3(0.62f, 0.68f, 0.78f));
        program.set("u_groundColor", glm::vec3(0.36f, 0.34f, 0.32f));
        return program;
    }

    static void setState(const DrawItem& item) {
        if (item.blended) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up in a render texture: 0.5 over 0.5
            // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended things are still tested against depth but do not write it, so they cannot
            // hide what is drawn after them.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        // Lines and particles have no back side to drop, so culling is for single-sided meshes
        // only.
        if (item.mesh && !GlShaderLibrary::doubleSided(item.kind)) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
    }

    // Appends a ribbon that faces the camera: two vertices per point, half the width to either
    // side, and two triangles between neighbouring points. Appends nothing for fewer than two
    // points.
    void buildLine(const LineRenderer& line, const View& view) {
        std::vector<glm::vec3> points = line.worldPositions();
        // A loop repeats its first point at the end; with two points that would only draw the same
        // segment back.
        if (line.loop() && points.size() > 2) points.push_back(points.front());
        if (points.size() < 2) return;
        const auto n = points.size();
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Counts points, not length: five points get 0, 0.25, 0.5, 0.75 and 1 however far
            // apart they are. At least two points are left here, so the divisor is not zero.
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            // The direction runs from the previous point to the next, so both segments at a corner
            // share one edge; the ends use their single neighbour.
            glm::vec3 along = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
            // Neighbours that coincide give no direction, and normalising a zero vector would
            // yield NaN.
            if (glm::length(along) < 1e-6f) along = view.right;
            const glm::vec3 toCamera = view.orthographic ? -view.forward : view.position - points[i];
            glm::vec3 side = glm::cross(glm::normalize(along), toCamera);
            // A line pointing straight at the camera has no sideways direction, so the camera's up
            // stands in.
            side = glm::length(side) < 1e-6f ? view.up : glm::normalize(side);
            const glm::vec3 half = side * (line.widthAt(t) * 0.5f);
            const glm::vec4 color = line.colorAt(t).toVec4();
            vertices.push_back({points[i] - half, -view.forward, {t, 0.0f}, color});
            vertices.push_back({points[i] + half, -view.forward, {t, 1.0f}, color});
        }
        // Vertices 2i and 2i+1 belong to point i: segment 0 uses 0 1 3 and 0 3 2, segment 1 uses 2
        // 3 5 and 2 5 4. Three points thus give 12 indices.
        for (std::uint32_t i = 0; i + 1 < n; ++i)
            for (std::uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) indices.push_back(base + i * 2 + k);
    }

    // Appends one square per particle, spanned by the camera's right and up axes so that it faces
    // the view. The offsets are half the size, because the position is the centre.
    void buildParticles(const ParticleSystem& system, const View& view) {
        for (const Particle& p : system.particles()) {
            const glm::vec3 c = system.worldPosition(p);
            const glm::vec3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
            // Taken before the four corners are added, so that the indices count from this
            // particle's first vertex.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            const glm::vec4 color = p.color.toVec4();
            vertices.push_back({c - r - u, -view.forward, {0, 0}, color});
            vertices.push_back({c - r + u, -view.forward, {0, 1}, color});
            vertices.push_back({c + r + u, -view.forward, {1, 1}, color});
            vertices.push_back({c + r - u, -view.forward, {1, 0}, color});
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
        }
    }

    // Items [first, end) share mesh, material and program: one call draws them all.
    void drawMeshes(const std::vector<DrawItem>& items, std::size_t first, std::size_t end, const View& view) {
        // The first item stands for the whole batch: state, program and material are set once from
        // it, and the others contribute just their matrices.
        const DrawItem& item = items[first];
        // collect() keeps only meshes with triangles; lines and particles go through drawItem.
        BL_ASSERT(item.mesh && item.mesh->indexCount > 0, "a batch without an uploaded mesh to draw");
        setState(item);
        const GlProgram& program = begin(item.kind, view, nullptr, item.untextured);
        applyMaterial(program, item.material, item.kind);
        instances.clear();
        for (std::size_t i = first; i < end; ++i) {
            const glm::mat4& model = items[i].renderer->transform().localToWorldMatrix();
            // Each instance carries its own normal matrix, the counterpart of u_normalMatrix in
            // begin().
            instances.push_back({model, glm::inverseTranspose(glm::mat3(model))});
        }
        meshes.uploadInstances(instances);
        glBindVertexArray(item.mesh->vao);
        glDrawElementsInstanced(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
        glBindVertexArray(0);
        ++drawCalls;
    }

    // Blended items never match, even with equal mesh and material: joining them would break their
    // back to front order. Queue and sorting order must match too, so a batch cannot jump a layer.
    static bool sameBatch(const DrawItem& a, const DrawItem& b) {
        return a.mesh == b.mesh && a.material == b.material && a.kind == b.kind && !a.blended && !b.blended && a.queue == b.queue &&
               a.renderer->sortingOrder() == b.renderer->sortingOrder();
    }

    // Within a run of opaque items of one queue and sorting order, brings the items that can share a
    // call together, each batch where its nearest member was: batches still go front to back.
    static void groupBatches(std::vector<DrawItem>& items) {
        // Each pass handles one run. Items A B A C B get the batches 0 1 0 2 1 and end up as A A B
        // B C. The sea, sorted last in its run, also gets the last number and stays last.
        for (std::size_t runStart = 0; runStart < items.size();) {
            const DrawItem& head = items[runStart];
            std::size_t runEnd = runStart + 1;
            while (runEnd < items.size() && !head.blended && !items[runEnd].blended && items[runEnd].queue == head.queue &&
                   items[runEnd].renderer->sortingOrder() == head.renderer->sortingOrder())
                ++runEnd;
            // Two items are neighbours already, so there is nothing to bring together. A blended
            // head makes a run of one and keeps its place.
            if (!head.blended && runEnd - runStart > 2) {
                std::vector<std::size_t> leaders;  // the first item of each batch so far
                for (std::size_t i = runStart; i < runEnd; ++i) {
                    std::size_t batch = 0;
                    while (batch < leaders.size() && !(items[i].mesh && sameBatch(items[leaders[batch]], items[i]))) ++batch;
                    // No leader matched, so this item starts a batch. Items without a mesh never
                    // match and each get their own.
                    if (batch == leaders.size()) leaders.push_back(i);
                    items[i].batch = batch;
                }
                // A stable sort, so the members of a batch keep their front to back order.
                std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(runStart), items.begin() + static_cast<std::ptrdiff_t>(runEnd),
                                 [](const DrawItem& a, const DrawItem& b) { return a.batch < b.batch; });
            }
            runStart = runEnd;
        }
    }

    // Builds a line's or particle system's geometry for this view and draws it in a call of its
    // own.
    void drawItem(const DrawItem& item, const View& view) {
        setState(item);
        vertices.clear();
        indices.clear();
        if (const auto* line = dynamic_cast<const LineRenderer*>(item.renderer)) buildLine(*line, view);
        else if (const auto* particles = dynamic_cast<const ParticleSystem*>(item.renderer)) buildParticles(*particles, view);
        // A line with under two points or a system without particles leaves nothing to draw, and
        // no call is counted.
        if (indices.empty()) return;
        // The vertices are already in world space, so the model matrix changes nothing.
        const glm::mat4 identity(1.0f);
        const GlProgram& program = begin(ProgramKind::VertexColor, view, &identity, item.untextured);
        applyMaterial(program, item.material, ProgramKind::VertexColor);
        // An untextured particle is a soft dot rather than a square.
        const bool particle = dynamic_cast<const ParticleSystem*>(item.renderer) != nullptr;
        program.set("u_roundSprite", particle && !(item.material && item.material->mainTexture()) ? 1 : 0);
        stream.draw(vertices, indices);
        ++drawCalls;
    }

    // Fills the list for one camera: finds the geometry of each visible renderer, adds an item per
    // material slot and sorts the result. Renderers of other kinds, or without a mesh to draw, are
    // passed over.
    void collect(const RenderFrame& frame, const Camera& camera, const View& view, std::vector<DrawItem>& items) {
        for (Renderer* r : frame.visibleTo(camera)) {
            std::shared_ptr<Mesh> mesh;
            bool dynamicGeometry = false;
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) mesh = mr->mesh();
            else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
                // Without a mesh of its own it draws its object's MeshFilter, as content builds characters.
                mesh = sr->sharedMesh();
                if (!mesh)
                    if (const auto* filter = sr->gameObject().getComponent<MeshFilter>()) mesh = filter->mesh();
            }
            else if (dynamic_cast<LineRenderer*>(r) || dynamic_cast<ParticleSystem*>(r)) dynamicGeometry = true;
            else continue;
            const GlMesh* gpu = dynamicGeometry ? nullptr : meshes.get(mesh);
            if (!dynamicGeometry && !gpu) continue;
            // A renderer without materials still gets one slot. With several slots the whole mesh
            // is drawn once for each.
            const std::size_t slots = std::max<std::size_t>(1, r->materialCount());
            const glm::vec3 center = r->bounds().center;
            for (std::size_t slot = 0; slot < slots; ++slot) {
                DrawItem item;
                item.renderer = r;
                item.mesh = gpu;
                item.material = r->drawnMaterial(slot).get();
                const std::optional<DrawChoice> choice = GlShaderLibrary::drawFor(item.material, dynamicGeometry);
                // No choice means this material is not drawn, so the slot adds no item.
                if (!choice) continue;
                item.kind = choice->kind;
                item.blended = choice->blended;
                item.untextured = choice->untextured;
                item.queue = choice->queue;
                // Depth along the view direction, not straight-line distance: a centre 10 ahead
                // and 5 to the side counts as 10. Behind the camera it is negative.
                item.distance = glm::dot(center - view.position, view.forward);
                items.push_back(item);
            }
        }
        // Opaque front to back saves fill on a software rasteriser; blended back to front. The sea lies
        // under everything and covers the view: drawn last of its queue, the depth test skips the
        // pixels the land already holds.
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            // Keys from strongest to weakest: queue, opaque before blended, sorting order, the
            // sea, distance. groupBatches() relies on the first three, since they put the items of
            // a run next to each other.
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.blended != b.blended) return !a.blended;
            if (a.renderer->sortingOrder() != b.renderer->sortingOrder()) return a.renderer->sortingOrder() < b.renderer->sortingOrder();
            if (!a.blended && (a.kind == ProgramKind::Sea) != (b.kind == ProgramKind::Sea)) return b.kind == ProgramKind::Sea;
            if (a.blended) return a.distance > b.distance;
            return a.distance < b.distance;
        });
    }

    // windowTarget is the framebuffer that stands for the window, scaleX/scaleY its size against the window's.
    void drawCamera(const RenderFrame& frame, const Camera& camera, GLuint windowTarget, float scaleX, float scaleY) {
        const Clock::time_point start = Clock::now();
        if (const auto& rt = camera.targetTexture()) {
            bindTarget(rt);
            // The render scale is for the window only; a render texture is drawn at its own size.
            scaleX = scaleY = 1.0f;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, windowTarget);
        }
        const ScreenRect pr = camera.pixelRect();
        // Edges are rounded, not sizes, so neighbouring views still meet: at scale 0.5, views of
        // 101 and 99 px side by side become 0..51 and 51..100. Rounding the widths separately
        // could leave a gap or an overlap.
        const auto x = static_cast<GLint>(std::lround(pr.x * scaleX)), y = static_cast<GLint>(std::lround(pr.y * scaleY));
        // At least one pixel, however small the rectangle becomes.
        const auto w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround((pr.x + pr.width) * scaleX)) - x);
        const auto h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround((pr.y + pr.height) * scaleY)) - y);
        glViewport(x, y, w, h);
        // glClear ignores the viewport but obeys the scissor; without it one camera's clear would
        // wipe the views of the others.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        // glClear leaves depth alone while the depth mask is off, and blended items turn it off.
        glDepthMask(GL_TRUE);
        switch (camera.clearFlags()) {
            // No sky is drawn: this mode clears to the background colour like SolidColor.
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor: {
                const Color& bg = camera.backgroundColor();
                glClearColor(bg.r, bg.g, bg.b, bg.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            // Keeps the colours already there, so this camera's picture lies over that of an
            // earlier one.
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
        }
        glDisable(GL_SCISSOR_TEST);

        View view;
        view.viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
        view.position = camera.transform().position();
        view.forward = glm::normalize(camera.transform().forward());
        view.right = glm::normalize(camera.transform().right());
        view.up = glm::normalize(camera.transform().up());
        view.orthographic = camera.orthographic();

        items.clear();
        collect(frame, camera, view, items);
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a second material slot can draw over the same mesh.
        glDepthFunc(GL_LEQUAL);
        // Meshes wind clockwise seen from their front (see Mesh.h).
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        // Needs the sorted order from collect(), and must come before the loop below, which merges
        // neighbours only.
        groupBatches(items);
        // The times add up over the cameras; draw() resets them at the start of a frame. They
        // measure the time spent in these calls on this thread.
        passes.collect += millisecondsSince(start);
        bool opaqueSent = false;
        for (std::size_t i = 0; i < items.size();) {
            const Clock::time_point itemStart = Clock::now();
            const bool blended = items[i].blended;
            // A software rasteriser's threads start on what is flushed: the opaque picture, most of the
            // frame's pixels, is drawn while the blended things and the canvases are still being sent.
            if (blended && !opaqueSent) {
                glFlush();
                opaqueSent = true;
            }
            // One past the last item of this batch: it stays at i + 1 for lines and particles and
            // moves on while the following meshes can share the call.
            std::size_t end = i + 1;
            if (!items[i].mesh) {
                drawItem(items[i], view);
            } else {
                while (end < items.size() && sameBatch(items[i], items[end])) ++end;
                drawMeshes(items, i, end, view);
            }
            (blended ? passes.transparent : passes.opaque) += millisecondsSince(itemStart);
            i = end;
        }
        // Undoes what the last item may have left, so that later clears and passes start from a
        // known state.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
};

// Needs a current GL context, as do the drawing and reading methods.
GlRenderBackend::GlRenderBackend() {
    GlShaderLibrary::declareWindowShaders();
    _impl = std::make_unique<Impl>();
    glEnable(GL_MULTISAMPLE);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
GlRenderBackend::~GlRenderBackend() = default;

// Order matters: light and time are set before the cameras use them, the scaled picture is
// stretched before the UI goes over it, and unused resources are pruned after everything is sent.
void GlRenderBackend::draw(const RenderFrame& frame) {
    Impl& impl = *_impl;
    const Clock::time_point start = Clock::now();
    impl.passes = RenderPassTimes{};
    impl.drawCalls = 0;
    impl.time = static_cast<float>(Time::time());
    impl.pickLight(frame);
    const int width = Screen::width(), height = Screen::height();
    // A 1280x720 window at 0.5 gives 640x360; tiny windows keep at least one pixel.
    const int scaledWidth = std::max(1, static_cast<int>(std::lround(width * impl.renderScale)));
    const int scaledHeight = std::max(1, static_cast<int>(std::lround(height * impl.renderScale)));
    // Judged by the rounded sizes, so a scale that rounds back to the full size draws straight
    // into the window.
    const bool scaled = scaledWidth < width || scaledHeight < height;
    GLuint windowTarget = 0;
    if (scaled) {
        impl.bindScaled(scaledWidth, scaledHeight);
        windowTarget = impl.scaled.fbo;
    }
    // What no camera covers stays black rather than showing the last frame.
    glBindFramebuffer(GL_FRAMEBUFFER, windowTarget);
    glViewport(0, 0, scaled ? scaledWidth : width, scaled ? scaledHeight : height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Taken from the rounded size rather than renderScale, so that a full-window camera fills the
    // target exactly: 1001 px at 0.5 becomes 501, a factor of 501/1001.
    const float scaleX = scaled ? static_cast<float>(scaledWidth) / static_cast<float>(width) : 1.0f;
    const float scaleY = scaled ? static_cast<float>(scaledHeight) / static_cast<float>(height) : 1.0f;
    for (const Camera* camera : frame.cameras) impl.drawCamera(frame, *camera, windowTarget, scaleX, scaleY);
    if (scaled) {
        const Clock::time_point resolveStart = Clock::now();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.scaled.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied, stretched with linear filtering. The scissor test also cuts
        // blits, and drawCamera() has turned it off by now.
        glBlitFramebuffer(0, 0, scaledWidth, scaledHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        impl.passes.resolve = millisecondsSince(resolveStart);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The UI is drawn at the window's full size, so it stays sharp at a lower render scale.
    glViewport(0, 0, width, height);
    const Clock::time_point uiStart = Clock::now();
    impl.drawCalls += impl.ui.draw(width, height);
    impl.passes.ui = millisecondsSince(uiStart);
    // Every 120th frame, so that the caches are not walked on each one.
    if (frame.frameCount % 120 == 0) {
        impl.meshes.prune();
        impl.textures.prune();
        for (auto it = impl.targets.begin(); it != impl.targets.end();) {
            if (it->second.asset.expired()) {
                Impl::release(it->second);
                // erase returns the next entry, so the iterator advances in one branch or the
                // other, never in both.
                it = impl.targets.erase(it);
            } else {
                ++it;
            }
        }
    }
    impl.passes.total = millisecondsSince(start);
}

// Copies what was drawn into the texture's target back to its stored pixels. glReadPixels waits
// until the drawing is finished, so this can stall. Rows arrive bottom first, as GL orders them.
void GlRenderBackend::readBack(RenderTexture& target) {
    Impl::Target* t = _impl->findTarget(target);
    if (!t || !t->fbo) return;  // never drawn into: its stored pixels are all there is
    // Sized from the target, the size the picture was drawn at.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(t->width) * t->height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.storePixels(std::move(rgba));
}

// Reads the back buffer, so it belongs after draw() and before the buffers are swapped: a swap
// leaves the back buffer's content undefined.
std::shared_ptr<Texture> GlRenderBackend::readScreen() const {
    const int w = Screen::width(), h = Screen::height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The window's alpha means nothing once shown; a PNG of it should be opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    auto texture = Texture::create(w, h);
    texture->setRawData(std::move(rgba));
    return texture;
}

// Covers all cameras and the UI of the last draw().
int GlRenderBackend::lastDrawCalls() const { return _impl->drawCalls; }

const RenderPassTimes& GlRenderBackend::lastPassTimes() const { return _impl->passes; }

// Takes effect at the next draw(): 0.3 becomes 0.5, and values above 1 become 1, so the picture is
// never rendered larger than the window.
void GlRenderBackend::setRenderScale(float scale) { _impl->renderScale = std::clamp(scale, 0.5f, 1.0f); }

float GlRenderBackend::renderScale() const { return _impl->renderScale; }

}  // namespace engine
