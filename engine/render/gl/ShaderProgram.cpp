/*
 * Compiles two GLSL stages, links them and sets uniforms on the result. Build is all or nothing:
 * `program` stays 0 unless both stages compile and the link succeeds, and with 0 Use binds no
 * program and the Set overloads do nothing. Setting by name goes through Location, whose cache is
 * valid for one linked program and is emptied by Release at the start of each Build.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/GlContext.h"

namespace engine {
namespace {

// Shaders and programs have separate query functions in GL, so the flag must match the kind of
// object passed.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log. At least one
    // zero byte is kept, so the string built below ends properly and is empty in that case.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns the shader, which the caller must delete, or 0 after logging the error. The header goes
// first because GLSL wants #version ahead of any other code.
GLuint Compile(GLenum stage, std::string_view source, const std::string& name) {
    std::string full = std::string(ShaderProgram::VersionHeader()) + std::string(source);
    const char* text = full.c_str();
    GLuint shader = glCreateShader(stage);
    // The null length array tells GL to read up to the terminating zero. GL copies the text during
    // the call, so `full` may go afterwards.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    const char* kind = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    Log::Error("shader '" + name + "': " + kind + " stage does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

// GLSL ES gives fragment shaders no default float precision, so the precision lines are required
// there.
const char* ShaderProgram::VersionHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

void ShaderProgram::Release() {
    GlContext::Release(context, GlContext::Kind::PROGRAM, program);
    program = 0;
    // Locations belong to one link; kept across a rebuild, they could address different uniforms.
    locations.clear();
}

bool ShaderProgram::Build(std::string_view programName, std::string_view vertexSource,
                          std::string_view fragmentSource) {
    // The old program goes first, so a failed rebuild leaves none rather than the previous one.
    Release();
    name = programName;
    context = GlContext::Current();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    // Checked after both compiles, so errors in both stages show up in a single attempt.
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
    glLinkProgram(linked);
    // Deleting an attached shader only marks it; GL frees it when the program is deleted, so this
    // is right whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("shader '" + name + "' does not link: " + InfoLog(linked, true));
        glDeleteProgram(linked);
        return false;
    }
    program = linked;
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program); }

// The map's transparent hash lets a cached name be found without building a string. Misses are
// cached as -1 too, so an absent uniform is asked for only once.
int ShaderProgram::Location(std::string_view uniform) {
    auto found = locations.find(uniform);
    if (found != locations.end()) return found->second;
    // A string_view need not end in a zero, which GL requires. The copy then becomes the map key.
    std::string key(uniform);
    int location = program ? glGetUniformLocation(program, key.c_str()) : -1;
    locations.emplace(std::move(key), location);
    return location;
}

// GL silently ignores location -1, so a uniform the shader lacks or the compiler removed needs no
// check here or in the other overloads.
void ShaderProgram::Set(std::string_view uniform, int value) {
    if (program) glUniform1i(Location(uniform), value);
}
void ShaderProgram::Set(std::string_view uniform, float value) {
    if (program) glUniform1f(Location(uniform), value);
}
void ShaderProgram::Set(std::string_view uniform, const glm::vec2& value) {
    if (program) glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view uniform, const glm::vec3& value) {
    if (program) glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view uniform, const glm::vec4& value) {
    if (program) glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
// GL_FALSE means no transpose: glm stores matrices column by column, as GL expects.
void ShaderProgram::Set(std::string_view uniform, const glm::mat3& value) {
    if (program) glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view uniform, const glm::mat4& value) {
    if (program) glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

// These overloads skip the name lookup. A location must come from this program and be fetched
// again after each Build.
void ShaderProgram::Set(int location, int value) const {
    if (program) glUniform1i(location, value);
}
void ShaderProgram::Set(int location, float value) const {
    if (program) glUniform1f(location, value);
}
void ShaderProgram::Set(int location, const glm::vec2& value) const {
    if (program) glUniform2fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::vec3& value) const {
    if (program) glUniform3fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::vec4& value) const {
    if (program) glUniform4fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::mat3& value) const {
    if (program) glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::mat4& value) const {
    if (program) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
