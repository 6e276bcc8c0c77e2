#pragma once
// Draws the root canvases over the 3D view, back to front: images (sprites, colours, sliced and
// filled) and texts (glyphs from the atlas), batched while the texture stays the same.
#include "engine/render/gl/GlGlyphAtlas.h"
#include "engine/render/gl/GlResources.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

class GlShaderLibrary;

class GlUiRenderer {
public:
    GlUiRenderer(GlShaderLibrary& shaders, GlTextureCache& textures) : _shaders(shaders), _textures(textures) {}
    // Into the bound framebuffer of this size; returns the draw calls made.
    int draw(int screenWidth, int screenHeight);

private:
    void addImage(const Image& image);
    void addText(const Text& text);
    void rasteriseGlyphs(const Text& text);
    void use(unsigned texture, bool alphaTexture);
    void quad(const glm::mat4& toScreen, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);
    void flush();

    GlShaderLibrary& _shaders;
    GlTextureCache& _textures;
    GlGlyphAtlas _atlas;
    GlStreamBuffer _buffer;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    unsigned _texture = 0;
    bool _alphaTexture = false;
    int _drawCalls = 0;
};

}  // namespace engine::gl
