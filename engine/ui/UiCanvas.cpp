/*
 * Derives one scale from the screen-to-reference ratios and converts rects with it.
 */
#include "engine/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A minimised window can report 0 x 0; a canvas of scale 0 would divide by zero everywhere.
glm::vec2 UsableScreen(glm::vec2 screen) { return {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)}; }

glm::vec2 UsableReference(glm::vec2 reference) {
    return reference.x > 0.0f && reference.y > 0.0f ? reference : UiCanvas::REFERENCE_SIZE;
}

}  // namespace

UiCanvas::UiCanvas(glm::vec2 screenPixels, float scale) : screen(screenPixels), scale(scale) {}

UiCanvas::UiCanvas(glm::vec2 screenPixels, glm::vec2 reference) : screen(UsableScreen(screenPixels)) {
    const glm::vec2 ratio = screen / UsableReference(reference);
    // The smaller ratio fits the reference on both axes: 1080 x 2400 gives ratios 1 and 1.25, so
    // scale 1 and a root 2400 units high.
    scale = std::min(ratio.x, ratio.y);
}

UiCanvas UiCanvas::WithMatch(glm::vec2 screenPixels, float match, glm::vec2 reference) {
    const glm::vec2 screen = UsableScreen(screenPixels);
    const glm::vec2 ratio = screen / UsableReference(reference);
    // std::clamp would let NaN through, so it becomes an even match first.
    const float t = std::isnan(match) ? 0.5f : std::clamp(match, 0.0f, 1.0f);
    // Averaging logs lets opposite ratios cancel: 2 and 0.5 at t 0.5 give 1, not 1.25.
    const float logScale = std::log2(ratio.x) * (1.0f - t) + std::log2(ratio.y) * t;
    return UiCanvas(screen, std::exp2(logScale));
}

UiRect UiCanvas::ToScreen(const UiRect& r) const {
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

}  // namespace engine
