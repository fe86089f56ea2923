/*
 * Moves a player's progress between devices as a text code. Export encodes the game's progress,
 * shows it and copies it. Import decodes the clipboard into pending and opens the confirmation;
 * Replace then writes pending into the game, while Keep closes the confirmation and leaves the
 * game as it was. Since pending is the only link between the two steps, Replace must follow a
 * successful Import.
 */
#include "game/screens/UIProgressCode.h"

#include "engine/core/Notices.h"
#include "engine/device/Device.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {
// A count of 1 takes the singular: level 7 with 1200 money, one hull and two gun sets gives "LEVEL
// 7, 1200 coins, 1 hull, 2 gun sets." as the first line.
std::string Summary(const ProgressCode::Progress& p) {
    int hulls = 0, guns = 0;
    for (bool owned : p.skinBought) hulls += owned ? 1 : 0;
    for (bool owned : p.weaponBought) guns += owned ? 1 : 0;
    return "LEVEL " + std::to_string(p.level) + ", " + std::to_string(p.money) + " coins, " + std::to_string(hulls) +
           (hulls == 1 ? " hull, " : " hulls, ") + std::to_string(guns) + (guns == 1 ? " gun set." : " gun sets.") +
           "\nYour progress here is replaced.";
}
}  // namespace

void UIProgressCode::Awake() {
    if (exportButton) exportButton->onClick.AddListener([this] { Export(); });
    if (importButton) importButton->onClick.AddListener([this] { Import(); });
    if (replaceButton) replaceButton->onClick.AddListener([this] { Replace(); });
    if (keepButton) keepButton->onClick.AddListener([this] { Keep(); });
}

void UIProgressCode::OnEnable() {
    ShowConfirm(false);
    SetStatus("");
}

void UIProgressCode::Feedback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::ACCEPT);
    Haptics::Vibrate(Haptics::PRESS_MS);
}

void UIProgressCode::SetStatus(const std::string& text) {
    if (status) status->SetText(text);
}

void UIProgressCode::ShowConfirm(bool on) {
    if (confirm) confirm->SetActive(on);
}

void UIProgressCode::Export() {
    Feedback();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const std::string code = ProgressCode::Encode(game->Progress());
    // The code is shown before the copy is tried, so it can still be written down when copying
    // fails.
    if (codeText) codeText->SetText(code);
    const bool copied = engine::Device::Instance().clipboard.Copy(code);
    SetStatus(copied ? COPIED_TEXT : SHOWN_TEXT);
    DevLog::Log("progress code exported (" + std::to_string(code.size()) + " characters)");
}

void UIProgressCode::Import() {
    Feedback();
    const std::string offered = engine::Device::Instance().clipboard.Paste();
    const ProgressCode::Refusal refusal = ProgressCode::Decode(offered, pending);
    if (refusal != ProgressCode::Refusal::NONE) {
        const std::string message = ProgressCode::Message(refusal);
        SetStatus(message);
        engine::Notices::Current().Post(NOTICE_KEY, message, engine::NoticeKind::NOTICE_WARNING);
        DevLog::LogWarning("progress code refused: " + message);
        return;
    }
    // A good code takes away the warning left by an earlier refused one.
    engine::Notices::Current().Clear(NOTICE_KEY);
    if (confirmText) confirmText->SetText(Summary(pending));
    ShowConfirm(true);
}

void UIProgressCode::Replace() {
    Feedback();
    ShowConfirm(false);
    GameManager* game = GameManager::Instance();
    // Without a game manager the confirmation has closed but nothing is imported, and no success
    // text shows.
    if (!game) return;
    game->ImportProgress(pending);
    SetStatus(IMPORTED_TEXT);
    DevLog::Log("progress imported: level " + std::to_string(pending.level));
    // The stage on the sea belongs to the old level: reload it behind the transition, to the menu.
    if (UIManager* ui = UIManager::Instance()) ui->StartTransition(Tuning::Current().importCloseSeconds, false);
}

// The decoded progress stays in pending unused; the next Import decodes into the same place.
void UIProgressCode::Keep() {
    Feedback();
    ShowConfirm(false);
    SetStatus("");
}

}  // namespace game
