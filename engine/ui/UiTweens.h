#pragma once
#include <glm/vec2.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class Slider;
class UiGraphic;
class UiGroup;
class UiImage;

// The UI's tween kinds, on the tween facility's generic float and vector tweens. Each belongs to
// the widget it moves: Tween::KillTarget(widget) ends it with the widget's other tweens, and it dies
// untouched with the widget. Options (ease, delay, loops, unscaled time) are set on the returned
// handle as for any tween; each lands exactly on its end value. A null widget gives an inert handle
// and a warning.
class UiTweens {
public:
    // An image's fill amount (held to 0..1 on the way).
    static Tween Fill(UiImage* image, float to, float duration);
    // A graphic's alpha (an image or a label), or a UI group's.
    static Tween Alpha(UiGraphic* graphic, float to, float duration);
    static Tween Alpha(UiGroup* group, float to, float duration);
    // A slider's value, running its change listeners as it moves.
    static Tween Value(Slider* slider, float to, float duration);
    // A widget's anchored position, both axes or one.
    static Tween AnchorMove(RectTransform* rect, glm::vec2 to, float duration);
    static Tween AnchorMoveX(RectTransform* rect, float to, float duration);
    static Tween AnchorMoveY(RectTransform* rect, float to, float duration);
    // Adds `offset` to the anchored position over the duration, frame by frame: it combines with
    // other moves and with code setting the position, and lands on where the position was (as
    // others left it) plus `offset`, so a coin that flew can fly again from where it is.
    static Tween AnchorMoveBy(RectTransform* rect, glm::vec2 offset, float duration);
    // A widget's pivot to a point on the screen (pixels, origin bottom-left), through whatever
    // parents it has: a coin flying to the money counter's ScreenPosition().
    static Tween ScreenMove(RectTransform* rect, glm::vec2 screenTo, float duration);
};

}  // namespace engine
