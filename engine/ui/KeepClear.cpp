/*
 * Keeps a list of enabled areas per engine context and, on request, turns one area's mesh bounds
 * into a canvas rectangle. Enabling and disabling edit that list, and All returns a reference to
 * it, so a caller sees later changes. AreaOn projects the bounds afresh on each call and keeps
 * only its reused renderer list.
 */
#include "engine/ui/KeepClear.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/render/Mesh.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiCanvas.h"

namespace engine {

namespace {

// The enabled areas of one engine.
struct KeepClearAreas {
    std::vector<const KeepClear*> areas;
};

KeepClearAreas& AreasOf(EngineContext& context) {
    return context.Get<KeepClearAreas>(EngineContext::Inherit::INHERIT_NONE);
}

}  // namespace

const std::vector<const KeepClear*>& KeepClear::All(EngineContext& context) { return AreasOf(context).areas; }

void KeepClear::OnEnable() {
    auto& areas = AreasOf(Context()).areas;
    // Enabling twice must not list an area twice; the first entry keeps its place.
    if (std::find(areas.begin(), areas.end(), this) == areas.end()) areas.push_back(this);
}

void KeepClear::OnDisable() { std::erase(AreasOf(Context()).areas, this); }

bool KeepClear::AreaOn(const Camera& camera, const UiCanvas& canvas, UiRect& area) const {
    glm::vec2 lo(1e30f), hi(-1e30f);
    bool any = false;
    renderers.clear();
    GetObject().CollectComponentsInChildren(renderers, false);
    for (const MeshRenderer* renderer : renderers) {
        if (!renderer->IsActiveAndEnabled() || !renderer->mesh) continue;
        const Bounds& bounds = renderer->mesh->GetBounds();
        if (bounds.IsEmpty()) continue;
        const glm::mat4 toWorld = renderer->GetObject().LocalToWorld();
        // The bits of `corner` pick max or min per axis: 5 (binary 101) is max.x, min.y, max.z. A
        // rotated box can have its screen extreme at any corner.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                                  corner & 4 ? bounds.max.z : bounds.min.z};
            const ScreenPoint p = camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
            if (p.behind) return false;
            const glm::vec2 at = canvas.ToCanvas({p.x, p.y});
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
            any = true;
        }
    }
    // With no usable mesh, lo and hi still hold their inverted start values.
    if (!any) return false;
    lo -= glm::vec2(margin);
    hi += glm::vec2(margin);
    area = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

}  // namespace engine
