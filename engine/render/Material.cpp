/*
 * Keeps a material's named floats and colours and serves them to shaders as one ready struct. The
 * setters raise a version counter, and Inputs rebuilds its cached struct only when that counter
 * has moved on. The parse functions turn words into enum values.
 */
#include "engine/render/Material.h"

namespace engine {
namespace {

constexpr std::string_view COLOUR = "colour";
constexpr std::string_view EMISSION = "emission";

}  // namespace

void Material::SetFloat(std::string_view key, float value) {
    // Raised even when the value stays the same, which costs at most one rebuild. Other code that
    // changes the maps must raise it too, or Inputs keeps returning old values.
    ++version;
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
    ++version;
    // These two names go to the fields and not into the map, so Colours() does not list them.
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
    // The two field names count as present even if nobody has set them.
    return key == COLOUR || key == EMISSION || colours.find(key) != colours.end();
}

const Material::ShaderInputs& Material::Inputs() const {
    // The version starts at 1 and inputsVersion at 0, so the first call builds the struct. The
    // returned reference is to the cache, so a later rebuild changes what its holder sees.
    if (inputsVersion == version) return inputs;
    inputs.wrap = GetFloat("wrap", 0.3f);
    inputs.sunSize = GetFloat("sunSize", 2.5f);
    inputs.sunGlow = GetFloat("sunGlow", 0.6f);
    inputs.horizonSharpness = GetFloat("horizonSharpness", 3.0f);
    inputs.waveHeight = GetFloat("waveHeight", 0.35f);
    inputs.waveLength = GetFloat("waveLength", 9.0f);
    inputs.waveSpeed = GetFloat("waveSpeed", 1.0f);
    inputs.waveDirection = GetFloat("waveDirection", 30.0f);
    inputs.specular = GetFloat("specular", 0.6f);
    inputs.topColour = GetColour("topColour", {0.22f, 0.45f, 0.78f, 1.0f});
    inputs.horizonColour = GetColour("horizonColour", {0.75f, 0.84f, 0.92f, 1.0f});
    inputs.groundColour = GetColour("groundColour", {0.30f, 0.36f, 0.42f, 1.0f});
    inputs.sunColour = GetColour("sunColour", {1.0f, 0.95f, 0.82f, 1.0f});
    inputs.crestColour = GetColour("crestColour", {0.25f, 0.62f, 0.78f, 1.0f});
    inputs.foamColour = GetColour("foamColour", {0.88f, 0.94f, 0.97f, 1.0f});
    inputsVersion = version;
    return inputs;
}

std::optional<ShaderKind> Material::ParseShader(std::string_view text) {
    // The match is exact, including case: "Lit" gives nullopt.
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
