/*
 * Turns the text of a material file into a Material. Parse checks that the JSON is an object,
 * starts from a default material and hands each key to a Reader, which writes the value into the
 * matching field. The first key that is refused ends the work: the half-filled material is dropped
 * and the caller gets null with the reason in `error`.
 */
#include "engine/render/assets/MaterialFile.h"

#include <nlohmann/json.hpp>

#include "engine/data/ResourceStore.h"
#include "engine/data/ResourceStoreKinds.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Returns -1 for a character that is not a hex digit, which ParseColour relies on to refuse the
// text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes `out` only on success, so a refused value leaves the field as it was. Array numbers are
// not clamped to 0..1.
bool ReadColour(const Json& v, glm::vec4& out) {
    if (v.is_string()) return MaterialFile::ParseColour(v.get_ref<const std::string&>(), out);
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    // Alpha stays 1 when the array has three numbers.
    glm::vec4 colour{1.0f};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        colour[static_cast<int>(i)] = v[i].get<float>();
    }
    out = colour;
    return true;
}

bool ReadVec2(const Json& v, glm::vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// Reads the entries of a "floats" or "colours" object into the material.
bool ReadNamed(const Json& v, bool colours, Material& material, std::string& error) {
    if (!v.is_object()) {
        error = std::string("\"") + (colours ? "colours" : "floats") + "\" must be an object";
        return false;
    }
    // Entries ahead of a bad one are already set when this returns false; that does no harm
    // because Parse then discards the material.
    for (const auto& [key, value] : v.items()) {
        glm::vec4 colour{1.0f};
        if (colours && ReadColour(value, colour))
            material.SetColour(key, colour);
        else if (!colours && value.is_number())
            material.SetFloat(key, value.get<float>());
        else {
            error = std::string(colours ? "colours/" : "floats/") + key + ": expected " +
                    (colours ? "a colour such as \"#3366cc\" or [r, g, b, a]" : "a number");
            return false;
        }
    }
    return true;
}

// Applies one key at a time to a material it only refers to, so the material must outlive it.
class Reader {
public:
    Reader(Material& material, ResourceStore* store) : material(material), store(store) {}

    bool Key(const std::string& key, const Json& v, std::string& error) {
        // Returns false so that it can end a return expression: in `Read(...) || fail(...)` it
        // runs, and sets the error, only when the read has failed.
        auto fail = [&](const char* expected) {
            error = key + ": expected " + expected;
            return false;
        };
        // Tested first, so a comment key may hold a value of any kind.
        if (key.rfind("//", 0) == 0) return true;
        if (key == "name") return v.is_string() ? (material.name = v.get<std::string>(), true) : fail("a string");
        if (key == "shader") return Shader(v) || fail("\"unlit\", \"lit\", \"sky\" or \"sea\"");
        if (key == "blend") return Blend(v) || fail("\"opaque\", \"alpha\" or \"additive\"");
        if (key == "colour")
            return ReadColour(v, material.colour) || fail("a colour such as \"#3366cc\" or [r, g, b, a]");
        if (key == "emission")
            return ReadColour(v, material.emission) || fail("a colour such as \"#3366cc\" or [r, g, b]");
        if (key == "fog") return v.is_boolean() ? (material.fog = v.get<bool>(), true) : fail("true or false");
        if (key == "doubleSided")
            return v.is_boolean() ? (material.doubleSided = v.get<bool>(), true) : fail("true or false");
        // A number written with a decimal point, such as 2.0, is refused.
        if (key == "renderOrder")
            return v.is_number_integer() ? (material.renderOrder = v.get<int>(), true) : fail("a whole number");
        // Succeeds for any string, even when no texture results: the file is still good and the
        // material stays untextured.
        if (key == "texture") return v.is_string() ? (LoadTexture(v.get<std::string>()), true) : fail("an asset path");
        if (key == "textureScale") return ReadVec2(v, material.mainTextureScale) || fail("[x, y]");
        if (key == "textureOffset") return ReadVec2(v, material.mainTextureOffset) || fail("[x, y]");
        // ReadNamed sets its own error, which names the entry inside the object, so `fail` is not
        // used here.
        if (key == "floats") return ReadNamed(v, false, material, error);
        if (key == "colours") return ReadNamed(v, true, material, error);
        error = "unknown key \"" + key +
                "\" (known: name, shader, blend, colour, emission, fog, doubleSided, renderOrder, texture, "
                "textureScale, textureOffset, floats, colours)";
        return false;
    }

private:
    bool Shader(const Json& v) {
        // The kind is checked first because get_ref throws when the value is not a string. An
        // unknown word leaves the shader unchanged.
        auto kind = v.is_string() ? Material::ParseShader(v.get_ref<const std::string&>()) : std::nullopt;
        if (kind) material.shader = *kind;
        return kind.has_value();
    }
    bool Blend(const Json& v) {
        auto mode = v.is_string() ? Material::ParseBlend(v.get_ref<const std::string&>()) : std::nullopt;
        if (mode) material.blend = *mode;
        return mode.has_value();
    }
    // Textures loaded through the store are shared between materials and never changed after loading.
    void LoadTexture(const std::string& texturePath) {
        if (!store || texturePath.empty()) return;
        // The cast removes the const from the store's pointer to fit the field. Calling SetPixels
        // through it would change the picture for the other materials that share it.
        material.mainTexture = std::const_pointer_cast<engine::Texture>(store->Load<engine::Texture>(texturePath));
    }

    Material& material;
    // May be null; a "texture" key is then accepted but loads nothing.
    ResourceStore* store;
};

}  // namespace

bool MaterialFile::ParseColour(std::string_view text, glm::vec4& out) {
    // The length check also keeps text[i + 1] in range below, as the digits always come in whole
    // pairs.
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    glm::vec4 colour{1.0f};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // "#3366cc" gives 51, 102 and 204, so 0.2, 0.4 and 0.8, with alpha left at 1.
        colour[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = colour;
    return true;
}

std::shared_ptr<Material> MaterialFile::Parse(std::string_view text, const std::string& path, ResourceStore* store,
                                              std::string& error) {
    std::shared_ptr<Json> json = ParseJsonText(text, error);
    if (!json) return nullptr;
    // Without this check an array's positions would reach the Reader as keys and be reported as
    // unknown.
    if (!json->is_object()) {
        error = "a material file holds one JSON object";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    // Set before the keys are read, so that a "name" key replaces it.
    material->name = path;
    Reader reader(*material, store);
    for (const auto& [key, value] : json->items())
        if (!reader.Key(key, value, error)) return nullptr;
    return material;
}

}  // namespace engine
