#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Aabb.h"

namespace engine {

// Sort and sweep: boxes sorted by their low end on one axis, each compared only with those that
// start before it ends. The axis is the one along which the boxes' centres spread the most, so a
// fleet lined up along z is swept along z.
class BroadPhase {
public:
    using IndexPair = std::pair<std::uint32_t, std::uint32_t>;

    // Every pair of overlapping (or touching) boxes, lower index first. The result lives until
    // the next call.
    const std::vector<IndexPair>& FindPairs(const std::vector<Aabb>& boxes);

private:
    static int SweepAxis(const std::vector<Aabb>& boxes);

    struct Entry {
        float low;  // the box's ends on the sweep axis
        float high;
        std::uint32_t index;
        Aabb box;
    };
    // The boxes in sweep order, copied so that the sweep reads memory in sequence.
    std::vector<Entry> sorted;
    std::vector<IndexPair> pairs;
};

}  // namespace engine
