/*
 * Folds a graphic's colour, tint and both alphas into one colour.
 */
#include "engine/ui/UiGraphic.h"

namespace engine {

glm::vec4 UiGraphic::EffectiveColor(float inheritedAlpha) const {
    glm::vec4 c = color * Tint();
    c.w *= alpha * inheritedAlpha;
    return c;
}

}  // namespace engine
