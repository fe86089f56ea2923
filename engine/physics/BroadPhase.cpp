#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Cell numbers, counted from the cell of the grid's origin, take 21 bits per axis in a cell key.
constexpr std::int64_t HALF_CELLS = std::int64_t{1} << 20;

std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z) {
    return (static_cast<std::uint64_t>(x + HALF_CELLS) << 42) | (static_cast<std::uint64_t>(y + HALF_CELLS) << 21) |
           static_cast<std::uint64_t>(z + HALF_CELLS);
}

float Median(std::vector<float>& values) {
    if (values.empty()) return 0.0f;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::uint64_t Bucket(std::uint64_t key, int bits) {
    return bits == 0 ? 0 : (key * 0x9E3779B97F4A7C15ull) >> (64 - bits);
}

}  // namespace

const std::vector<BroadPhase::IndexPair>& BroadPhase::FindPairs(const std::vector<Aabb>& boxes) {
    pairs.clear();
    if (boxes.size() < GRID_FROM) {
        Sweep(boxes);
        return pairs;
    }
    ChooseGrid(boxes);
    Bin(boxes);
    SortIntoBuckets();
    PairWithinBuckets(boxes);
    PairLoose(boxes);
    return pairs;
}

namespace {

struct Spread {
    glm::dvec3 sum{0.0};
    glm::dvec3 sumSquares{0.0};
    std::size_t count = 0;

    void Add(const std::vector<Aabb>& boxes) {
        for (const Aabb& box : boxes) {
            glm::dvec3 c = glm::dvec3(box.min + box.max) * 0.5;
            sum += c;
            sumSquares += c * c;
        }
        count += boxes.size();
    }
    int WidestAxis() const {
        glm::dvec3 spread = sumSquares - sum * sum / static_cast<double>(std::max<std::size_t>(count, 1));
        int axis = 0;
        if (spread.y > spread[axis]) axis = 1;
        if (spread.z > spread[axis]) axis = 2;
        return axis;
    }
};

}  // namespace

int BroadPhase::SweepAxis(const std::vector<Aabb>& boxes) {
    Spread spread;
    spread.Add(boxes);
    return spread.WidestAxis();
}

int BroadPhase::SweepAxis(const std::vector<Aabb>& a, const std::vector<Aabb>& b) {
    Spread spread;
    spread.Add(a);
    spread.Add(b);
    return spread.WidestAxis();
}

void BroadPhase::SortForSweep(const std::vector<Aabb>& boxes, int axis, std::vector<Swept>& into) {
    into.clear();
    // A box with a NaN end overlaps nothing, and would break the order: it is left out.
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].min[axis] <= boxes[i].max[axis]) into.push_back({boxes[i].min[axis], boxes[i].max[axis], i});
    std::sort(into.begin(), into.end(),
              [](const Swept& x, const Swept& y) { return x.low < y.low || (x.low == y.low && x.index < y.index); });
}

const std::vector<BroadPhase::IndexPair>& BroadPhase::FindPairsBetween(const std::vector<Aabb>& a,
                                                                       const std::vector<Aabb>& b) {
    pairs.clear();
    if (a.empty() || b.empty()) return pairs;
    const int axis = SweepAxis(a, b);
    SortForSweep(a, axis, sorted);
    SortForSweep(b, axis, sortedOther);
    openA.clear();
    openB.clear();
    std::size_t nextA = 0;
    std::size_t nextB = 0;
    // Boxes enter in order of their low ends; each meets the other list's boxes still open.
    while (nextA < sorted.size() || nextB < sortedOther.size()) {
        const bool takeA =
            nextB == sortedOther.size() || (nextA < sorted.size() && sorted[nextA].low <= sortedOther[nextB].low);
        if (takeA) {
            MeetOpen(openB, sorted[nextA], a, b, true);
            openA.push_back(sorted[nextA++]);
        } else {
            MeetOpen(openA, sortedOther[nextB], b, a, false);
            openB.push_back(sortedOther[nextB++]);
        }
    }
    return pairs;
}

void BroadPhase::MeetOpen(std::vector<Swept>& open, const Swept& box, const std::vector<Aabb>& boxes,
                          const std::vector<Aabb>& openBoxes, bool boxFromA) {
    for (std::size_t k = 0; k < open.size();) {
        if (open[k].high < box.low) {
            open[k] = open.back();
            open.pop_back();
            continue;
        }
        if (boxes[box.index].Overlaps(openBoxes[open[k].index]))
            pairs.emplace_back(boxFromA ? box.index : open[k].index, boxFromA ? open[k].index : box.index);
        ++k;
    }
}

void BroadPhase::Reserve(std::size_t boxes) {
    sorted.reserve(boxes);
    sortedOther.reserve(boxes);
    openA.reserve(boxes);
    openB.reserve(boxes);
    pairs.reserve(boxes);
}

void BroadPhase::Sweep(const std::vector<Aabb>& boxes) {
    SortForSweep(boxes, SweepAxis(boxes), sorted);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        for (std::size_t j = i + 1; j < sorted.size() && sorted[j].low <= sorted[i].high; ++j)
            if (boxes[sorted[i].index].Overlaps(boxes[sorted[j].index])) Add(sorted[i].index, sorted[j].index);
}

