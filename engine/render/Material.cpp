/*
 * Stores a material's values in one list per kind and resolves reads in steps: the material's own
 * value first, then the default its shader declares for that kind, then zero. The shader is looked
 * up by name on each such read, so changing the name changes the defaults at once while the values
 * already set stay. Textures skip the middle step.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"

#include <algorithm>

namespace engine {

namespace {

// Null if the shader is unknown, the property undeclared or its type different, so callers never
// read a default field belonging to another kind.
const ShaderProperty* declared(const std::string& shader, std::string_view property, ShaderPropertyType type) {
    const ShaderDescription* description = Shader::find(shader);
    const ShaderProperty* p = description ? description->property(property) : nullptr;
    return (p && p->type == type) ? p : nullptr;
}

// The pointer leads into the list itself, so it must not be kept across a put() that may grow that
// list.
template <class T> const MaterialProperty<T>* find(const std::vector<MaterialProperty<T>>& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const MaterialProperty<T>& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// Replaces in place or appends, which keeps names unique within a list and preserves the order in
// which they were first set.
template <class T> void put(std::vector<MaterialProperty<T>>& list, std::string_view name, T value) {
    for (MaterialProperty<T>& p : list)
        if (p.name == name) {
            p.value = std::move(value);
            return;
        }
    list.push_back({std::string(name), std::move(value)});
}

}  // namespace

Material::Material(std::string shaderName) : _shaderName(std::move(shaderName)) {}

std::shared_ptr<Material> Material::create(std::string shaderName, std::string name) {
    auto material = std::make_shared<Material>(std::move(shaderName));
    material->setName(std::move(name));
    return material;
}

std::shared_ptr<Material> Material::copy() const {
    // The value lists are duplicated, but texture entries are shared pointers, so both materials
    // refer to the same textures.
    auto material = std::make_shared<Material>(*this);
    material->setName(name() + " (Instance)");
    material->setPath({});  // a copy is made in code, not loaded from the asset's file
    return material;
}

void Material::setColor(std::string_view property, const Color& value) { put(_colors, property, value); }

Color Material::getColor(std::string_view property) const {
    // A value set here wins even if the shader does not declare the property.
    if (const MaterialColor* p = find(_colors, property)) return p->value;
    const ShaderProperty* d = declared(_shaderName, property, ShaderPropertyType::Color);
    return d ? d->defaultColor : Color::clear();
}

void Material::setFloat(std::string_view property, float value) { put(_floats, property, value); }

float Material::getFloat(std::string_view property) const {
    if (const MaterialFloat* p = find(_floats, property)) return p->value;
    const ShaderProperty* d = declared(_shaderName, property, ShaderPropertyType::Float);
    return d ? d->defaultFloat : 0.0f;
}

void Material::setVector(std::string_view property, const glm::vec4& value) { put(_vectors, property, value); }

glm::vec4 Material::getVector(std::string_view property) const {
    if (const MaterialVector* p = find(_vectors, property)) return p->value;
    const ShaderProperty* d = declared(_shaderName, property, ShaderPropertyType::Vector);
    return d ? d->defaultVector : glm::vec4(0.0f);
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) { put(_textures, property, std::move(texture)); }

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    // A texture explicitly set to null reads the same as one never set, yet hasProperty() still
    // reports it, because its entry exists.
    const MaterialTexture* p = find(_textures, property);
    return p ? p->value : nullptr;
}

bool Material::hasProperty(std::string_view property) const {
    if (find(_colors, property) || find(_floats, property) || find(_vectors, property) || find(_textures, property)) return true;
    const ShaderDescription* description = Shader::find(_shaderName);
    return description && description->property(property);
}

int Material::renderQueue() const {
    // Any negative value defers to the shader, while 0 is a real queue. An unknown shader counts
    // as opaque, giving 2000.
    if (_renderQueue >= 0) return _renderQueue;
    const ShaderDescription* description = Shader::find(_shaderName);
    return (description && description->transparent) ? 3000 : 2000;
}

}  // namespace engine
