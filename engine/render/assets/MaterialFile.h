#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"

namespace engine {

class ResourceStore;

// Reads a material file (".mat.json"): a JSON object with any of
//   "name"          string (default: the asset path)
//   "shader"        "unlit" | "lit" | "sky" | "sea"                 (default "lit")
//   "blend"         "opaque" | "alpha" | "additive"                 (default "opaque")
//   "colour", "emission"   a colour: "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] (0..1)
//   "fog", "doubleSided"   bools; "renderOrder" a whole number
//   "texture"       asset path of a ".png" texture; "textureScale", "textureOffset" [x, y]
//   "floats"        {"waveHeight": 0.4, ...}; "colours" {"topColour": "#3366cc", ...}
// Keys starting with "//" are comments. Anything else, or a value of the wrong kind, refuses the file
// with the reason in `error` (the store's warning names the file). A texture that cannot be loaded
// leaves the material untextured (the store has logged why).
class MaterialFile {
public:
    // `store`, when given, loads the texture (synchronously: textures have no finish step).
    static std::shared_ptr<Material> Parse(std::string_view text, const std::string& path, ResourceStore* store,
                                           std::string& error);
    // "#RRGGBB", "#RRGGBBAA" or 3 to 4 numbers; false for anything else.
    static bool ParseColour(std::string_view text, glm::vec4& out);
};

}  // namespace engine
