#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class Engine;
class Object;
class Renderer;
class Scene;

// Gathers what one frame draws from a running engine's scene, with no GL involved (so headless
// tests can check it): the main camera's view (its aspect from the screen's render resolution),
// RenderSettings' sky, light (following the sun) and fog, the engine's game time for the sea, and
// every active and enabled Renderer (mesh renderers, line renderers, particle systems) in hierarchy
// order. The renderers' places are found by walking the scene only when its structure changed
// (Object::StructureVersion); each frame then checks just their own state. Without a main camera the frame has the
// screen's aspect and a default view. The frame borrows the components' meshes and materials: draw it before the
// frame's destroys.
class RenderFrameBuilder {
public:
    void Build(Engine& engine, RenderFrame& frame);
    // Whether the last Build found a main camera.
    bool HadCamera() const { return hadCamera; }

private:
    static constexpr std::size_t RESERVED_RENDERERS = 4096;
    static constexpr std::size_t RESERVED_PARTICLE_SYSTEMS = 512;
    static constexpr std::size_t RESERVED_LINES = 64;

    void Collect(const Object& object);

    bool hadCamera = false;
    // Every renderer in the scene in hierarchy order, active or not, as of `collectedVersion`.
    std::vector<Renderer*> renderers;
    const Scene* collectedScene = nullptr;
    std::uint64_t collectedVersion = 0;
};

}  // namespace engine
