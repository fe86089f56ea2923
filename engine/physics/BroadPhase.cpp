#include "engine/physics/BroadPhase.h"

#include <algorithm>

namespace engine {

int BroadPhase::SweepAxis(const std::vector<Aabb>& boxes) {
    glm::dvec3 sum(0.0);
    glm::dvec3 sumSquares(0.0);
    for (const Aabb& box : boxes) {
        glm::dvec3 c = glm::dvec3(box.min + box.max) * 0.5;
        sum += c;
        sumSquares += c * c;
    }
    glm::dvec3 spread = sumSquares - sum * sum / static_cast<double>(std::max<std::size_t>(boxes.size(), 1));
    int axis = 0;
    if (spread.y > spread[axis]) axis = 1;
    if (spread.z > spread[axis]) axis = 2;
    return axis;
}

const std::vector<BroadPhase::IndexPair>& BroadPhase::FindPairs(const std::vector<Aabb>& boxes) {
    pairs.clear();
    const int axis = SweepAxis(boxes);
    sorted.clear();
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        sorted.push_back({boxes[i].min[axis], boxes[i].max[axis], i, boxes[i]});
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return a.low < b.low || (a.low == b.low && a.index < b.index); });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const Entry& first = sorted[i];
        for (std::size_t j = i + 1; j < sorted.size() && sorted[j].low <= first.high; ++j) {
            if (!first.box.Overlaps(sorted[j].box)) continue;
            pairs.emplace_back(std::min(first.index, sorted[j].index), std::max(first.index, sorted[j].index));
        }
    }
    return pairs;
}

}  // namespace engine
