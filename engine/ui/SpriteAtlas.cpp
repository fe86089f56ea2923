/*
 * Loads a sprite atlas from a JSON sidecar and a PNG, and looks its sprites up by index or name.
 * The text is parsed first into pixel rects and borders; attaching the texture then cuts rects to
 * the picture and computes texture coordinates, which need its size. Bad input is reported with a
 * warning and costs as little as possible: one field, one sprite or the picture, while the
 * remaining entries keep their indices.
 */
#include "engine/ui/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/AssetPath.h"
#include "engine/ui/FileBytes.h"

namespace engine {
namespace {

using nlohmann::json;

// Turns JSON values into sprite data, warning about what it cannot use. Fields are named by their
// path from the root, such as "/sprites/2/rect/3", so the faulty number can be found in the file.
class SidecarReader {
public:
    explicit SidecarReader(std::string_view file) : file(file) {}

    void Warn(const std::string& field, std::string_view problem) const {
        Log::Warning("sprite atlas '" + file + "': " + field + ": " + std::string(problem));
    }

    // Whole numbers, at least `minimum`, exactly four of them.
    bool ReadFour(const json& value, const std::string& field, int minimum, int out[4]) const {
        // On false, `out` may be partly filled or untouched, so callers leave without reading it.
        if (!value.is_array() || value.size() != 4) {
            Warn(field, "expected an array of 4 whole numbers");
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            const json& n = value[i];
            // The range is tested as long long before narrowing to int. A number written as 3.0 is
            // refused too, since the parser stores it as floating point.
            if (!n.is_number_integer() || n.get<long long>() < minimum || n.get<long long>() > Image::MAX_SIDE) {
                Warn(field + "/" + std::to_string(i), "expected a whole number from " + std::to_string(minimum) +
                                                          " to " + std::to_string(Image::MAX_SIDE));
                return false;
            }
            out[i] = n.get<int>();
        }
        return true;
    }

    // Returns a sprite whatever the entry holds: an unusable one is left empty, so that the caller
    // can still add it and keep the numbering.
    Sprite ReadSprite(const json& entry, const std::string& field) const {
        Sprite sprite;
        if (!entry.is_object()) {
            Warn(field, "expected an object with \"name\" and \"rect\"");
            return sprite;
        }
        for (const auto& [key, value] : entry.items())
            if (key != "name" && key != "rect" && key != "border") Warn(field + "/" + key, "unknown field, ignored");
        // Name and rect are read independently, so a sprite with a bad name can still be reached
        // by index, and one with a bad rect can still be found by name.
        ReadName(entry, field, sprite);
        ReadRect(entry, field, sprite);
        // Borders are checked against the sprite's size, so the rect has to be read first, and
        // without a usable one there is nothing to check against.
        if (!sprite.Empty()) ReadBorder(entry, field, sprite);
        return sprite;
    }

    // The explicit texture path, if the sidecar names a usable one.
    std::optional<std::string> ReadTexture(const json& root) const {
        auto it = root.find("texture");
        // Having no texture field is normal and gives no warning; the caller keeps the path it
        // already set.
        if (it == root.end()) return std::nullopt;
        if (!it->is_string()) {
            Warn("/texture", "expected an asset path string; using the sidecar's own path");
            return std::nullopt;
        }
        std::string why;
        auto path = AssetPath::Parse(it->get<std::string>(), &why);
        if (!path) {
            Warn("/texture", "refused asset path (" + why + "); using the sidecar's own path");
            return std::nullopt;
        }
        return path->Str();
    }

private:
    void ReadName(const json& entry, const std::string& field, Sprite& sprite) const {
        auto it = entry.find("name");
        if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
            Warn(field + "/name", "expected a non-empty string");
        else
            sprite.name = it->get<std::string>();
    }

