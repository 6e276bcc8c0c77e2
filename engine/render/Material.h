#pragma once
// A shader by name plus the values of its named properties: colours, floats, vectors, textures.
// A property not set on the material reads as its shader's default, or as zero (clear for colours,
// no texture) when the shader does not declare it. Renderers share material assets; a renderer's
// material() is its own copy (see Renderer).
#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material : public Asset {
    BL_ASSET(Material)

public:
    explicit Material(std::string shaderName = "Standard");
    static std::shared_ptr<Material> create(std::string shaderName = "Standard", std::string name = "Material");
    // A new material with the same shader and values, named "<name> (Instance)".
    std::shared_ptr<Material> copy() const;

    const std::string& shaderName() const { return _shaderName; }
    void setShaderName(std::string name) { _shaderName = std::move(name); }

    void setColor(std::string_view property, const Color& value);
    Color getColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    void setInt(std::string_view property, int value) { setFloat(property, static_cast<float>(value)); }
    int getInt(std::string_view property) const { return static_cast<int>(getFloat(property)); }
    void setVector(std::string_view property, const glm::vec4& value);
    glm::vec4 getVector(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> getTexture(std::string_view property) const;
    // Declared by the shader or set on this material.
    bool hasProperty(std::string_view property) const;

    // Shortcuts for "_Color" and "_MainTex".
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& value) { setColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> texture) { setTexture("_MainTex", std::move(texture)); }

    // Smaller first; -1 means the shader's: 2000 for opaque, 3000 for transparent.
    int renderQueue() const;
    void setRenderQueue(int queue) { _renderQueue = queue; }

    // The values set on this material (not the shader defaults), for backends and serializers.
    const std::map<std::string, Color, std::less<>>& colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& floats() const { return _floats; }
    const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return _vectors; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return _textures; }

private:
    std::string _shaderName;
    int _renderQueue = -1;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, glm::vec4, std::less<>> _vectors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
};

}  // namespace engine
