#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiElementState.h"
#include "engine/ui/UiEnums.h"

namespace engine {

class Camera;

// The root of a UI: everything below its object is laid out against it and drawn over the 3D view,
// in hierarchy order (later siblings on top). Canvases draw by ascending sortOrder, and in hierarchy
// order among equals; an object with a canvas of its own below another canvas belongs to its own
// canvas only.
//
// SCREEN covers the screen, in canvas units of the reference resolution scaled to the screen
// (UiCanvas). WORLD_FOLLOW makes the root a followSize rectangle centred on where the object's
// world position (plus worldOffset) shows on the main camera, drawn and hit nowhere while that
// point is behind the camera: floating bars over ships. With keepInside, a following root is moved
// (never resized) so that it, grown by insideReach on each side (left, bottom, right, top: room its
// children take beyond it, as a rising label does), stays insideMargin canvas units from every screen
// edge; one too big for the screen is centred on it. With keepClear as well, it (grown the same way)
// is then moved out of every KeepClear area of its engine, the shortest way that keeps it inside
// those edges (where no way does, it stays): a pop-up never covers what the game marks.
class Canvas : public Behaviour {
    SALVO_COMPONENT(Canvas)
public:
    std::uint32_t Kinds() const override { return Behaviour::Kinds() | KIND_CANVAS; }
    Canvas() = default;

    int sortOrder = 0;
    glm::vec2 referenceResolution = UiCanvas::REFERENCE_SIZE;
    CanvasMode mode = CanvasMode::SCREEN;
    glm::vec3 worldOffset{0.0f};
    glm::vec2 followSize{200.0f, 40.0f};
    bool keepInside = false;
    float insideMargin = 0.0f;
    glm::vec4 insideReach{0.0f};
    bool keepClear = false;

    SALVO_FIELDS(Canvas, SALVO_FIELD(sortOrder), SALVO_FIELD(referenceResolution), SALVO_FIELD(mode),
                 SALVO_FIELD(worldOffset), SALVO_FIELD(followSize), SALVO_FIELD(keepInside), SALVO_FIELD(insideMargin),
                 SALVO_FIELD(insideReach), SALVO_FIELD(keepClear))

    // The canvas over the current screen (Device's render resolution).
    UiCanvas Geometry() const;
    // The root rectangle this frame; false when the canvas shows nowhere (a followed point behind
    // the camera, or no camera). Passes that place many canvases find the main camera once and
    // hand it in; without it, a following canvas looks it up.
    bool RootState(UiElementState& root) const;
    bool RootState(UiElementState& root, const Camera* mainCamera) const;

protected:
    void Attached() override;
    // `rect` moved as keepInside asks, inside `screen` (canvas units).
    UiRect KeptInside(const UiRect& rect, const UiRect& screen) const;
    // `rect` moved out of the engine's KeepClear areas on `camera`, inside `screen`.
    UiRect KeptClear(const UiRect& rect, const UiCanvas& geometry, const Camera& camera) const;
    void Detached() override;
};

}  // namespace engine
