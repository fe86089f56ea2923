/*
 * Walks each canvas's object tree and appends its graphics to one batch, noting where each
 * graphic's indices begin. Build resets the output, the starts and the counters first, so they
 * describe the same frame. EmitGraphic lets an untransformed graphic write straight to the batch;
 * a transformed one goes through `scratch` and AppendTransformed.
 */
#include "engine/ui/UiBatchBuilder.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiLayout.h"

namespace engine {

void UiBatchBuilder::Build(std::span<Canvas* const> canvases, UiBatch& out) {
    out.Clear();
    pieceStarts.clear();
    stats = UiBuildStats{};
    const Camera* camera = UiLayout::MainCameraFor(canvases);
    for (Canvas* canvas : canvases) {
        UiElementState root;
        if (!canvas->RootState(root, camera)) continue;
        const float scale = canvas->Geometry().Scale();
        ++stats.canvases;
        UiLayout::Walk(canvas->GetObject(), root,
                       [&](Object& object, const UiParts& parts, const UiElementState& state) {
                           // Alpha only multiplies on the way down: nothing below a transparent group shows.
                           if (!(state.alpha > 0.0f)) return false;
                           // True still descends: an object without a graphic may have children
                           // that draw.
                           if (!parts.hasGraphic) return true;
                           for (const auto& component : object.Components()) {
                               auto* graphic = KindCast<UiGraphic>(component.get(), Component::KIND_UI_GRAPHIC);
                               if (graphic && graphic->IsActiveAndEnabled()) EmitGraphic(*graphic, state, scale, out);
                           }
                           return true;
                       });
    }
}

void UiBatchBuilder::EmitGraphic(UiGraphic& graphic, const UiElementState& state, float scale, UiBatch& out) {
    ++stats.graphics;
    // Taken before emitting, so a graphic that adds no indices shares its start with the next one.
    pieceStarts.push_back(static_cast<std::uint32_t>(out.Indices().size()));
    const UiRect& r = state.rect;
    const UiRect screen{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    if (!state.transformed) {
        graphic.Emit(out, screen, scale, state.alpha);
        return;
    }
    scratch.Clear();
    graphic.Emit(scratch, screen, scale, state.alpha);
    // The canvas-unit transform, conjugated to screen pixels: only its translation scales.
    glm::mat3 toScreen = state.toCanvas;
    // With scale 2, a shift of 30 canvas units becomes 60 pixels, while the rotation and scale
    // columns hold ratios and stay.
    toScreen[2].x *= scale;
    toScreen[2].y *= scale;
    AppendTransformed(scratch, toScreen, out);
}

void UiBatchBuilder::AppendTransformed(const UiBatch& source, const glm::mat3& toScreen, UiBatch& out) {
    const auto& vertices = source.Vertices();
    const auto& indices = source.Indices();
    for (const UiDrawCommand& command : source.Commands()) {
        const std::uint32_t end = command.firstIndex + command.indexCount;
        for (std::uint32_t i = command.firstIndex; i + 3 <= end; i += 3) {
            // Copies, because indices may share a vertex: moving it in place would transform it
            // twice.
            UiVertex triangle[3] = {vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]};
            for (UiVertex& v : triangle) {
                const glm::vec3 p = toScreen * glm::vec3(v.position, 1.0f);
                v.position = {p.x, p.y};
            }
            // Three vertices make a fan of one triangle, so triangle order is kept, but shared
            // vertices are duplicated: a quad of 4 becomes 6.
            out.AddFan(command.texture, command.material, triangle);
        }
    }
}

}  // namespace engine