// Medians, so that a few far or huge boxes move neither the grid nor its cell size; taken over an
// evenly spread sample, as the grid only has to be good, not exact, for the pairs to be.
void BroadPhase::ChooseGrid(const std::vector<Aabb>& boxes) {
    constexpr std::size_t SAMPLE = 256;
    const std::size_t stride = std::max<std::size_t>(1, boxes.size() / SAMPLE);
    const auto sample = [&](auto value) {
        sides.clear();
        for (std::size_t i = 0; i < boxes.size(); i += stride)
            if (boxes[i].IsFinite()) sides.push_back(value(boxes[i]));
        return Median(sides);
    };
    const float side = sample([](const Aabb& box) {
        glm::vec3 size = box.max - box.min;
        return std::max({size.x, size.y, size.z});
    });
    // Points and slivers still need a cell with some size.
    inverseCell = 1.0f / std::max(2.0f * side, 1e-3f);
    for (int axis = 0; axis < 3; ++axis) origin[axis] = sample([axis](const Aabb& box) { return box.min[axis]; });
}

std::int64_t BroadPhase::CellOf(float x, int axis) const {
    // Monotonic in x, so a box's low and high cells bound the cell of every point inside it.
    return static_cast<std::int64_t>(std::floor(static_cast<double>((x - origin[axis]) * inverseCell)));
}

bool BroadPhase::RangeOf(const Aabb& box, CellRange& range) const {
    if (!box.IsFinite()) return false;
    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) {
        double low = std::floor(static_cast<double>((box.min[axis] - origin[axis]) * inverseCell));
        double high = std::floor(static_cast<double>((box.max[axis] - origin[axis]) * inverseCell));
        const auto limit = static_cast<double>(HALF_CELLS);
        if (!(low >= -limit) || !(high < limit) || high < low) return false;
        range.low[axis] = static_cast<std::int64_t>(low);
        range.high[axis] = static_cast<std::int64_t>(high);
        cells *= range.high[axis] - range.low[axis] + 1;
        if (cells > MAX_CELLS_PER_BOX) return false;
    }
    return true;
}

void BroadPhase::Bin(const std::vector<Aabb>& boxes) {
    entries.clear();
    loose.clear();
    isLoose.assign(boxes.size(), 0);
    CellRange r;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (!RangeOf(boxes[i], r)) {
            loose.push_back(i);
            isLoose[i] = 1;
            continue;
        }
        for (std::int64_t x = r.low.x; x <= r.high.x; ++x)
            for (std::int64_t y = r.low.y; y <= r.high.y; ++y)
                for (std::int64_t z = r.low.z; z <= r.high.z; ++z) entries.push_back({Key(x, y, z), i});
    }
}

// A counting sort by bucket: linear, and allocation-free once the buffers have grown.
void BroadPhase::SortIntoBuckets() {
    bucketBits = 0;
    while ((std::size_t{1} << bucketBits) < entries.size() * 2) ++bucketBits;
    const std::size_t buckets = std::size_t{1} << bucketBits;
    bucketStarts.assign(buckets + 1, 0);
    for (const Entry& e : entries) ++bucketStarts[Bucket(e.cell, bucketBits) + 1];
    for (std::size_t b = 1; b <= buckets; ++b) bucketStarts[b] += bucketStarts[b - 1];
    binned.resize(entries.size());
    for (const Entry& e : entries) binned[bucketStarts[Bucket(e.cell, bucketBits)]++] = e;
    // The fill moved every start to the next bucket's; shift them back.
    for (std::size_t b = buckets; b > 0; --b) bucketStarts[b] = bucketStarts[b - 1];
    bucketStarts[0] = 0;
}

void BroadPhase::PairWithinBuckets(const std::vector<Aabb>& boxes) {
    const std::size_t buckets = bucketStarts.size() - 1;
    for (std::size_t b = 0; b < buckets; ++b)
        if (bucketStarts[b + 1] - bucketStarts[b] > 1) PairWithinBucket(boxes, bucketStarts[b], bucketStarts[b + 1]);
}

void BroadPhase::PairWithinBucket(const std::vector<Aabb>& boxes, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const Entry& a = binned[i];
        for (std::size_t j = i + 1; j < to; ++j) {
            const Entry& b = binned[j];
            // Another cell hashed into the same bucket, or a pair met again in one of its other cells.
            if (a.cell != b.cell || a.index == b.index) continue;
            const Aabb& boxA = boxes[a.index];
            const Aabb& boxB = boxes[b.index];
            if (boxA.Overlaps(boxB) && OwnsPair(a.cell, boxA, boxB)) Add(a.index, b.index);
        }
    }
}

// The cell of the overlap's low corner: inside both boxes, so both are listed there.
bool BroadPhase::OwnsPair(std::uint64_t cell, const Aabb& a, const Aabb& b) const {
    glm::vec3 corner = glm::max(a.min, b.min);
    return cell == Key(CellOf(corner.x, 0), CellOf(corner.y, 1), CellOf(corner.z, 2));
}

void BroadPhase::PairLoose(const std::vector<Aabb>& boxes) {
    for (std::size_t n = 0; n < loose.size(); ++n) {
        const std::uint32_t a = loose[n];
        for (std::uint32_t b = 0; b < boxes.size(); ++b) {
            // Two loose boxes meet once, from the earlier one.
            if (b == a || (isLoose[b] && b < a)) continue;
            if (boxes[a].Overlaps(boxes[b])) Add(a, b);
        }
    }
}

void BroadPhase::Add(std::uint32_t a, std::uint32_t b) { pairs.emplace_back(std::min(a, b), std::max(a, b)); }

}  // namespace engine
