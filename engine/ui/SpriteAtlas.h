#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A texture plus the sprites cut from it, described by a JSON sidecar:
//
//   {
//     "texture": "UI/Sprites/Menu",          optional: asset path of the PNG, without extension;
//                                            by default the sidecar's own path (Menu.json -> Menu.png)
//     "sprites": [
//       {"name": "coin", "rect": [x, y, width, height]},
//       {"name": "panel", "rect": [0, 64, 48, 48], "border": [left, bottom, right, top]}
//     ]
//   }
//
// Rects are whole pixels from the texture's top-left corner (as an image editor shows them); borders
// are the nine-slice margins in pixels. A sprite's index is its place in "sprites", which is what
// inline `<sprite=N>` text tags refer to. Every problem is a warning naming the file and the JSON
// field; a broken entry stays as an empty sprite so the indices of the others do not shift.
class SpriteAtlas {
public:
    SpriteAtlas() = default;

    // `name` is the sidecar's asset path: it names the file in warnings and is the default texture.
    static SpriteAtlas FromJson(std::string_view json, std::string_view name);
    // Reads <root>/<assetPath>.json and its texture <root>/<texture>.png.
    static SpriteAtlas Load(const std::filesystem::path& root, std::string_view assetPath);

    // Checks every sprite against the picture (clamping rects that stick out, with a warning),
    // computes the texture coordinates and makes the texture (linear, clamped, no mipmaps).
    void SetTexture(const Image& image);

    const std::string& Name() const { return name; }
    // Asset path of the texture, without extension.
    const std::string& TexturePath() const { return texturePath; }
    // Empty pixels when the picture could not be loaded.
    const engine::Texture& Texture() const { return texture; }

    int Count() const { return static_cast<int>(sprites.size()); }
    // nullptr when the index is outside the atlas.
    const Sprite* Get(int index) const;
    // The first sprite of that name, or nullptr.
    const Sprite* Find(std::string_view spriteName) const;
    // Index of the first sprite of that name, or -1.
    int IndexOf(std::string_view spriteName) const;

private:
    std::string name;
    std::string texturePath;
    engine::Texture texture;
    std::vector<Sprite> sprites;
};

}  // namespace engine
