#pragma once
#include <memory>
#include <string>

#include "engine/data/AssetRef.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// An image widget: a sprite of an atlas (or a plain colour without one), drawn simple, nine-sliced or
// filled (horizontal, vertical or radial, up to fillAmount).
//
// The sprite is `spriteName` in the atlas when named, else the one at `spriteIndex` when that is 0
// or more, else the atlas's only sprite, else its whole texture. A name or index the atlas does not
// have draws the image as a plain colour, with one warning.
class UiImage : public UiGraphic {
    SALVO_COMPONENT(UiImage)
public:
    UiImage() = default;

    AssetRef<SpriteAtlas> sprite;
    std::string spriteName;
    int spriteIndex = -1;
    ImageType type = ImageType::SIMPLE;
    FillMethod fillMethod = FillMethod::HORIZONTAL;
    FillOrigin fillOrigin = FillOrigin::LEFT;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Sliced borders: sprite pixels per canvas unit are multiplied by this.
    float pixelsPerUnitMultiplier = 1.0f;

    SALVO_DERIVED_FIELDS(UiImage, UiGraphic, SALVO_FIELD(sprite), SALVO_FIELD(spriteName), SALVO_FIELD(spriteIndex),
                         SALVO_FIELD(type), SALVO_FIELD(fillMethod), SALVO_FIELD(fillOrigin), SALVO_FIELD(fillAmount),
                         SALVO_FIELD(fillClockwise), SALVO_FIELD(pixelsPerUnitMultiplier))

    float FillAmount() const { return fillAmount; }
    // Held to 0..1.
    void SetFillAmount(float amount);
    // An atlas made or loaded by code; `name` empty keeps the index rule above.
    void SetSprite(std::shared_ptr<const SpriteAtlas> atlas, std::string name = {});
    // The sprite drawn this frame, or none (plain colour or whole texture).
    const Sprite* CurrentSprite() const;

    void Emit(UiBatch& batch, const UiRect& rect, float canvasScale, float inheritedAlpha) override;

private:
    struct Lookup {
        const SpriteAtlas* atlas = nullptr;
        std::string name;
        int index = -1;
        const Sprite* found = nullptr;
        bool warned = false;
    };
    const Sprite* Find() const;

    mutable UiTransient<Lookup> lookup;
};

}  // namespace engine
