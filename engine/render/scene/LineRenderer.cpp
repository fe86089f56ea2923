/*
 * Keeps an editable list of points and, on Submit, turns it into a strip queued on the frame as a
 * line. Setters touch only the points; widths, colours and positions reach the strip at the next
 * Submit, so edits made after it wait for the following one.
 */
#include "engine/render/scene/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace engine {

// The material is cloned so tinting one copy leaves the other alone; the strip is not copied and
// stays empty until the first Submit.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Renderer(other),
      points(other.points),
      useWorldSpace(other.useWorldSpace),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColour(other.startColour),
      endColour(other.endColour),
      material(other.material ? std::make_shared<Material>(*other.material) : nullptr) {}

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    glm::vec3 fill = points.empty() ? glm::vec3(0.0f) : points.back();
    points.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Warning("LineRenderer on '" + (ObjectPtr() ? GetObject().name : std::string("?")) + "': position " +
                     std::to_string(index) + " is outside 0.." + std::to_string(PositionCount() - 1));
        return;
    }
    points[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
    return points[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const glm::vec3> positions) {
    points.assign(positions.begin(), positions.end());
}

void LineRenderer::Reserve(int count) {
    const auto room = static_cast<std::size_t>(std::max(count, 0));
    points.reserve(room);
    strip.points.reserve(room);
}

void LineRenderer::Submit(RenderFrame& frame, const CameraView&) {
    if (!material || points.size() < 2) return;
    strip.startWidth = startWidth;
    strip.endWidth = endWidth;
    strip.startColour = startColour;
    strip.endColour = endColour;
    // Assigning reuses the room made by Reserve. Only this copy is transformed below, so
    // object-space points don't drift by being transformed again each frame.
    strip.points.assign(points.begin(), points.end());
    if (!useWorldSpace) {
        glm::mat4 toWorld = GetObject().LocalToWorld();
        for (glm::vec3& p : strip.points) p = glm::vec3(toWorld * glm::vec4(p, 1.0f));
    }
    // The frame gets raw pointers, so this renderer and its material must outlive the frame's
    // drawing.
    frame.lines.push_back({&strip, material.get()});
}

void LineRenderer::Resources(std::vector<WarmUpItem>& into) const {
    if (material) into.push_back({nullptr, material});
}

}  // namespace engine
