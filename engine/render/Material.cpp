#include "engine/render/Material.h"

namespace engine {
namespace {

constexpr std::string_view COLOUR = "colour";
constexpr std::string_view EMISSION = "emission";

}  // namespace

void Material::SetFloat(std::string_view key, float value) {
    auto found = floats.find(key);
    if (found != floats.end())
        found->second = value;
    else
        floats.emplace(std::string(key), value);
}

float Material::GetFloat(std::string_view key, float fallback) const {
    auto found = floats.find(key);
    return found != floats.end() ? found->second : fallback;
}

bool Material::HasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }

void Material::SetColour(std::string_view key, const glm::vec4& value) {
    if (key == COLOUR)
        colour = value;
    else if (key == EMISSION)
        emission = value;
    else if (auto found = colours.find(key); found != colours.end())
        found->second = value;
    else
        colours.emplace(std::string(key), value);
}

glm::vec4 Material::GetColour(std::string_view key, const glm::vec4& fallback) const {
    if (key == COLOUR) return colour;
    if (key == EMISSION) return emission;
    auto found = colours.find(key);
    return found != colours.end() ? found->second : fallback;
}

bool Material::HasColour(std::string_view key) const {
    return key == COLOUR || key == EMISSION || colours.find(key) != colours.end();
}

std::optional<ShaderKind> Material::ParseShader(std::string_view text) {
    if (text == "unlit") return ShaderKind::UNLIT;
    if (text == "lit") return ShaderKind::LIT;
    if (text == "sky") return ShaderKind::SKY;
    if (text == "sea") return ShaderKind::SEA;
    return std::nullopt;
}

std::optional<BlendMode> Material::ParseBlend(std::string_view text) {
    if (text == "opaque") return BlendMode::OPAQUE;
    if (text == "alpha") return BlendMode::ALPHA;
    if (text == "additive") return BlendMode::ADDITIVE;
    return std::nullopt;
}

}  // namespace engine
