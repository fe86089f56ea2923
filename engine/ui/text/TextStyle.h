#pragma once
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Font;
class SpriteAtlas;

enum class TextAlignH { LEFT, CENTER, RIGHT };
enum class TextAlignV { TOP, MIDDLE, BOTTOM };
enum class TextEffect { NONE, OUTLINE, SHADOW };

// How a label draws its text, resolved to screen pixels.
struct TextStyle {
    const Font* font = nullptr;
    // Em size in screen pixels (the label's size x canvas scale). The font is scaled from the size it
    // was baked at: bake at the size used on screen for the crispest text.
    float size = 36.0f;
    glm::vec4 color{1.0f};
    TextAlignH alignH = TextAlignH::LEFT;
    TextAlignV alignV = TextAlignV::TOP;
    // Break lines at spaces to fit the rect's width (inside a word too long for a line of its own).
    bool wrap = true;
    // Multiplies the font's baseline-to-baseline distance.
    float lineSpacing = 1.0f;
    // Where inline <sprite=N> tags take their pictures from.
    const SpriteAtlas* spriteSheet = nullptr;
    // Extra copies of the glyphs drawn under them: OUTLINE at (+-x, +-y) of effectDistance, SHADOW at
    // effectDistance. Inline sprites get no effect.
    TextEffect effect = TextEffect::NONE;
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    std::uint32_t material = 0;
};

}  // namespace engine
