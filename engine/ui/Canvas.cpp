/*
 * Turns a canvas's settings into the root rectangle its children are laid out against. Screen mode
 * takes the whole canvas rectangle; follow mode projects a world point through a camera, converts
 * it to canvas units, then optionally corrects the result in two stages, first against the screen
 * edges and then against the marked areas. The rectangle is worked out afresh on each call, and
 * the canvas registers with its engine's UiSystem while attached.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiCanvas Canvas::Geometry() const {
    const Screen& screen = GetDevice().screen;
    return UiCanvas({static_cast<float>(screen.Width()), static_cast<float>(screen.Height())}, referenceResolution);
}

bool Canvas::RootState(UiElementState& root) const {
    // The camera is looked up only in follow mode, as screen mode never reads it.
    return RootState(root, mode == CanvasMode::WORLD_FOLLOW ? Camera::Main() : nullptr);
}

bool Canvas::RootState(UiElementState& root, const Camera* camera) const {
    const UiCanvas geometry = Geometry();
    // Reset first, so a false return leaves a default state rather than values from an earlier
    // call.
    root = UiElementState{};
    if (mode == CanvasMode::SCREEN) {
        root.rect = geometry.Root();
        return true;
    }
    if (!camera || !ObjectPtr()) return false;
    const ScreenPoint point = camera->WorldToScreenPoint(GetObject().Position() + worldOffset);
    if (point.behind) return false;
    const glm::vec2 centre = geometry.ToCanvas({point.x, point.y});
    root.rect = {centre.x - followSize.x * 0.5f, centre.y - followSize.y * 0.5f, followSize.x, followSize.y};
    if (keepInside) root.rect = KeptInside(root.rect, geometry.Root());
    // Runs after KeptInside because it accepts only moves that end within the margins. A root too
    // big for them therefore fits no move and stays centred.
    if (keepInside && keepClear) root.rect = KeptClear(root.rect, geometry, *camera);
    return true;
}

namespace {

// The start of a span of `length` (plus `before` and `after` around it) moved to lie within
// [low, high]; centred there when it cannot.
float KeptStart(float start, float length, float before, float after, float low, float high) {
    const float room = high - low, need = before + length + after;
    // Leaving here also keeps the clamp below valid, since its lower bound must not exceed its
    // upper. With low 10, high 110, length 30, before 5 and after 15, the start is held to 15..65.
    if (need >= room) return low + (room - need) * 0.5f + before;
    return std::clamp(start, low + before, high - after - length);
}

}  // namespace

UiRect Canvas::KeptInside(const UiRect& rect, const UiRect& screen) const {
    UiRect kept = rect;
    const glm::vec2 lo = screen.Min() + glm::vec2(insideMargin),
                    hi = screen.Min() + screen.Size() - glm::vec2(insideMargin);
    kept.x = KeptStart(rect.x, rect.width, insideReach.x, insideReach.z, lo.x, hi.x);
    kept.y = KeptStart(rect.y, rect.height, insideReach.y, insideReach.w, lo.y, hi.y);
    return kept;
}

// Each area the show's room overlaps pushes it out across the nearest of the area's four sides that
// leaves the room inside the margins.
UiRect Canvas::KeptClear(const UiRect& rect, const UiCanvas& geometry, const Camera& camera) const {
    const UiRect screen = geometry.Root();
    const glm::vec2 lo = screen.Min() + glm::vec2(insideMargin),
                    hi = screen.Min() + screen.Size() - glm::vec2(insideMargin);
    UiRect kept = rect;
    for (const KeepClear* clear : KeepClear::All(Context())) {
        UiRect area;
        if (!clear->AreaOn(camera, geometry, area)) continue;
        // The show's room: the rectangle grown by its reach.
        const glm::vec2 roomMin = kept.Min() - glm::vec2(insideReach.x, insideReach.y),
                        roomMax = kept.Max() + glm::vec2(insideReach.z, insideReach.w);
        // Touching edges do not count as overlap, so a room moved flush against an area is clear
        // of it.
        if (roomMin.x >= area.XMax() || roomMax.x <= area.x || roomMin.y >= area.YMax() || roomMax.y <= area.y)
            continue;
        // Each move runs along one axis. A room spanning x 100..200 against an area spanning
        // 180..300 gets +200 or -20 sideways.
        const glm::vec2 moves[4] = {{area.XMax() - roomMin.x, 0.0f},
                                    {area.x - roomMax.x, 0.0f},
                                    {0.0f, area.YMax() - roomMin.y},
                                    {0.0f, area.y - roomMax.y}};
        const glm::vec2* best = nullptr;
        for (const glm::vec2& move : moves) {
            const glm::vec2 from = roomMin + move, to = roomMax + move;
            if (from.x < lo.x || from.y < lo.y || to.x > hi.x || to.y > hi.y) continue;
            // One component is always zero, so the sum is the distance moved; on a tie the earlier
            // entry wins.
            if (!best || glm::abs(move.x) + glm::abs(move.y) < glm::abs(best->x) + glm::abs(best->y)) best = &move;
        }
        // Later areas are tested against the moved rectangle.
        if (best) kept.x += best->x, kept.y += best->y;
    }
    return kept;
}

void Canvas::Attached() { UiSystem::Of(GetObject().GetScene().GetEngine()).AddCanvas(this); }

void Canvas::Detached() {
    // Find may give null, in which case there is no list to leave.
    if (UiSystem* system = UiSystem::Find(GetObject().GetScene().GetEngine())) system->RemoveCanvas(this);
}

}  // namespace engine