    void ReadRect(const json& entry, const std::string& field, Sprite& sprite) const {
        auto it = entry.find("rect");
        if (it == entry.end()) {
            Warn(field + "/rect", "missing; the sprite draws nothing");
            return;
        }
        int r[4];
        // The sprite is filled in after all checks pass, so a refused rect leaves it at 0 x 0,
        // which counts as empty.
        if (!ReadFour(*it, field + "/rect", 0, r)) return;
        if (r[2] == 0 || r[3] == 0) {
            Warn(field + "/rect", "width and height must be above 0; the sprite draws nothing");
            return;
        }
        sprite.x = r[0];
        sprite.y = r[1];
        sprite.width = r[2];
        sprite.height = r[3];
    }

    void ReadBorder(const json& entry, const std::string& field, Sprite& sprite) const {
        auto it = entry.find("border");
        // Borders are optional: leaving them out means a plain sprite.
        if (it == entry.end()) return;
        int b[4];
        if (!ReadFour(*it, field + "/border", 0, b)) return;
        // Order is left, bottom, right, top. For a sprite 20 wide, left 12 and right 10 add up to
        // 22, so the whole border is dropped.
        if (b[0] + b[2] > sprite.width || b[1] + b[3] > sprite.height) {
            Warn(field + "/border", "left + right must fit the width and bottom + top the height; ignored");
            return;
        }
        sprite.border = glm::vec4(b[0], b[1], b[2], b[3]);
    }

    std::string file;
};

// Pixels of the sprite stick out of the texture: keep the part inside, so a typo in one rect shows
// as a visibly wrong sprite instead of sampling garbage from a neighbour.
void ClampToImage(Sprite& sprite, const Image& texture) {
    // Both edges are clamped, not the size: x 90 and width 20 in a texture 100 wide give edges 90
    // and 100, so width 10. A rect wholly outside ends with both edges equal, and so empty.
    const int x0 = std::clamp(sprite.x, 0, texture.Width());
    const int y0 = std::clamp(sprite.y, 0, texture.Height());
    const int x1 = std::clamp(sprite.x + sprite.width, 0, texture.Width());
    const int y1 = std::clamp(sprite.y + sprite.height, 0, texture.Height());
    sprite.x = x0;
    sprite.y = y0;
    sprite.width = x1 - x0;
    sprite.height = y1 - y0;
    // The cut sprite may be smaller than its borders. Left is limited first and right gets what
    // remains: at width 10, left 8 and right 6 become 8 and 2. Bottom and top follow the same
    // rule.
    sprite.border.x = std::min(sprite.border.x, static_cast<float>(sprite.width));
    sprite.border.z = std::min(sprite.border.z, static_cast<float>(sprite.width) - sprite.border.x);
    sprite.border.y = std::min(sprite.border.y, static_cast<float>(sprite.height));
    sprite.border.w = std::min(sprite.border.w, static_cast<float>(sprite.height) - sprite.border.y);
}

// Rects count rows from the top; texture coordinates from the bottom.
UvRect UvOf(const Sprite& sprite, const Image& image) {
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    // With a texture 100 high, a sprite at y 10 and 20 high runs from 1 - 30/100 = 0.7 up to 1 -
    // 10/100 = 0.9.
    return {sprite.x / w, 1.0f - (sprite.y + sprite.height) / h, (sprite.x + sprite.width) / w, 1.0f - sprite.y / h};
}

}  // namespace

SpriteAtlas SpriteAtlas::FromJson(std::string_view text, std::string_view name) {
    SpriteAtlas atlas;
    atlas.name = name;
    // The default picture shares the sidecar's path; a usable "texture" field replaces it below.
    atlas.texturePath = name;
    SidecarReader reader(name);
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        reader.Warn("/", "not a JSON object; the atlas has no sprites");
        return atlas;
    }
    for (const auto& [key, value] : root.items())
        if (key != "texture" && key != "sprites") reader.Warn("/" + key, "unknown field, ignored");
    if (auto texture = reader.ReadTexture(root)) atlas.texturePath = *texture;
    auto list = root.find("sprites");
    if (list == root.end() || !list->is_array()) {
        reader.Warn("/sprites", "expected an array of sprites; the atlas has none");
        return atlas;
    }
    for (std::size_t i = 0; i < list->size(); ++i)
        atlas.sprites.push_back(reader.ReadSprite((*list)[i], "/sprites/" + std::to_string(i)));
    // IndexOf gives the first match, so a sprite that does not get its own index back repeats an
    // earlier name. Unnamed sprites are left out, as they would all match one another.
    for (std::size_t i = 0; i < atlas.sprites.size(); ++i)
        if (!atlas.sprites[i].name.empty() && atlas.IndexOf(atlas.sprites[i].name) != static_cast<int>(i))
            reader.Warn("/sprites/" + std::to_string(i) + "/name",
                        "'" + atlas.sprites[i].name + "' is used twice; finding by name gives the first");
    return atlas;
}

