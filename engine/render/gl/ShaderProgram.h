#pragma once
#include <cstdint>
#include <functional>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A linked vertex + fragment program. Sources come without a #version line: the header for the
// platform's GLSL dialect is put in front, so one source serves desktop GL 3.3 and GLES 3 / WebGL2.
// A compile or link error is logged with the program's name and leaves the program invalid;
// drawing with an invalid program is skipped, never fatal.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    bool IsValid() const { return program != 0; }
    void Use() const;

    // Set on the program in use (Use it first); an invalid program ignores them.
    void Set(std::string_view uniform, int value);
    void Set(std::string_view uniform, float value);
    void Set(std::string_view uniform, const glm::vec2& value);
    void Set(std::string_view uniform, const glm::vec3& value);
    void Set(std::string_view uniform, const glm::vec4& value);
    void Set(std::string_view uniform, const glm::mat3& value);
    void Set(std::string_view uniform, const glm::mat4& value);

    // A uniform's location, looked up once and kept (-1 when the program has none of that name), for
    // the Set overloads by location that a renderer calls per draw.
    int Location(std::string_view uniform);
    void Set(int location, int value) const;
    void Set(int location, float value) const;
    void Set(int location, const glm::vec2& value) const;
    void Set(int location, const glm::vec3& value) const;
    void Set(int location, const glm::vec4& value) const;
    void Set(int location, const glm::mat3& value) const;
    void Set(int location, const glm::mat4& value) const;

    static const char* VersionHeader();

private:
    void Release();

    unsigned program = 0;
    std::uint32_t context = 0;  // the one it was linked in
    std::string name;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations;
};

}  // namespace engine
