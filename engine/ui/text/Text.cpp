/*
 * Turns a label's fields into laid-out quads and hands them to the UI batch. LayoutFor is the one
 * place that lays out; Emit and Refresh both go through it and share its cached result, which it
 * reuses while text, size and style stay equal. The Prepare functions work ahead of drawing: they
 * bake the font and reserve room in that same cache without laying out.
 */
#include "engine/ui/text/Text.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiLayout.h"

namespace engine {
namespace {

bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.alignH == b.alignH && a.alignV == b.alignV &&
           a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.spriteSheet == b.spriteSheet &&
           a.effect == b.effect && a.effectColor == b.effectColor && a.effectDistance == b.effectDistance &&
           a.material == b.material;
}

}  // namespace

void Text::SetFont(std::shared_ptr<const UiFont> value) {
    // The name is copied out first because the next line moves the pointer away.
    const std::string path = value ? value->Name() : std::string();
    font.Reset(path, std::move(value));
}

void Text::SetSpriteSheet(std::shared_ptr<const SpriteAtlas> value) {
    const std::string path = value ? value->Name() : std::string();
    spriteSheet.Reset(path, std::move(value));
}

TextStyle Text::StyleFor(float canvasScale) const {
    TextStyle style;
    // Sizes go from canvas units to pixels here: a font size of 36 at scale 2 asks the font for
    // 72.
    style.size = fontSize * canvasScale;
    style.font = font ? &font->At(style.size) : nullptr;
    style.color = color;
    style.alignH = alignH;
    style.alignV = alignV;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    style.spriteSheet = spriteSheet.Get();
    style.effect = effect;
    style.effectColor = effectColor;
    style.effectDistance = effectDistance * canvasScale;
    return style;
}

const TextLayoutResult& Text::LayoutFor(glm::vec2 size, float canvasScale) {
    Cache& c = *cache;
    const TextStyle style = StyleFor(canvasScale);
    // A changed canvas scale is noticed through the style, whose font size and effect distance are
    // already scaled.
    if (c.valid && c.size == size && c.text == text && SameStyle(c.style, style)) return c.result;
    c.text = text;
    c.style = style;
    c.size = size;
    c.scale = canvasScale;
    c.valid = true;
    ++c.layouts;
    TextLayout::Layout(text, {0.0f, 0.0f, size.x, size.y}, style, c.result);
    return c.result;
}

const TextLayoutResult& Text::Refresh() {
    if (!font || !ObjectPtr()) {
        // Clearing the result keeps an old layout from being reported, and dropping `valid` forces
        // a new one once there is a font and an object.
        cache->result = TextLayoutResult{};
        cache->valid = false;
        return cache->result;
    }
    UiResolved resolved;
    UiLayout::Resolve(GetObject(), resolved);
    return LayoutFor(resolved.state.rect.Size() * resolved.scale, resolved.scale);
}

void Text::Prepare() {
    if (!font || !ObjectPtr()) return;
    UiResolved resolved;
    UiLayout::Resolve(GetObject(), resolved);  // a canvas shown nowhere yet still gives its scale
    // Called for its effect: the size must match the one StyleFor computes, or the first draw
    // would ask for another.
    font->At(fontSize * resolved.scale);
    // Room for twice the text (at least a short line), each character with its outline's copies.
    constexpr std::size_t SHORTEST = 32;
    constexpr std::size_t QUADS_PER_CHARACTER = 5;
    // Counted in bytes, so text beyond ASCII gets more room. 10 bytes give 32 characters, 160
    // quads and 5 lines; 40 bytes give 80, 400 and 11.
    const std::size_t characters = std::max(SHORTEST, 2 * text.size());
    Cache& c = *cache;
    c.text.reserve(characters);
    c.result.quads.reserve(characters * QUADS_PER_CHARACTER);
    c.result.lines.reserve(characters / 8 + 1);
}

bool Text::PrepareBakes() const {
    if (!font || !ObjectPtr()) return false;
    UiResolved resolved;
    UiLayout::Resolve(GetObject(), resolved);
    return !font->IsBaked(fontSize * resolved.scale);
}

void Text::PrepareUnder(const Object& root) {
    for (Text* label : root.GetComponentsInChildren<Text>(true)) label->Prepare();
}

bool Text::PrepareUnder(const Object& root, int& newSizes) {
    bool all = true;
    for (Text* label : root.GetComponentsInChildren<Text>(true)) {
        if (label->PrepareBakes()) {
            // With no allowance left, a label that needs a bake is skipped, but the loop goes on
            // so that labels whose size is already baked still get their room.
            if (newSizes <= 0) {
                all = false;
                continue;
            }
            --newSizes;
        }
        label->Prepare();
    }
    return all;
}

glm::vec2 Text::PreferredSize() {
    const TextLayoutResult& result = Refresh();
    // The scale stays 0 until the first layout, and dividing by it must be avoided.
    return cache->scale > 0.0f ? result.size / cache->scale : glm::vec2(0.0f);
}

void Text::Emit(UiBatch& batch, const UiRect& rect, float canvasScale, float inheritedAlpha) {
    if (!font) {
        if (!cache->warnedNoFont && !text.empty()) {
            cache->warnedNoFont = true;
            Log::Warning("text on '" + (ObjectPtr() ? GetObject().name : std::string("?")) +
                         "' has no font (or its font failed to load); drawn as nothing");
        }
        return;
    }
    const TextLayoutResult& result = LayoutFor(rect.Size(), canvasScale);
    // Tint and fades multiply the laid-out colours, so they need no new layout.
    glm::vec4 multiply = Tint();
    multiply.w *= alpha * inheritedAlpha;
    if (multiply.w <= 0.0f) return;
    // Quads are taken by value, so moving and tinting them leaves the cached layout untouched for
    // the next frame.
    for (UiQuad quad : result.quads) {
        quad.dest.x += rect.x;
        quad.dest.y += rect.y;
        quad.color *= multiply;
        batch.AddQuad(quad);
    }
}

}  // namespace engine
