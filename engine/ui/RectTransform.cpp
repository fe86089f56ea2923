/*
 * Answers where a widget is and moves it to a screen point, by resolving the layout through its
 * ancestors on demand. Reading goes from layout space through canvas units to pixels; placing goes
 * the opposite way and stores the result as an anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Object.h"
#include "engine/ui/UiLayout.h"

namespace engine {

void RectTransform::SetSpec(const RectSpec& layout) {
    anchorMin = layout.anchorMin;
    anchorMax = layout.anchorMax;
    pivot = layout.pivot;
    anchoredPosition = layout.anchoredPosition;
    sizeDelta = layout.sizeDelta;
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

UiElementState RectTransform::State() const {
    UiResolved resolved;
    // Without an object the default state is returned.
    if (ObjectPtr()) UiLayout::Resolve(GetObject(), resolved);
    return resolved.state;
}

glm::vec2 RectTransform::ScreenPosition() const {
    UiResolved resolved;
    if (!ObjectPtr()) return glm::vec2(0.0f);
    UiLayout::Resolve(GetObject(), resolved);
    // The pivot is found in the unrotated layout rect first; ToCanvas then applies the transforms.
    const glm::vec2 pivotPoint = RectLayout::PivotPoint(Layout(), resolved.state.rect);
    return resolved.CanvasToScreen(resolved.state.ToCanvas(pivotPoint));
}

void RectTransform::SetScreenPosition(glm::vec2 screenPixels) {
    if (!ObjectPtr()) return;
    // The pivot is placed in the parent's layout space: the widget's own rotation and scale turn
    // about the pivot, so they do not move it.
    UiResolved parent;
    const Object* parentObject = GetObject().Parent();
    if (parentObject) UiLayout::Resolve(*parentObject, parent);
    glm::vec2 target;
    // If the point has no counterpart in the parent's layout space, the widget stays where it was.
    if (!parent.state.ToLayout(parent.ScreenToCanvas(screenPixels), target)) return;
    const glm::vec3 offset = GetObject().LocalPosition();
    // The local position is added on top of the layout, so it is taken off here; otherwise the
    // widget would land that far from the target.
    anchoredPosition = RectLayout::AnchoredPositionFor(Layout(), parent.state.rect, target - glm::vec2(offset));
}

}  // namespace engine
