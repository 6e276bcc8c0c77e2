#include "engine/render/Material.h"

#include "engine/render/Shader.h"

namespace engine {

namespace {

const ShaderProperty* declared(const std::string& shader, std::string_view property, ShaderPropertyType type) {
    const ShaderDescription* description = Shader::find(shader);
    const ShaderProperty* p = description ? description->property(property) : nullptr;
    return (p && p->type == type) ? p : nullptr;
}

}  // namespace

Material::Material(std::string shaderName) : _shaderName(std::move(shaderName)) {}

std::shared_ptr<Material> Material::create(std::string shaderName, std::string name) {
    auto material = std::make_shared<Material>(std::move(shaderName));
    material->setName(std::move(name));
    return material;
}

std::shared_ptr<Material> Material::copy() const {
    auto material = std::make_shared<Material>(*this);
    material->setName(name() + " (Instance)");
    return material;
}

void Material::setColor(std::string_view property, const Color& value) { _colors.insert_or_assign(std::string(property), value); }

Color Material::getColor(std::string_view property) const {
    if (auto it = _colors.find(property); it != _colors.end()) return it->second;
    const ShaderProperty* p = declared(_shaderName, property, ShaderPropertyType::Color);
    return p ? p->defaultColor : Color::clear();
}

void Material::setFloat(std::string_view property, float value) { _floats.insert_or_assign(std::string(property), value); }

float Material::getFloat(std::string_view property) const {
    if (auto it = _floats.find(property); it != _floats.end()) return it->second;
    const ShaderProperty* p = declared(_shaderName, property, ShaderPropertyType::Float);
    return p ? p->defaultFloat : 0.0f;
}

void Material::setVector(std::string_view property, const glm::vec4& value) { _vectors.insert_or_assign(std::string(property), value); }

glm::vec4 Material::getVector(std::string_view property) const {
    if (auto it = _vectors.find(property); it != _vectors.end()) return it->second;
    const ShaderProperty* p = declared(_shaderName, property, ShaderPropertyType::Vector);
    return p ? p->defaultVector : glm::vec4(0.0f);
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    _textures.insert_or_assign(std::string(property), std::move(texture));
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    if (auto it = _textures.find(property); it != _textures.end()) return it->second;
    return nullptr;
}

bool Material::hasProperty(std::string_view property) const {
    if (_colors.count(property) || _floats.count(property) || _vectors.count(property) || _textures.count(property)) return true;
    const ShaderDescription* description = Shader::find(_shaderName);
    return description && description->property(property);
}

int Material::renderQueue() const {
    if (_renderQueue >= 0) return _renderQueue;
    const ShaderDescription* description = Shader::find(_shaderName);
    return (description && description->transparent) ? 3000 : 2000;
}

}  // namespace engine
