#pragma once
#include <glm/glm.hpp>

namespace engine {

// Where a segment from `from` to `to` first meets a shape: from + fraction * (to - from), with the
// surface normal there. A segment that starts inside reports fraction 0 and the normal facing
// back along the segment.
struct SegmentHit {
    float fraction = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

}  // namespace engine
