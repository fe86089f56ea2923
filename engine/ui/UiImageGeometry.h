#pragma once
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiImageDesc.h"

namespace engine {

// Turns an image widget's description into batch geometry.
class UiImageGeometry {
public:
    // Dispatches on desc.type. An image whose texture failed to load (empty, already warned about)
    // and a fully transparent one add nothing.
    static void Emit(UiBatch& batch, const UiImageDesc& desc);

    // The rect with the whole uv rect.
    static void Simple(UiBatch& batch, const UiImageDesc& desc);
    // Nine quads: corners keep their pixel size (border x borderScale), edges stretch along one axis,
    // the centre along both. When the rect is smaller than two borders, both shrink in proportion.
    // Quads of zero area are left out; without a sprite size it draws as Simple.
    static void Sliced(UiBatch& batch, const UiImageDesc& desc);
    // Horizontal and vertical fills cut the rect and its uv at the fill amount from the origin side.
    // A radial fill is a fan from the centre covering fillAmount x 360 degrees, starting at the origin
    // side's midpoint; angles are taken in the rect's own 0..1 square, so 45 degrees meets a corner.
    // Fill 0 adds nothing.
    static void Filled(UiBatch& batch, const UiImageDesc& desc);

private:
    static void Radial(UiBatch& batch, const UiImageDesc& desc, float amount);
};

}  // namespace engine
