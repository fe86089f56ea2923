/*
 * Works out a widget's rectangle, its transform to the canvas and the group settings it inherits.
 * Resolve climbs from an object to its nearest canvas, then walks back down, passing the state of
 * each level through Child. Child takes the components gathered by PartsOf, folds in the group
 * through ApplyGroup and places the widget inside its parent's rectangle. Nothing is kept between
 * calls, so parents must be worked out before their children.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <array>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {
namespace {

// An object without a RectTransform fills its parent.
const RectSpec FILL_PARENT{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

}  // namespace

// The first live component of a kind wins. Disabled ones are returned too, so callers check for
// that where it matters.
UiParts UiLayout::PartsOf(const Object& object) {
    UiParts parts;
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        if (component->IsBeingDestroyed()) continue;
        if (!parts.rect)
            if (auto* rect = KindCast<RectTransform>(component, Component::KIND_RECT_TRANSFORM)) {
                parts.rect = rect;
                continue;
            }
        if (component->Is(Component::KIND_UI_GRAPHIC)) {
            parts.hasGraphic = true;
            continue;
        }
        if (!parts.selectable)
            if (auto* selectable = KindCast<Selectable>(component, Component::KIND_SELECTABLE)) {
                parts.selectable = selectable;
                continue;
            }
        if (!parts.group)
            if (auto* group = KindCast<UiGroup>(component, Component::KIND_UI_GROUP)) {
                parts.group = group;
                continue;
            }
        if (!parts.canvas)
            if (auto* canvas = KindCast<Canvas>(component, Component::KIND_CANVAS)) parts.canvas = canvas;
    }
    return parts;
}

// Alphas multiply, so 0.5 under 0.5 gives 0.25, while the flags can only turn off: a group cannot
// re-enable what one above it disabled.
UiElementState UiLayout::ApplyGroup(UiElementState state, const UiGroup* group) {
    if (group && group->IsActiveAndEnabled()) {
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    return state;
}

UiElementState UiLayout::Child(const UiElementState& parent, const Object& object, const UiParts& parts) {
    UiElementState state = ApplyGroup(parent, parts.group);
    const RectSpec layout = parts.rect ? parts.rect->Layout() : FILL_PARENT;
    UiRect rect = RectLayout::Resolve(layout, parent.rect);
    const glm::vec3 offset = object.LocalPosition();
    rect.x += offset.x;
    rect.y += offset.y;
    state.rect = rect;

    float feedback = 1.0f;
    if (parts.selectable && parts.selectable->IsActiveAndEnabled()) {
        feedback = parts.selectable->FeedbackScale();
        // Only state.rect moves, taking the children resolved against it along; `rect` stays
        // unshifted for the pivot below.
        state.rect.x += parts.selectable->FeedbackShift();
    }
    const glm::vec3 scale = object.LocalScale() * feedback;
    const glm::mat3 rotation = glm::mat3_cast(object.LocalRotation());
    // The rotation and scale seen face-on: a turn about the view axis turns the widget, one about
    // x or y foreshortens it (a card flip).
    const glm::vec2 ex = glm::vec2(rotation[0]) * scale.x;
    const glm::vec2 ey = glm::vec2(rotation[1]) * scale.y;
    // The early return keeps the toCanvas and transformed flag copied from the parent, so a plain
    // child of a rotated panel still turns with it.
    if (ex == glm::vec2(1.0f, 0.0f) && ey == glm::vec2(0.0f, 1.0f)) return state;
    const glm::vec2 pivot = RectLayout::PivotPoint(layout, rect);
    // Chosen so that the pivot maps to itself: with pivot (100, 50) and scale 2 the shift is
    // (-100, -50), and the point (110, 50) lands on (120, 50).
    const glm::vec2 shift = pivot - ex * pivot.x - ey * pivot.y;
    const glm::mat3 local(glm::vec3(ex, 0.0f), glm::vec3(ey, 0.0f), glm::vec3(shift, 1.0f));
    // The local matrix applies first, since its pivot is in layout space; the ancestors'
    // transforms follow.
    state.toCanvas = parent.toCanvas * local;
    state.transformed = true;
    return state;
}

const Camera* UiLayout::MainCameraFor(std::span<Canvas* const> canvases) {
    for (const Canvas* canvas : canvases)
        if (canvas->mode == CanvasMode::WORLD_FOLLOW) return Camera::Main();
    return nullptr;
}

bool UiLayout::Resolve(const Object& object, UiResolved& out) {
    // The widgets between the object and its canvas, nearest first: held in place up to a depth no
    // screen reaches, so that game code asking where a widget is every frame allocates nothing.
    constexpr std::size_t HELD = 32;
    std::array<const Object*, HELD> held{};
    std::vector<const Object*> deeper;
    std::size_t depth = 0;
    const Canvas* canvas = nullptr;
    for (const Object* o = &object; o; o = o->Parent()) {
        if (const Canvas* found = o->GetComponent<Canvas>()) {
            canvas = found;
            break;
        }
        if (depth < HELD)
            held[depth] = o;
        else
            deeper.push_back(o);
        ++depth;
    }
    out = UiResolved{};
    bool shown = true;
    if (canvas) {
        out.canvas = canvas;
        out.scale = canvas->Geometry().Scale();
        shown = canvas->RootState(out.state);
        // The climb stops before listing the canvas object, so Child never sees it and its own
        // group is applied here.
        out.state = ApplyGroup(out.state, UiLayout::PartsOf(canvas->GetObject()).group);
    } else {
        out.state.rect = {0.0f, 0.0f, UiCanvas::REFERENCE_SIZE.x, UiCanvas::REFERENCE_SIZE.y};
    }
    // Outermost first: at depth 34 this runs levels 33 and 32, then the loop below runs 31 down to
    // 0.
    for (auto it = deeper.rbegin(); it != deeper.rend(); ++it) out.state = Child(out.state, **it, PartsOf(**it));
    for (std::size_t i = std::min(depth, HELD); i-- > 0;) out.state = Child(out.state, *held[i], PartsOf(*held[i]));
    // `out` is filled in even when this returns false.
    return canvas && shown;
}

}  // namespace engine
