#pragma once
#include <memory>
#include <string>

#include "engine/data/AssetRef.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/UiFont.h"

namespace engine {

// A text label: UTF-8 text in its rectangle, with line breaks, wrapping, alignment, an outline or
// shadow, and inline `<sprite=N>` pictures from its sprite sheet. Sizes are canvas units.
//
// Fields may be changed freely: the label lays out again only when its text, font, size, colours,
// alignment, wrapping, effect, sprite sheet or rectangle size changed since the last layout, so a
// moving or fading label costs no layout. Not a raycast target unless asked.
class Text : public UiGraphic {
    SALVO_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    AssetRef<UiFont> font;
    float fontSize = 36.0f;
    TextAlignH alignH = TextAlignH::LEFT;
    TextAlignV alignV = TextAlignV::TOP;
    bool wrap = true;
    float lineSpacing = 1.0f;
    TextEffect effect = TextEffect::NONE;
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    AssetRef<SpriteAtlas> spriteSheet;

    SALVO_DERIVED_FIELDS(Text, UiGraphic, SALVO_FIELD(text), SALVO_FIELD(font), SALVO_FIELD(fontSize),
                         SALVO_FIELD(alignH), SALVO_FIELD(alignV), SALVO_FIELD(wrap), SALVO_FIELD(lineSpacing),
                         SALVO_FIELD(effect), SALVO_FIELD_COLOR(effectColor), SALVO_FIELD(effectDistance),
                         SALVO_FIELD(spriteSheet))

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    void SetFont(std::shared_ptr<const UiFont> value);
    void SetSpriteSheet(std::shared_ptr<const SpriteAtlas> value);

    // Lays out now for where the label is this frame (if anything changed) and returns the layout,
    // in screen pixels relative to the label's rectangle (its bottom-left corner at 0, 0).
    const TextLayoutResult& Refresh();
    const TextLayoutResult& LastLayout() const { return cache->result; }
    // How many times the label has laid out its text.
    int LayoutCount() const { return cache->layouts; }
    // Size of the laid-out text in canvas units.
    glm::vec2 PreferredSize();
    // Bakes the font at the size the label is drawn at under its canvas's present scale, shown or
    // not, and makes room for a longer text than it has, so the first frame that shows it (a popup,
    // a panel opened in play) or a counter that gains a digit bakes and allocates nothing.
    void Prepare();
    // Whether Prepare would bake a font size not baked yet.
    bool PrepareBakes() const;
    // The same for every label under `root`, shown or not.
    static void PrepareUnder(const Object& root);
    // As PrepareUnder, baking at most `newSizes` font sizes not baked yet (it is lowered by those it
    // bakes): one bake of a large size is tens of milliseconds on a phone, and a load that spreads them
    // over its frames keeps each frame short. False when a label was left for a later call.
    static bool PrepareUnder(const Object& root, int& newSizes);

    void Emit(UiBatch& batch, const UiRect& rect, float canvasScale, float inheritedAlpha) override;

private:
    struct Cache {
        TextLayoutResult result;
        std::string text;
        TextStyle style;
        glm::vec2 size{-1.0f};
        float scale = 0.0f;
        bool valid = false;
        bool warnedNoFont = false;
        int layouts = 0;
    };
    TextStyle StyleFor(float canvasScale) const;
    const TextLayoutResult& LayoutFor(glm::vec2 size, float canvasScale);

    UiTransient<Cache> cache;
};

}  // namespace engine
