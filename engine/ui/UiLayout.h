#pragma once
#include <span>

#include <glm/vec2.hpp>

#include "engine/scene/Object.h"
#include "engine/ui/UiElementState.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Selectable;
class UiGroup;

// The UI components of one object that layout and drawing look at, found in one pass.
struct UiParts {
    RectTransform* rect = nullptr;
    UiGroup* group = nullptr;
    Selectable* selectable = nullptr;
    Canvas* canvas = nullptr;
    bool hasGraphic = false;
};

// A widget resolved from its canvas down: its state and how canvas units map to the screen.
struct UiResolved {
    UiElementState state;
    const Canvas* canvas = nullptr;  // none when the widget is under no canvas
    float scale = 1.0f;              // screen pixels per canvas unit

    glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return screen / scale; }
    glm::vec2 CanvasToScreen(glm::vec2 point) const { return point * scale; }
};

// Rectangle resolution for widgets: the same rules for drawing, hit tests and game code asking
// where a widget is.
class UiLayout {
public:
    static UiParts PartsOf(const Object& object);
    // The state of `object` under a parent in state `parent`: its rect resolved against the parent's,
    // moved by its local position, turned and scaled about its pivot, its group applied.
    static UiElementState Child(const UiElementState& parent, const Object& object, const UiParts& parts);
    // The group of the canvas's own object applied to the canvas root.
    static UiElementState ApplyGroup(UiElementState state, const UiGroup* group);

    // Walks up to the nearest canvas and back down. Without a canvas, resolves against the reference
    // resolution at scale 1 and returns false; false too when the canvas shows nowhere this frame.
    static bool Resolve(const Object& object, UiResolved& out);
    // The main camera when one of the canvases follows a world point, else none (no scene search).
    static const Camera* MainCameraFor(std::span<Canvas* const> canvases);

    // Calls visit(object, parts, state) for the canvas's object and then every active object below
    // it in hierarchy order (draw order), skipping objects being destroyed and branches that have a
    // canvas of their own. `visit` returns false to skip the object's children.
    template <class Visit>
    static void Walk(Object& canvasObject, const UiElementState& root, Visit&& visit) {
        const UiParts parts = PartsOf(canvasObject);
        const UiElementState state = ApplyGroup(root, parts.group);
        if (visit(canvasObject, parts, state)) WalkChildren(canvasObject, state, visit);
    }

private:
    template <class Visit>
    static void WalkChildren(Object& object, const UiElementState& state, Visit& visit) {
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            Object& child = *object.Child(i);
            if (!child.ActiveInHierarchy() || child.IsBeingDestroyed()) continue;
            const UiParts parts = PartsOf(child);
            if (parts.canvas) continue;
            const UiElementState childState = Child(state, child, parts);
            if (visit(child, parts, childState)) WalkChildren(child, childState, visit);
        }
    }
};

}  // namespace engine