SpriteAtlas SpriteAtlas::Load(const std::filesystem::path& root, std::string_view assetPath) {
    std::string why;
    // The path is checked before anything is read from disk; a refused one gives a nameless, empty
    // atlas.
    auto path = AssetPath::Parse(assetPath, &why);
    if (!path) {
        Log::Warning("sprite atlas '" + AssetPath::Printable(assetPath) + "' refused: " + why);
        return {};
    }
    auto bytes = FileBytes::Read(path->FileUnder(root, ".json"));
    if (!bytes) {
        Log::Warning("sprite atlas '" + path->Str() + "': missing or unreadable " +
                     path->FileUnder(root, ".json").string());
        // Unlike after a refused path, the atlas keeps its name here, so later warnings can
        // identify it.
        SpriteAtlas empty;
        empty.name = path->Str();
        return empty;
    }
    // The bytes are viewed in place with an explicit length, so they need no terminator.
    SpriteAtlas atlas =
        FromJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path->Str());
    // A picture that fails to load arrives as an empty image; SetTexture handles that and the
    // sprites stay listed.
    if (auto picture = AssetPath::Parse(atlas.texturePath))
        atlas.SetTexture(Image::LoadFile(picture->FileUnder(root, ".png")));
    return atlas;
}

void SpriteAtlas::SetTexture(const Image& image) {
    // ToBitmap supplies the rows bottom first, which is what the flipped coordinates from UvOf
    // rely on.
    texture = engine::Texture(image.ToBitmap(), name);
    texture.wrap = TextureWrap::CLAMP;
    texture.mipmaps = false;
    if (image.Empty()) {
        if (!sprites.empty()) Log::Warning("sprite atlas '" + name + "': no texture; its sprites draw nothing");
        // Leaves before UvOf, which would divide by a width and height of 0.
        return;
    }
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Sprite& sprite = sprites[i];
        if (sprite.Empty()) continue;
        // Touching the edge is fine: x 80 plus width 20 just fits a texture 100 wide.
        if (sprite.x + sprite.width > image.Width() || sprite.y + sprite.height > image.Height()) {
            Log::Warning("sprite atlas '" + name + "': /sprites/" + std::to_string(i) + "/rect: reaches outside the " +
                         std::to_string(image.Width()) + "x" + std::to_string(image.Height()) + " texture; cut to fit");
            ClampToImage(sprite, image);
        }
        // Computed after any cut, so the coordinates match the final rect.
        sprite.uv = UvOf(sprite, image);
    }
}

// An index out of range gives null, including the -1 that IndexOf returns for an unknown name;
// Find relies on this. The pointer refers into `sprites`, so it lasts no longer than that vector's
// storage.
const Sprite* SpriteAtlas::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &sprites[static_cast<std::size_t>(index)];
}

const Sprite* SpriteAtlas::Find(std::string_view spriteName) const { return Get(IndexOf(spriteName)); }

// A linear search, so code that needs a sprite often can keep the index and use Get.
int SpriteAtlas::IndexOf(std::string_view spriteName) const {
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].name == spriteName) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
