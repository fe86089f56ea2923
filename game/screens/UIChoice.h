#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"

namespace game {

// A row of buttons of which one is chosen (off / light / strong): the chosen one wears
// `chosenSprite`, the others `otherSprite`. A press plays the usual click and reports the index
// through onChosen; Show only redraws. Where the device lacks what the row sets, SetAvailable(false)
// greys it and shows a short reason in `reason`.
class UIChoice : public engine::Behaviour {
    SALVO_COMPONENT(UIChoice)
public:
    UIChoice() = default;

    std::vector<engine::Ref<engine::Button>> segments;
    std::string chosenSprite = "button_green";
    std::string otherSprite = "button_grey";
    // The segments' holder, greyed and made inert when the row is not available.
    engine::Ref<engine::UiGroup> group;
    engine::Ref<engine::Text> reason;

    SALVO_FIELDS(UIChoice, SALVO_FIELD(segments), SALVO_FIELD(chosenSprite), SALVO_FIELD(otherSprite),
                 SALVO_FIELD(group), SALVO_FIELD(reason))

    // Runs on a press of a segment (after its click), with the segment's index.
    std::function<void(int)> onChosen;

    void Awake() override;
    // Marks segment `index` as chosen; an index outside the row marks none.
    void Show(int index);
    int Shown() const { return shown; }
    void SetAvailable(bool available, const std::string& why = {});
    bool Available() const { return available; }
    // What a press of segment `index` does (tests press through here as the button does).
    void Press(int index);

private:
    int shown = -1;
    bool available = true;
};

}  // namespace game
