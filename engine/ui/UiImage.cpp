/*
 * Picks the sprite an image shows and hands its look to UiImageGeometry as a description. Emit
 * asks Find for the sprite each time; Find keeps its last answer, found or not, until the atlas,
 * name or index differs. A sprite name wins over an index, and an atlas with a single sprite needs
 * neither.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiImageGeometry.h"

namespace engine {

void UiImage::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void UiImage::SetSprite(std::shared_ptr<const SpriteAtlas> atlas, std::string name) {
    // The name has to be read before atlas is moved from on the next line.
    const std::string path = atlas ? atlas->Name() : std::string();
    sprite.Reset(path, std::move(atlas));
    spriteName = std::move(name);
}

const Sprite* UiImage::CurrentSprite() const { return Find(); }

const Sprite* UiImage::Find() const {
    const SpriteAtlas* atlas = sprite.Get();
    Lookup& l = *lookup;
    if (l.atlas == atlas && l.name == spriteName && l.index == spriteIndex) return l.found;
    l.atlas = atlas;
    l.name = spriteName;
    l.index = spriteIndex;
    l.found = nullptr;
    if (!atlas) return nullptr;
    if (!spriteName.empty())
        l.found = atlas->Find(spriteName);
    else if (spriteIndex >= 0)
        l.found = atlas->Get(spriteIndex);
    else if (atlas->Count() == 1)
        l.found = atlas->Get(0);
    else
        return nullptr;
    // warned stays set when the name or index changes, so only the first missing sprite is logged.
    if (!l.found && !l.warned) {
        l.warned = true;
        const std::string which = spriteName.empty() ? "#" + std::to_string(spriteIndex) : "'" + spriteName + "'";
        Log::Warning("image on '" + (ObjectPtr() ? GetObject().name : std::string("?")) + "': atlas '" + atlas->Name() +
                     "' has no sprite " + which + "; drawn as a plain colour");
    }
    return l.found;
}

void UiImage::Emit(UiBatch& batch, const UiRect& rect, float canvasScale, float inheritedAlpha) {
    UiImageDesc desc;
    desc.rect = rect;
    desc.color = EffectiveColor(inheritedAlpha);
    // EffectiveColor has already multiplied the alphas into the colour, so a second factor here
    // would fade the image twice.
    desc.alpha = 1.0f;
    const SpriteAtlas* atlas = sprite.Get();
    if (const Sprite* found = Find()) {
        desc.SetSprite(*atlas, *found);
    } else if (atlas && spriteName.empty() && spriteIndex < 0) {
        // With no name or index set and no single sprite to fall back on, the whole atlas texture
        // is drawn.
        desc.texture = &atlas->Texture();
    }
    desc.type = type;
    desc.borderScale = canvasScale * pixelsPerUnitMultiplier;
    desc.fillMethod = fillMethod;
    desc.fillOrigin = fillOrigin;
    desc.fillAmount = fillAmount;
    desc.clockwise = fillClockwise;
    UiImageGeometry::Emit(batch, desc);
}

}  // namespace engine
