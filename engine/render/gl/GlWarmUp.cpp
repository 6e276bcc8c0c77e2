#include "engine/render/gl/GlWarmUp.h"

#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlGlyphAtlas.h"
#include "engine/render/gl/GlNoiseTexture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <malloc.h>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

namespace engine::gl {

namespace {

using Clock = std::chrono::steady_clock;

// A variant loaded from the shader cache takes a few milliseconds, compiling one ten times that: a probe
// slower than this found nothing in the cache.
constexpr std::chrono::milliseconds PROBE_COLD{40};
constexpr unsigned MOST_HELPERS = 4;

// Mesa's switch for its shader cache: without the cache the helpers' work could not reach the window.
bool shaderCacheOff() {
    for (const char* name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"})
        if (const char* v = std::getenv(name); v && (std::string_view(v) == "1" || std::string_view(v) == "true")) return true;
    return false;
}

WarmTexture imageShape(const Texture& texture) {
    WarmTexture shape;
    shape.width = texture.width();
    shape.height = texture.height();
    shape.bilinear = texture.filterMode() != FilterMode::Point;
    shape.repeat = texture.wrapMode() == TextureWrapMode::Repeat;
    return shape;
}

void addOnce(std::vector<WarmDraw>& draws, const WarmDraw& draw) {
    if (std::find(draws.begin(), draws.end(), draw) == draws.end()) draws.push_back(draw);
}

// The program, blending and textures of one material slot, as GlRenderBackend draws it.
std::optional<WarmDraw> warmDrawOf(const Material* material, bool streamed) {
    const std::optional<DrawChoice> choice = GlShaderLibrary::drawFor(material, streamed);
    if (!choice) return std::nullopt;
    WarmDraw d;
    d.instanced = !streamed;
    d.kind = choice->kind;
    d.blended = choice->blended;
    d.untextured = choice->untextured;
    if (const std::shared_ptr<Texture> main = material ? material->mainTexture() : nullptr) d.main = imageShape(*main);
    if (material && (d.kind == ProgramKind::Land || d.kind == ProgramKind::Floor))
        if (const std::shared_ptr<Texture> noise = material->getTexture("_NoiseTex")) d.noise = imageShape(*noise);
    d.culled = !streamed && !GlShaderLibrary::doubleSided(d.kind);
    return d;
}

}  // namespace

std::vector<WarmDraw> warmDrawsOf(const RenderFrame& frame) {
    std::vector<WarmDraw> draws;
    for (const Camera* camera : frame.cameras)
        for (Renderer* r : frame.visibleTo(*camera)) {
            const bool streamed = dynamic_cast<LineRenderer*>(r) || dynamic_cast<ParticleSystem*>(r);
            if (!streamed && !dynamic_cast<MeshRenderer*>(r) && !dynamic_cast<SkinnedMeshRenderer*>(r)) continue;
            for (std::size_t slot = 0; slot < std::max<std::size_t>(1, r->materialCount()); ++slot)
                if (const std::optional<WarmDraw> d = warmDrawOf(r->drawnMaterial(slot).get(), streamed)) addOnce(draws, *d);
        }
    WarmDraw ui;
    ui.kind = ProgramKind::Ui;
    ui.instanced = false;
    ui.blended = true;
    for (const Canvas* canvas : Canvas::rootCanvasesInDrawOrder())
        for (const Graphic* graphic : canvas->graphicsInDrawOrder()) {
            if (const auto* image = dynamic_cast<const Image*>(graphic)) {
                const Sprite* sprite = image->sprite().get();
                ui.main = sprite && sprite->texture() ? std::optional(imageShape(*sprite->texture())) : std::nullopt;
            } else if (dynamic_cast<const Text*>(graphic)) {
                ui.main = WarmTexture{WarmTexture::Kind::Glyphs};
            } else {
                continue;
            }
            addOnce(draws, ui);
        }
    return draws;
}

// The GL objects one helper draws with, made and dropped while its context is current.
struct Kit {
    GlShaderLibrary shaders;
    GlTextureCache textures;
    GlMeshCache meshes;
    GlStreamBuffer stream;
    std::optional<GlGlyphAtlas> glyphs;
    std::optional<GlNoiseTexture> noise;
    std::shared_ptr<Mesh> triangle;
    std::vector<std::pair<WarmTexture, std::shared_ptr<Texture>>> images;

