#pragma once
#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTransient.h"

namespace engine {

// Something a canvas draws: an image or a text label. Its colour is multiplied by its alpha, by
// the alpha of the UI groups above it and by the tint its selectable gives it (a pressed or
// disabled look). With raycastTarget set it catches the pointer over its rectangle, also when it is
// fully transparent: a full-screen image of alpha 0 is an input blocker.
// A disabled graphic is neither drawn nor hit.
class UiGraphic : public Behaviour {
public:
    std::uint32_t Kinds() const override { return Behaviour::Kinds() | KIND_UI_GRAPHIC; }
    // How references to any graphic are named in templates and field tables.
    static constexpr const char* TYPE_NAME = "UiGraphic";

    glm::vec4 color{1.0f};
    float alpha = 1.0f;
    bool raycastTarget = true;

    SALVO_FIELDS(UiGraphic, SALVO_FIELD_COLOR(color), SALVO_FIELD(alpha), SALVO_FIELD(raycastTarget))

    glm::vec4 Color() const { return color; }
    void SetColor(const glm::vec4& value) { color = value; }
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }

    // Set by a Selectable; never saved, never copied.
    glm::vec4 Tint() const { return tint->value; }
    void SetTint(const glm::vec4& value) { tint->value = value; }

    // Adds this frame's geometry. `rect` is the graphic's rectangle in screen pixels before any
    // rotation or scale (the caller applies those to what was added); `inheritedAlpha` comes from
    // the groups above.
    virtual void Emit(UiBatch& batch, const UiRect& rect, float canvasScale, float inheritedAlpha) = 0;

protected:
    UiGraphic() = default;
    UiGraphic(const UiGraphic& other) = default;

    // colour x tint, with alpha x inheritedAlpha folded into the alpha channel.
    glm::vec4 EffectiveColor(float inheritedAlpha) const;

private:
    struct TintState {
        glm::vec4 value{1.0f};
    };
    UiTransient<TintState> tint;
};

}  // namespace engine
