#pragma once
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class EngineContext;
class Object;

// Everything the renderers under a root can draw (active or not: pooled shells, hidden effects),
// made resident on the device before it is first shown: textures with their mipmaps, meshes, and
// the driver's program variants for each material's state. A stage load asks for its stage while
// the transition covers the screen; the next frame built draws each item once, invisibly, so no
// frame of play uploads or compiles.
class RenderWarmUp {
public:
    // On the root's engine; the root is walked when the next frame is built, so what a load adds
    // in the same frame is included.
    static void Request(const Object& root);
    // The resources of every root asked for since the last call, for the frame being built.
    static void TakeInto(EngineContext& context, std::vector<WarmUpItem>& into);
};

}  // namespace engine
