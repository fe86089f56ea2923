#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// A renderer's copy of CPU data on the graphics device (buffers, textures). The CPU object owns
// it so the copy dies with its source; only the renderer knows the concrete type.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

// Where a CPU object keeps its device copy and the data version that copy was made from, so the
// renderer uploads lazily (meshes and textures can be made with no context, e.g. headless).
struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    std::uint64_t uploadedVersion = 0;

    bool IsCurrent(std::uint64_t version) const { return resource && uploadedVersion == version; }
};

}  // namespace engine
