#pragma once
#include "engine/render/CameraView.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace engine {

// Anything on a scene object that adds draws to the frame: mesh renderers, line renderers, particle
// systems. RenderFrameBuilder calls Submit on every active and enabled one, in hierarchy order; what
// it adds must stay valid until the frame is drawn (the renderer's own members are).
class Renderer : public Behaviour {
public:
    std::uint32_t Kinds() const override { return Behaviour::Kinds() | KIND_RENDERER; }
    ~Renderer() override { Object::NoteStructureChange(); }  // the gather's list must drop it
    virtual void Submit(RenderFrame& frame, const CameraView& camera) = 0;
    // The mesh (may be none) and material it can draw, active or not, for the warm-up.
    virtual void Resources(std::vector<WarmUpItem>& /*into*/) const {}

protected:
    Renderer() = default;
    Renderer(const Renderer& other) = default;
};

}  // namespace engine
