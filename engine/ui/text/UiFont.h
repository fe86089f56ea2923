#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text/Font.h"

namespace engine {

// A font asset as labels use it: the TrueType file, baked on demand at the sizes labels draw at.
// A bake size is the smallest of a few steps at or above the asked size (so text is scaled down,
// which keeps it crisp, and a screen of labels shares a handful of atlases), at most
// Font::MAX_PIXEL_SIZE.
class UiFont {
public:
    static constexpr float CHECK_SIZE = 16.0f;

    // Checks the file by baking it once; none, with the reason in `error`, when it is unusable.
    static std::shared_ptr<UiFont> FromBytes(std::vector<std::uint8_t> ttf, std::string name, std::string& error);

    const std::string& Name() const { return name; }
    // The font baked for drawing at `pixelSize` screen pixels. Frame thread only.
    const Font& At(float pixelSize) const;
    static float BakeSize(float pixelSize);
    // Whether At(pixelSize) has its font baked already (or would bake it now).
    bool IsBaked(float pixelSize) const { return baked.contains(static_cast<int>(BakeSize(pixelSize))); }
    std::size_t BakedCount() const { return baked.size(); }

private:
    Font::SharedFile file;
    std::string name;
    mutable std::map<int, std::unique_ptr<Font>> baked;
};

}  // namespace engine
