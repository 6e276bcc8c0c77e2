#pragma once
// A shader by name plus the values of its named properties: colours, floats, vectors, textures.
// A property not set on the material reads as its shader's default, or as zero (clear for colours,
// no texture) when the shader does not declare it. Renderers share material assets; a renderer's
// material() is its own copy (see Renderer).
//
// As a content data asset:
//   { "type": "Material", "fields": { "_shaderName": "Borderline/Land",
//       "_colors":   [ {"name": "_TargetTint", "value": [1, 0.5, 0, 1]} ],
//       "_floats":   [ {"name": "_NoseThreshold", "value": 0} ],
//       "_textures": [ {"name": "_NoiseTex", "value": "images/Noise.png"} ] } }
#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/image/Texture.h"

#include <boost/describe/class.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One named value of a material. Lists stay short (a handful per shader), so a search beats a map.
template <class T> struct MaterialProperty {
    std::string name;
    T value{};
};
using MaterialColor = MaterialProperty<Color>;
using MaterialFloat = MaterialProperty<float>;
using MaterialVector = MaterialProperty<glm::vec4>;
using MaterialTexture = MaterialProperty<std::shared_ptr<Texture>>;
BOOST_DESCRIBE_STRUCT(MaterialColor, (), (name, value))
BOOST_DESCRIBE_STRUCT(MaterialFloat, (), (name, value))
BOOST_DESCRIBE_STRUCT(MaterialVector, (), (name, value))
BOOST_DESCRIBE_STRUCT(MaterialTexture, (), (name, value))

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

    // The values set on this material (not the shader defaults), in the order first set, for
    // backends and serializers. A name appears once per kind.
    const std::vector<MaterialColor>& colors() const { return _colors; }
    const std::vector<MaterialFloat>& floats() const { return _floats; }
    const std::vector<MaterialVector>& vectors() const { return _vectors; }
    const std::vector<MaterialTexture>& textures() const { return _textures; }

private:
    std::string _shaderName;
    int _renderQueue = -1;
    std::vector<MaterialColor> _colors;
    std::vector<MaterialFloat> _floats;
    std::vector<MaterialVector> _vectors;
    std::vector<MaterialTexture> _textures;
    BOOST_DESCRIBE_CLASS(Material, (Asset), (), (), (_shaderName, _renderQueue, _colors, _floats, _vectors, _textures))
};

}  // namespace engine
