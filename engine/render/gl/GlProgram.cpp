/*
 * Builds a GLSL program from two sources and sets its uniforms by name. The constructor compiles
 * both stages, fixes the attribute slots, links, and throws with the driver's log if a step fails,
 * leaving no GL objects behind. Afterwards use() must come before set(), because glUniform writes
 * to the program in use. Each set() goes through location(), which remembers what GL answered.
 */
#include "engine/render/gl/GlProgram.h"

#include "engine/render/gl/GlApi.h"

#include <glm/gtc/type_ptr.hpp>

#include <stdexcept>
#include <vector>

namespace engine::gl {

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero. With no log the buffer is still one zero
    // byte, so the return below gives an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data()) : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log has to be read before the shader is deleted.
        std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error("[GlProgram::GlProgram] " + name + (stage == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(std::string name, const std::string& vertexSource, const std::string& fragmentSource) : _name(std::move(name)) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, _name);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource, _name);
    } catch (...) {
        // The vertex shader is not owned by any object yet, so it must be freed by hand.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Bindings take effect at the next link, so they must precede it. They let one vertex layout
    // serve every program.
    glBindAttribLocation(_program, SLOT_POSITION, "a_position");
    glBindAttribLocation(_program, SLOT_NORMAL, "a_normal");
    glBindAttribLocation(_program, SLOT_UV, "a_uv");
    glBindAttribLocation(_program, SLOT_COLOR, "a_color");
    glLinkProgram(_program);
    // Still attached, the shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(_program, true);
        // A constructor that throws never runs the destructor, so the program is deleted here.
        glDeleteProgram(_program);
        throw std::runtime_error("[GlProgram::GlProgram] " + _name + " (link): " + log);
    }
}

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

void GlProgram::use() const { glUseProgram(_program); }

// Misses are stored too: an absent uniform costs one GL query, and later calls find the -1 in the
// map.
int GlProgram::location(std::string_view uniform) const {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    std::string key(uniform);
    int loc = glGetUniformLocation(_program, key.c_str());
    _locations.emplace(std::move(key), loc);
    return loc;
}

// A uniform the program lacks is skipped silently, so callers can offer every value to every
// program.
void GlProgram::set(std::string_view u, float v) const { if (int l = location(u); l >= 0) glUniform1f(l, v); }
void GlProgram::set(std::string_view u, int v) const { if (int l = location(u); l >= 0) glUniform1i(l, v); }
void GlProgram::set(std::string_view u, const glm::vec2& v) const { if (int l = location(u); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v)); }
void GlProgram::set(std::string_view u, const glm::vec3& v) const { if (int l = location(u); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v)); }
void GlProgram::set(std::string_view u, const glm::vec4& v) const { if (int l = location(u); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v)); }
// GL_FALSE: glm stores matrices by column, as GL expects.
void GlProgram::set(std::string_view u, const glm::mat3& v) const {
    if (int l = location(u); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::set(std::string_view u, const glm::mat4& v) const {
    if (int l = location(u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace engine::gl
