#pragma once
// One linked GLSL program with its uniform locations looked up once by name.
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>

namespace engine::gl {

// Vertex attribute slots every program shares.
enum VertexSlot : unsigned {
    SLOT_POSITION = 0,
    SLOT_NORMAL = 1,
    SLOT_UV = 2,
    SLOT_COLOR = 3,
    SLOT_INSTANCE_MODEL = 4,    // four columns: 4 to 7
    SLOT_INSTANCE_NORMAL = 8,   // three columns: 8 to 10
};

class GlProgram {
public:
    // Throws "[GlProgram::GlProgram] <name>: <compiler log>" when a stage does not compile or link.
    GlProgram(std::string name, const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const;
    int location(std::string_view uniform) const;  // -1 when the program has no such uniform
    bool has(std::string_view uniform) const { return location(uniform) >= 0; }
    void set(std::string_view uniform, float v) const;
    void set(std::string_view uniform, int v) const;
    void set(std::string_view uniform, const glm::vec2& v) const;
    void set(std::string_view uniform, const glm::vec3& v) const;
    void set(std::string_view uniform, const glm::vec4& v) const;
    void set(std::string_view uniform, const glm::mat3& v) const;
    void set(std::string_view uniform, const glm::mat4& v) const;
    const std::string& name() const { return _name; }

private:
    std::string _name;
    unsigned _program = 0;
    // Looked up by string_view without making a string: names over the small-string size would
    // otherwise allocate on every uniform of every draw.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> _locations;
};

}  // namespace engine::gl
