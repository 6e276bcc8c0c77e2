/*
 * Keeps one process-wide table of shader descriptions, filled with the built-in ones on first
 * access, and answers questions about it by name. Shader::find, declare and names go through
 * registry() and hold its mutex while they walk the list. A caller takes a description from find
 * and then asks its property() for a single default, or walks the properties itself.
 */
#include "engine/render/Shader.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {

// The three helpers fill in the default that matches the type; the other default fields keep the
// values from the struct.
ShaderProperty colorProperty(std::string name, Color value = Color::white()) {
    ShaderProperty p{std::move(name), ShaderPropertyType::Color};
    p.defaultColor = value;
    return p;
}
ShaderProperty floatProperty(std::string name, float value) {
    ShaderProperty p{std::move(name), ShaderPropertyType::Float};
    p.defaultFloat = value;
    return p;
}
ShaderProperty textureProperty(std::string name) { return ShaderProperty{std::move(name), ShaderPropertyType::Texture}; }

// A trailing true sets transparent; entries without it stay opaque.
std::deque<ShaderDescription> builtIns() {
    return {
        {"Standard", {colorProperty("_Color"), textureProperty("_MainTex"), floatProperty("_Glossiness", 0.5f), floatProperty("_Metallic", 0.0f)}},
        {"Unlit/Color", {colorProperty("_Color")}},
        {"Unlit/Texture", {colorProperty("_Color"), textureProperty("_MainTex")}},
        {"Sprites/Default", {colorProperty("_Color"), textureProperty("_MainTex")}, true},
        {"Particles/Unlit", {colorProperty("_Color"), textureProperty("_MainTex")}, true},
        {"Borderline/Land",
         {colorProperty("_Color"), textureProperty("_MainTex"), colorProperty("_TargetTint"), floatProperty("_NoseThreshold", 0.0f),
          textureProperty("_NoiseTex"), floatProperty("_NoiseScale", 1.0f)}},
        {"Borderline/Floor",
         {colorProperty("_Color"), textureProperty("_MainTex"), colorProperty("_TargetTint"), floatProperty("_NoseAlphaThreshold", 0.0f),
          textureProperty("_NoiseTex"), floatProperty("_NoiseScale", 1.0f)}},  // cut out, not blended: it writes depth
        {"Borderline/Flag",
         {colorProperty("_Color"), textureProperty("_MainTex"), floatProperty("_WaveSpeed", 2.0f), floatProperty("_WaveAmplitude", 0.1f),
          floatProperty("_WaveFrequency", 4.0f)}},
        {"Borderline/CooldownRing", {colorProperty("_Color"), floatProperty("_NoseThreshold", 1.0f)}, true},
    };
}

struct Registry {
    std::mutex mutex;
    std::deque<ShaderDescription> shaders = builtIns();  // a deque keeps found pointers valid as shaders are added
};

// Built on the first call, which C++ makes safe between threads, so no static initialisation order
// matters to callers.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Linear search, first match wins; the pointer leads into this description's own vector, so it
// must not outlive or survive a replacement of it.
const ShaderProperty* ShaderDescription::property(std::string_view propertyName) const {
    for (const ShaderProperty& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

const ShaderDescription* Shader::find(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const ShaderDescription& s : r.shaders)
        if (s.name == name) return &s;
    return nullptr;
}

void Shader::declare(ShaderDescription description) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (ShaderDescription& s : r.shaders)
        if (s.name == description.name) {
            // Assigned in place: a pointer from an earlier find keeps its address but now shows
            // the new content.
            s = std::move(description);
            return;
        }
    r.shaders.push_back(std::move(description));
}

std::vector<std::string> Shader::names() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Copies the names, so the caller can use them after the lock is gone.
    std::vector<std::string> out;
    for (const ShaderDescription& s : r.shaders) out.push_back(s.name);
    return out;
}

}  // namespace engine
