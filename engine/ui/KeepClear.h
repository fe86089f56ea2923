#pragma once
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Camera;
class MeshRenderer;
class EngineContext;
class UiCanvas;

// Marks what labels that move on their own must not cover: the rectangle the meshes of its object
// (its renderers and those below it) take on the main camera, grown by `margin` canvas units. A
// following canvas with keepClear (a pop-up's) is moved out of every such rectangle of its engine,
// the shortest way that keeps it inside the screen. An area shows nowhere while any corner of its
// meshes' bounds is behind the camera.
class KeepClear : public Behaviour {
    SALVO_COMPONENT(KeepClear)
public:
    KeepClear() = default;

    float margin = 0.0f;

    SALVO_FIELDS(KeepClear, SALVO_FIELD(margin))

    void OnEnable() override;
    void OnDisable() override;

    // The canvas rectangle this area takes on `camera`; false when it shows nowhere.
    bool AreaOn(const Camera& camera, const UiCanvas& canvas, UiRect& area) const;
    // Every enabled area of the engine whose context is `context`, in the order they were enabled.
    static const std::vector<const KeepClear*>& All(EngineContext& context);

private:
    mutable std::vector<MeshRenderer*> renderers;  // reused, so a steady frame allocates nothing
};

}  // namespace engine
