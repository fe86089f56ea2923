#pragma once
#include <string>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/core/ProgressCode.h"

namespace game {

// The progress page of the settings dialog. Export shows the player's progress code and copies it
// (on the web through the browser's share sheet or clipboard); Import reads a code from the
// clipboard (the browser asks for it), and after the player confirms it replaces level, money,
// upgrades and looks in one write, then reloads the stage behind the transition. A code that is
// empty, too long, damaged or from a newer version is refused with a notice and changes nothing.
class UIProgressCode : public engine::Behaviour {
    SALVO_COMPONENT(UIProgressCode)
public:
    static constexpr const char* NOTICE_KEY = "progress-code";
    static constexpr const char* COPIED_TEXT = "Copied. On the other device open PROGRESS and tap IMPORT.";
    static constexpr const char* SHOWN_TEXT = "Write the code down or copy it by hand.";
    static constexpr const char* IMPORTED_TEXT = "Progress imported.";

    UIProgressCode() = default;

    engine::Ref<engine::Button> exportButton;
    engine::Ref<engine::Button> importButton;
    engine::Ref<engine::Text> codeText;
    engine::Ref<engine::Text> status;
    // The confirmation over the page: what the code holds, REPLACE and KEEP MINE.
    engine::Ref<engine::Object> confirm;
    engine::Ref<engine::Text> confirmText;
    engine::Ref<engine::Button> replaceButton;
    engine::Ref<engine::Button> keepButton;

    SALVO_FIELDS(UIProgressCode, SALVO_FIELD(exportButton), SALVO_FIELD(importButton), SALVO_FIELD(codeText),
                 SALVO_FIELD(status), SALVO_FIELD(confirm), SALVO_FIELD(confirmText), SALVO_FIELD(replaceButton),
                 SALVO_FIELD(keepButton))

    void Awake() override;
    void OnEnable() override;

    void Export();
    // Reads the offered code; a sound one asks for confirmation, any other is refused.
    void Import();
    // Takes in the code that is waiting for confirmation.
    void Replace();
    void Keep();

private:
    void SetStatus(const std::string& text);
    void ShowConfirm(bool on);
    static void Feedback();
    ProgressCode::Progress pending;
};

}  // namespace game
