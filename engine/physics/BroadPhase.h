#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Aabb.h"

namespace engine {

// A uniform grid hashed into buckets: each box is listed in every cell it touches, and only boxes
// sharing a cell are compared. A pair is reported from the one cell holding the low corner of
// their overlap, so it comes out once however many cells the two share. The cell size follows the
// boxes (twice the median of their largest sides, over a sample), which keeps the work linear in the number of
// boxes at a constant density. Boxes spanning too many cells, or too far out to number their cells,
// are compared with every other box instead. Below GRID_FROM boxes a sort and sweep along the axis of
// widest spread is cheaper and is used instead (the same pairs either way).
class BroadPhase {
public:
    using IndexPair = std::pair<std::uint32_t, std::uint32_t>;

    // Every pair of overlapping (or touching) boxes, lower index first, in no set order. The result
    // lives until the next call.
    const std::vector<IndexPair>& FindPairs(const std::vector<Aabb>& boxes);
    // Every overlapping (or touching) pair of a box of `a` with a box of `b`, as (index in a, index in
    // b), in no set order: a sort and sweep in which each box is compared only with the other list's
    // boxes still open on the sweep axis, so boxes of one list heaped together cost nothing among
    // themselves. The result lives until the next call.
    const std::vector<IndexPair>& FindPairsBetween(const std::vector<Aabb>& a, const std::vector<Aabb>& b);
    // Room for `boxes` boxes and as many pairs, made ahead of the steps that use it.
    void Reserve(std::size_t boxes);

    // More cells than this for one box, and it is compared with all others instead.
    static constexpr std::int64_t MAX_CELLS_PER_BOX = 64;
    static constexpr std::size_t GRID_FROM = 1024;

private:
    struct CellRange {
        glm::i64vec3 low;
        glm::i64vec3 high;
    };
    struct Entry {
        std::uint64_t cell;
        std::uint32_t index;
    };

    struct Swept {
        float low;  // the box's ends on the sweep axis
        float high;
        std::uint32_t index;
    };
    static int SweepAxis(const std::vector<Aabb>& boxes);
    static int SweepAxis(const std::vector<Aabb>& a, const std::vector<Aabb>& b);
    static void SortForSweep(const std::vector<Aabb>& boxes, int axis, std::vector<Swept>& into);
    // Drops the boxes of `open` that end before `low` and pairs `box` with those left.
    void MeetOpen(std::vector<Swept>& open, const Swept& box, const std::vector<Aabb>& boxes,
                  const std::vector<Aabb>& openBoxes, bool boxFromA);
    void Sweep(const std::vector<Aabb>& boxes);
    void ChooseGrid(const std::vector<Aabb>& boxes);
    bool RangeOf(const Aabb& box, CellRange& range) const;
    std::int64_t CellOf(float x, int axis) const;
    void Bin(const std::vector<Aabb>& boxes);
    void SortIntoBuckets();
    void PairWithinBuckets(const std::vector<Aabb>& boxes);
    void PairWithinBucket(const std::vector<Aabb>& boxes, std::size_t from, std::size_t to);
    bool OwnsPair(std::uint64_t cell, const Aabb& a, const Aabb& b) const;
    void PairLoose(const std::vector<Aabb>& boxes);
    void Add(std::uint32_t a, std::uint32_t b);

    glm::vec3 origin{0.0f};
    float inverseCell = 1.0f;
    int bucketBits = 0;
    std::vector<Swept> sorted;
    std::vector<Swept> sortedOther;
    std::vector<Swept> openA;
    std::vector<Swept> openB;
    std::vector<Entry> entries;
    std::vector<Entry> binned;
    std::vector<std::uint32_t> bucketStarts;
    std::vector<std::uint32_t> loose;
    std::vector<std::uint8_t> isLoose;
    std::vector<float> sides;
    std::vector<IndexPair> pairs;
};

}  // namespace engine
