#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A renderer's copy of CPU data on the graphics device (buffers, textures). The CPU object owns
// it so the copy dies with its source; only the renderer knows the concrete type. `context` is the
// device context the copy was made in: its names mean nothing in any other.
class GpuResource {
public:
    virtual ~GpuResource() = default;
    std::uint32_t context = 0;
};

// Where a CPU object keeps its device copies, one per context that drew it, with the data version
// each was made from, so the renderer uploads lazily (meshes and textures can be made with no
// context, e.g. headless) and again in a new context.
class GpuSlot {
public:
    struct Copy {
        std::unique_ptr<GpuResource> resource;
        std::uint64_t uploadedVersion = 0;

        bool IsCurrent(std::uint64_t version) const { return resource && uploadedVersion == version; }
    };

    // The copy for `context` (an empty one is added when there is none). Copies of contexts that
    // `isLive` says are gone are dropped first: their names died with their context.
    Copy& For(std::uint32_t context, bool (*isLive)(std::uint32_t)) {
        if (copies.size() == 1 && copies.front().context == context) return copies.front().copy;
        std::erase_if(copies, [&](const Entry& e) { return e.context != context && !isLive(e.context); });
        auto found = std::find_if(copies.begin(), copies.end(), [&](const Entry& e) { return e.context == context; });
        if (found != copies.end()) return found->copy;
        return copies.emplace_back(Entry{context, {}}).copy;
    }
    std::size_t CopyCount() const { return copies.size(); }

private:
    struct Entry {
        std::uint32_t context;
        Copy copy;
    };
    std::vector<Entry> copies;
};

}  // namespace engine
