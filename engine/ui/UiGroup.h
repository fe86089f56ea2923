#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Settings for a whole branch of widgets: its alpha multiplies every graphic below (a screen fades
// as one), and it can make the branch non-interactable (selectables look and act disabled) or let
// the pointer through it. A disabled group has no effect.
class UiGroup : public Behaviour {
    SALVO_COMPONENT(UiGroup)
public:
    std::uint32_t Kinds() const override { return Behaviour::Kinds() | KIND_UI_GROUP; }
    UiGroup() = default;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    SALVO_FIELDS(UiGroup, SALVO_FIELD(alpha), SALVO_FIELD(interactable), SALVO_FIELD(blocksRaycasts))

    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
};

}  // namespace engine
