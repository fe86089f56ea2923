#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

// The screen-space canvas: widgets are laid out in canvas units of a 1080 x 1920 portrait reference,
// and one canvas unit covers Scale() screen pixels.
//
// The default scale is min(width / 1080, height / 1920) ("expand"): the canvas is never smaller than
// the reference on either axis, so a screen laid out inside 1080 x 1920 stays whole on every phone;
// tall phones gain canvas height, tablets gain width, and stretched anchors use the extra room.
// WithMatch gives the other common rule, a log-average of the width and height ratios, for layouts
// that prefer to keep the same share of the screen.
class UiCanvas {
public:
    static constexpr glm::vec2 REFERENCE_SIZE{1080.0f, 1920.0f};

    explicit UiCanvas(glm::vec2 screenPixels, glm::vec2 reference = REFERENCE_SIZE);
    // match 0 follows the width, 1 the height, 0.5 both equally (geometric mean of the two ratios).
    static UiCanvas WithMatch(glm::vec2 screenPixels, float matchWidthOrHeight, glm::vec2 reference = REFERENCE_SIZE);

    glm::vec2 ScreenSize() const { return screen; }
    float Scale() const { return scale; }
    // The canvas's own rect in canvas units: the parent of every top-level widget.
    UiRect Root() const { return {0.0f, 0.0f, screen.x / scale, screen.y / scale}; }

    UiRect ToScreen(const UiRect& canvasRect) const;
    glm::vec2 ToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scale; }
    glm::vec2 ToCanvas(glm::vec2 screenPoint) const { return screenPoint / scale; }

private:
    UiCanvas(glm::vec2 screenPixels, float scale);

    glm::vec2 screen;
    float scale;
};

}  // namespace engine
