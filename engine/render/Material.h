#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

// Which shader draws the surface.
//   UNLIT: colour x main texture x vertex colour, plus emission.
//   LIT:   the same lit by the frame's directional light and ambient.
//   SKY:   full-screen background; vertical gradient with a sun disc facing the light.
//   SEA:   lit water whose vertices follow animated waves in world space.
enum class ShaderKind { UNLIT, LIT, SKY, SEA };
// Opaque surfaces write depth and draw first; blended ones draw after, far to near, without depth writes.
enum class BlendMode { OPAQUE, ALPHA, ADDITIVE };

// How a surface looks, as plain data that code and templates set. Extra shader inputs live in a
// map of named floats and colours; "colour" and "emission" read and write the fields below, so
// either way of setting them agrees. Names the shader does not use are kept and ignored.
//
// Named inputs read by the shaders (default in brackets):
//   SKY: colours "topColour", "horizonColour", "groundColour", "sunColour"; floats "sunSize"
//        (degrees, [2.5]), "sunGlow" ([0.6]), "horizonSharpness" ([3]).
//   SEA: colours "crestColour", "foamColour"; floats "waveHeight" ([0.35]), "waveLength" ([9]),
//        "waveSpeed" ([1]), "waveDirection" (degrees from +z toward +x, [30]), "specular" ([0.6]).
//   LIT, SEA: float "wrap" (soft light wrap-around for the low-poly look, 0..1, [0.3]).
class Material {
public:
    // The named inputs above as the shaders take them, defaults filled in. Worked out again only
    // after a SetFloat or SetColour, so a draw reads them without a look-up by name.
    struct ShaderInputs {
        float wrap, sunSize, sunGlow, horizonSharpness;
        float waveHeight, waveLength, waveSpeed, waveDirection, specular;
        glm::vec4 topColour, horizonColour, groundColour, sunColour, crestColour, foamColour;
    };

    std::string name;
    ShaderKind shader = ShaderKind::LIT;
    BlendMode blend = BlendMode::OPAQUE;
    bool fog = true;
    bool doubleSided = false;
    int renderOrder = 0;  // within its pass (opaque or blended), lower draws first
    glm::vec4 colour{1.0f};
    glm::vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 mainTextureScale{1.0f};
    glm::vec2 mainTextureOffset{0.0f};

    bool IsBlended() const { return blend != BlendMode::OPAQUE; }

    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool HasFloat(std::string_view key) const;
    void SetColour(std::string_view key, const glm::vec4& value);
    glm::vec4 GetColour(std::string_view key, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    bool HasColour(std::string_view key) const;
    const ShaderInputs& Inputs() const;

    const std::map<std::string, float, std::less<>>& Floats() const { return floats; }
    const std::map<std::string, glm::vec4, std::less<>>& Colours() const { return colours; }

    // Names as written in material files: "unlit", "lit", "sky", "sea"; "opaque", "alpha", "additive".
    static std::optional<ShaderKind> ParseShader(std::string_view text);
    static std::optional<BlendMode> ParseBlend(std::string_view text);

private:
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, glm::vec4, std::less<>> colours;
    std::uint64_t version = 1;  // of the named inputs
    mutable std::uint64_t inputsVersion = 0;
    mutable ShaderInputs inputs{};
};

}  // namespace engine