    Kit() {
        triangle = Mesh::create("Warm-up triangle");
        triangle->setVertices({{-0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
        triangle->setTriangles({0, 1, 2});
        glEnable(GL_MULTISAMPLE);
    }

    unsigned texture(const WarmTexture& shape) {
        if (shape.kind == WarmTexture::Kind::Glyphs) {
            if (!glyphs) glyphs.emplace();
            return glyphs->texture();
        }
        if (shape.kind == WarmTexture::Kind::Noise) {
            if (!noise) noise.emplace();
            return noise->id();
        }
        auto it = std::find_if(images.begin(), images.end(), [&](const auto& entry) { return entry.first == shape; });
        if (it == images.end()) {
            // The same size, sampling and mip chain as the real one gives the sampler the same shape.
            auto image = Texture::create(shape.width, shape.height, Color::white());
            image->setFilterMode(shape.bilinear ? FilterMode::Bilinear : FilterMode::Point);
            image->setWrapMode(shape.repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp);
            it = images.insert(images.end(), {shape, std::move(image)});
        }
        return textures.get(it->second);
    }

    // The state GlRenderBackend (or GlUiRenderer, for canvases) sets for such a draw, and one triangle.
    void draw(const WarmDraw& d) {
        const GlProgram& program = shaders.program(d.kind, d.instanced, d.untextured);
        program.use();
        program.set("_MainTex", 0);
        program.set("_NoiseTex", 1);
        program.set("u_noise", 2);
        program.set("u_texture", 0);
        program.set("u_viewProj", glm::mat4(1.0f));
        program.set("u_model", glm::mat4(1.0f));
        program.set("u_normalMatrix", glm::mat3(1.0f));
        program.set("u_screenSize", glm::vec2(2.0f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.main ? texture(*d.main) : textures.white());
        if (d.noise) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, texture(*d.noise));
        }
        if (d.kind == ProgramKind::Sea) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, texture(WarmTexture{WarmTexture::Kind::Noise}));
        }
        glActiveTexture(GL_TEXTURE0);
        if (d.kind == ProgramKind::Ui) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glFrontFace(GL_CW);
            glCullFace(GL_BACK);
        }
        if (d.blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        // Canvases are drawn after the 3D pass, which leaves depth writes on.
        glDepthMask(d.blended && d.kind != ProgramKind::Ui ? GL_FALSE : GL_TRUE);
        if (d.culled) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        if (d.instanced) {
            const GlMesh* mesh = meshes.get(triangle);
            meshes.uploadInstances({Instance{}});
            glBindVertexArray(mesh->vao);
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            glBindVertexArray(0);
        } else {
            std::vector<Vertex> vertices(3);
            vertices[0].position = {0.0f, 0.0f, 0.0f};
            vertices[1].position = {1.0f, 2.0f, 0.0f};
            vertices[2].position = {2.0f, 0.0f, 0.0f};
            stream.draw(vertices, {0, 1, 2});
        }
    }
};

struct GlWarmUpBackend::Helpers {
    std::vector<std::unique_ptr<GlHelperContext>> contexts;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable decided;
    bool go = false;  // under mutex: draws is final, or empty for none
    std::vector<WarmDraw> draws;
    std::atomic<std::size_t> next{0};
    std::atomic<int> warmed{0};
    std::atomic<bool> probed{false};
    std::atomic<bool> probeCold{false};
    Clock::time_point probeStart = Clock::now();

