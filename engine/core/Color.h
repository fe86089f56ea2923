#pragma once
#include <glm/glm.hpp>

namespace engine {

// A linear RGBA colour, each channel nominally 0..1 (values above 1 are allowed for glow).
// Templates write colours as [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

}  // namespace engine
