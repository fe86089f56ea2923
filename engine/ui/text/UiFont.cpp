/*
 * Holds one TrueType file and bakes it at a fixed ladder of sizes, each on first request and then
 * kept in a map.
 */
#include "engine/ui/text/UiFont.h"

#include <cmath>

namespace engine {
namespace {

constexpr float STEPS[] = {12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256};

}  // namespace

std::shared_ptr<UiFont> UiFont::FromBytes(std::vector<std::uint8_t> ttf, std::string name, std::string& error) {
    auto font = std::make_shared<UiFont>();
    font->file = Font::Share(std::move(ttf));
    font->name = std::move(name);
    auto check = std::make_unique<Font>(Font::FromShared(font->file, CHECK_SIZE, font->name));
    if (!check->Valid() || check->GlyphCount() == 0) {
        error = "not a usable TrueType font";
        return nullptr;
    }
    // The check bake is not wasted: 16 is also a step, so a later At(14) finds it under key 16.
    font->baked[static_cast<int>(CHECK_SIZE)] = std::move(check);
    return font;
}

float UiFont::BakeSize(float pixelSize) {
    // The negated test also sends NaN to the smallest step.
    if (!(pixelSize > 0.0f)) return STEPS[0];
    for (float step : STEPS)
        if (step >= pixelSize) return step;
    return Font::MAX_PIXEL_SIZE;
}

// For 30.5 this looks up key 32. The map owns fonts by pointer.
const Font& UiFont::At(float pixelSize) const {
    const int size = static_cast<int>(BakeSize(pixelSize));
    auto it = baked.find(size);
    if (it == baked.end())
        it = baked.emplace(size, std::make_unique<Font>(Font::FromShared(file, static_cast<float>(size), name))).first;
    return *it->second;
}

}  // namespace engine