    // Draws the queue's draws until none is left; the first helper draws the probe and waits for the decision first.
    void work(GlHelperContext& context, bool probe) {
        if (!context.bind()) {
            if (probe) probed = true;
            context.unbind();
            return;
        }
        try {
            Kit kit;
            if (probe) {
                // Canvases draw in every frame, and an image without a sprite samples the white texture.
                WarmDraw ui;
                ui.kind = ProgramKind::Ui;
                ui.instanced = false;
                ui.blended = true;
                const Clock::time_point start = Clock::now();
                kit.draw(ui);
                probeCold = Clock::now() - start > PROBE_COLD;
                probed = true;
                std::unique_lock lock(mutex);
                decided.wait(lock, [&] { return go; });
            }
            for (std::size_t i = next++; i < draws.size(); i = next++) {
                kit.draw(draws[i]);
                ++warmed;
            }
            // The variants are made at draw time; finishing lets the last writes reach the cache's queue.
            glFinish();
        } catch (const std::exception&) {
            // A program that does not build here fails the window's own frame too, which says so; the
            // helper only stops warming. A probe that failed warms nothing up.
            if (probe && !probed) probed = true;
        }
        context.unbind();
    }

    void start(std::vector<WarmDraw> work) {
        {
            std::lock_guard lock(mutex);
            draws = std::move(work);
            go = true;
        }
        decided.notify_all();
    }

    void join() {
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
        threads.clear();
    }
};

GlWarmUpBackend::GlWarmUpBackend(const GlWindow& window, std::unique_ptr<GlRenderBackend> backend, When when)
    : _window(window), _backend(std::move(backend)), _when(when) {
    if (!_window.softwareRenderer() || shaderCacheOff()) return;
    std::unique_ptr<GlHelperContext> context = _window.makeHelperContext();
    if (!context) return;
    _helpers = std::make_unique<Helpers>();
    _helpers->contexts.push_back(std::move(context));
    _helpers->threads.emplace_back([helpers = _helpers.get(), first = _helpers->contexts.back().get()] { helpers->work(*first, true); });
}

GlWarmUpBackend::~GlWarmUpBackend() {
    if (_helpers) {
        _helpers->start({});
        _helpers->join();
    }
}

void GlWarmUpBackend::draw(const RenderFrame& frame) {
    if (_first && _helpers) {
        _first = false;
        Helpers& h = *_helpers;
        // A probe still running past the limit is as good as cold.
        while (!h.probed && Clock::now() - h.probeStart < PROBE_COLD) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (_when == When::Probe && h.probed && !h.probeCold) {
            h.start({});
        } else {
            std::vector<WarmDraw> draws = warmDrawsOf(frame);
            const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            const auto helpers = static_cast<std::size_t>(std::min({MOST_HELPERS, cores - 1, static_cast<unsigned>(draws.size())}));
            // The queue is final before any more helpers start; the first one begins on it at once.
            h.start(std::move(draws));
            while (h.contexts.size() < helpers) {
                std::unique_ptr<GlHelperContext> context = _window.makeHelperContext();
                if (!context) break;
                h.contexts.push_back(std::move(context));
                h.threads.emplace_back([&h, c = h.contexts.back().get()] { h.work(*c, false); });
            }
            _helpersUsed = static_cast<int>(h.contexts.size());
        }
        h.join();
        _warmedDraws = h.warmed;
        if (_helpersUsed > 0) {
            // Before the window's frame adds its own: what the helpers' contexts and compiles held, freed
            // in their threads' heaps, is given back (the peak is otherwise some 12 MB higher).
            _helpers.reset();
            malloc_trim(0);
        }
    } else if (_helpers) {
        // The probe's context goes on the second frame, so that the first is not kept waiting for it.
        _helpers.reset();
        malloc_trim(0);
    }
    _first = false;
    _backend->draw(frame);
}

void GlWarmUpBackend::readBack(RenderTexture& target) { _backend->readBack(target); }

}  // namespace engine::gl
