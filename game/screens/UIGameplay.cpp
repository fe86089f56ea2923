/*
 * Drives the in-battle display: it prepares the screen, starts the battle, turns the swinging knob
 * into shot damage and opens the pause dialog. The battle starts in EnableUI or, while the
 * tutorial is pending, in CloseTutorial. For a shot, EnableBarKnob starts the swing, BarPosition
 * places the bar and GetDamage stops the knob and reads it. Where a method starts a tween, it
 * first kills the one running on the same target, so two never drive one value. The pause button,
 * the back key and lost focus share CanPause and OpenPause.
 */
#include "game/screens/UIGameplay.h"

#include <algorithm>
#include <string>

#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/Easing.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/battle/DamageRules.h"
#include "game/battle/LevelController.h"
#include "game/core/Chronos.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPause.h"

namespace game {

using engine::Ref;
using engine::Tween;
using engine::UiTweens;

namespace {
void Feedback(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
    Haptics::Vibrate(UIGameplay::HOME_VIBRATE_MS);
}
}  // namespace

void UIGameplay::Awake() {
    if (home) home->onClick.AddListener([this] { Home(); });
    if (closeTutor) closeTutor->onClick.AddListener([this] { CloseTutorial(); });
    if (pauseButton) pauseButton->onClick.AddListener([this] { Pause(); });
    // Taken once and used only to scale the bar's drop in BarPosition; KeepOnScreen reads the
    // screen size afresh on each call.
    screenY = static_cast<float>(engine::Device::Instance().screen.Height());
    focusListener =
        engine::Device::Instance().application.AddFocusListener([this](bool hasFocus) { OnFocusChanged(hasFocus); });
    WarnMissingParts();
}

// A screen template that lacks a part still shows the rest; it says which part is missing once.
void UIGameplay::WarnMissingParts() const {
    const std::pair<const char*, bool> parts[] = {
        {"home", bool(home)},
        {"closeTutor", bool(closeTutor)},
        {"level", bool(level)},
        {"bar", bool(bar)},
        {"barKnob", bool(barKnob)},
        {"perfect", bool(perfect)},
        {"bossBanner", bool(bossBanner)},
        {"bossHpFill", bool(bossHpFill)},
        {"bossHpFillWhite", bool(bossHpFillWhite)},
        {"reloadFill", bool(reloadFill)},
        {"pauseButton", bool(pauseButton)},
        {"pauseDialog", bool(pauseDialog)},
    };
    for (const auto& [name, set] : parts)
        if (!set) DevLog::LogWarning(std::string("in-battle display '") + GetObject().name + "' has no " + name);
    if (tutorials.size() < 3) DevLog::LogWarning("in-battle display has fewer than three tutorial hints");
}

void UIGameplay::OnDestroy() {
    // The listener captures this, so it must be removed before the object goes. Zero means that
    // none is registered.
    if (focusListener != 0) engine::Device::Instance().application.RemoveFocusListener(focusListener);
    focusListener = 0;
}

void UIGameplay::Show(const Ref<engine::Object>& object, bool on) {
    if (object) object->SetActive(on);
}

void UIGameplay::ShowSlot(const Ref<engine::Object>& marker, bool on) {
    // Hiding the slot hides its marker too, whatever the marker's own active flag says.
    if (marker && marker->Parent()) marker->Parent()->SetActive(on);
}

void UIGameplay::ShowParent(engine::Component* component, bool on) {
    if (!component) return;
    if (engine::Object* parent = component->GetObject().Parent()) parent->SetActive(on);
}

void UIGameplay::EnableUI() {
    ShowParent(reloadFill.Get(), false);
    GameManager* game = GameManager::Instance();
    const bool tutorial = game && game->Tutorial();
    if (level && game) level->SetText("LEVEL " + std::to_string(game->Level()));
    if (closeTutor) closeTutor->GetObject().SetActive(tutorial);
    // The holder also carries the pause button, so neither control shows until the tutorial is
    // closed.
    ShowParent(home.Get(), !tutorial);
    Show(bar, false);
    UpdateNode(0);
    ResetBossBar();
    // With the tutorial pending the battle is not started here; CloseTutorial later makes the same
    // two calls in the same order.
    if (tutorial || !game) return;
    game->SetIsGameplay(true);
    if (LevelController* controller = game->LevelController()) controller->StartGame();
}

void UIGameplay::ResetBossBar() {
    if (bossHpFill) bossHpFill->SetFillAmount(1.0f);
    if (bossHpFillWhite) bossHpFillWhite->SetFillAmount(1.0f);
    Show(bossBanner, false);
    ShowParent(bossHpFill.Get(), false);
}

void UIGameplay::CloseTutorial() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    game->SetIsGameplay(true);
    if (LevelController* controller = game->LevelController()) controller->StartGame();
    if (closeTutor) closeTutor->GetObject().SetActive(false);
    ShowParent(home.Get(), true);
}

void UIGameplay::ActivateBarTutorial(bool act) {
    GameManager* game = GameManager::Instance();
    if (!game || !game->Tutorial()) return;
    // Passing false ends the tutorial through the GameManager, not just on this screen: once
    // Tutorial() is false, later calls return at the check above.
    if (!act) {
        game->SetTutorial(false);
        if (closeTutor) closeTutor->GetObject().SetActive(false);
        return;
    }
    if (closeTutor) closeTutor->GetObject().SetActive(true);
    // Of the first three hints only the third is shown; a shorter list is simply walked to its
    // end.
    for (std::size_t i = 0; i < tutorials.size() && i < 3; ++i) Show(tutorials[i], i == 2);
}

void UIGameplay::BarPosition(glm::vec3 v) {
    engine::Camera* camera = engine::Camera::Main();
    auto* rect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
    if (!camera || !rect) return;
    const engine::ScreenPoint p = camera->WorldToScreenPoint(v);
    // With a screen height of 2000 and a drop share of 0.1, the bar is placed 200 below the aim
    // point before it is held on screen.
    rect->SetScreenPosition(KeepOnScreen(*rect, {p.x, p.y - screenY * Tuning::Current().knobBarDropShare}));
}

// An aim near the side of the screen must not push half the gauge off it: the bar's pivot is held
// far enough in for the whole bar (and a margin) to show.
glm::vec2 UIGameplay::KeepOnScreen(const engine::RectTransform& rect, glm::vec2 at) {
    const engine::Screen& screen = engine::Device::Instance().screen;
    const glm::vec2 size(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
    const engine::UiCanvas canvas(size);
    // The rectangle is in canvas units, so it is scaled to screen units before being compared with
    // the screen size.
    const glm::vec2 extent = glm::vec2(rect.Rect().width, rect.Rect().height) * canvas.Scale();
    const float margin = Tuning::Current().knobBarEdgeMargin;
    // With a screen width of 1000, a scaled bar width of 300, a pivot of 0.5 and a scaled margin
    // of 20, low.x is 170 and high.x is 830. An aim at x = 50 therefore puts the pivot at 170.
    const glm::vec2 low = rect.pivot * extent + margin * canvas.Scale();
    const glm::vec2 high = size - (glm::vec2(1.0f) - rect.pivot) * extent - margin * canvas.Scale();
    // A bar too large for the screen leaves no valid range, and clamp needs low to be no greater
    // than high. The point is then returned unchanged on both axes.
    if (low.x > high.x || low.y > high.y) return at;
    return glm::clamp(at, low, high);
}

void UIGameplay::EnableBarKnob() {
    Show(bar, true);
    if (!barKnob) return;
    Tween::KillTarget(barKnob.Get());
    // Each aim starts from the same angle, wherever the last swing was stopped.
    barKnob->SetLocalEulerAngles({0.0f, 0.0f, Tuning::Current().knobStartAngle});
    Tween::LocalRotate(barKnob.Get(), {0.0f, 0.0f, Tuning::Current().knobEndAngle}, Tuning::Current().knobSwingSeconds)
        .SetEase(engine::Ease::LINEAR)
        .SetLoops(-1, engine::LoopType::YOYO)
        .SetUnscaled();
}

float UIGameplay::GetBaseDamage() const {
    GameManager* game = GameManager::Instance();
    // Without a GameManager the damage is that of upgrade level 1.
    return DamageRules::BaseDamageForLevel(game ? game->UpgradeWeapon() : 1);
}

float UIGameplay::GetDamage() {
    const float base = GetBaseDamage();
    float angle = 0.0f;
    if (barKnob) {
        // The swing is stopped before the angle is read, so the knob stays where the shot was
        // judged. Without a knob the angle counts as 0.
        Tween::KillTarget(barKnob.Get());
        angle = barKnob->LocalEulerAngles().z;
    }
    bool perfectShot = false;
    GameManager* game = GameManager::Instance();
    const float multiplier = DamageRules::MultiplierForAngle(angle, perfectShot, game && game->TimingAssist());
    // The flag is only raised here: a shot that is not perfect leaves it as it was.
    if (perfectShot && game) game->SetIsPerfectShot(true);
    Show(bar, false);
    return base * multiplier;
}

void UIGameplay::Reload() {
    if (!reloadFill) return;
    // A reload during a reload starts again from a full indicator.
    Tween::KillTarget(reloadFill.Get());
    reloadFill->SetFillAmount(1.0f);
    ShowParent(reloadFill.Get(), true);
    // The fill is the tween's target, alive whenever its tween completes: a plain pointer (small
    // enough for the completion to be kept without an allocation) is safe.
    engine::UiImage* fill = reloadFill.Get();
    UiTweens::Fill(fill, 0.0f, Tuning::Current().reloadSeconds).SetEase(engine::Ease::LINEAR).OnComplete([fill] {
        ShowParent(fill, false);
    });
}

void UIGameplay::EnablePerfect() {
    Show(perfect, true);
    Chronos::WaitOnSecond<engine::Object>(
        perfect, [](engine::Object& label) { label.SetActive(false); }, Tuning::Current().perfectSeconds);
}

void UIGameplay::UpdateNodeCount(int count) {
    for (std::size_t i = 0; i < nodes.size(); ++i) ShowSlot(nodes[i], static_cast<int>(i) < count);
    // The count is capped at the number of slots, because CentreSlots uses count - 1 as an index.
    CentreSlots(std::min(count, static_cast<int>(nodes.size())));
}

// The template lays the slots out for the longest stage; a shorter stage's row is moved so that its
// shown slots stand where the whole row stood at the row's pivot: centred under a centred row,
// from the left edge of a row pivoted there.
void UIGameplay::CentreSlots(int count) {
    engine::RectTransform* row = SlotRow();
    if (count < 1 || !row || !nodes[static_cast<std::size_t>(count - 1)] || !nodes.back()) return;
    auto* lastShown = nodes[static_cast<std::size_t>(count - 1)]->Parent()->GetComponent<engine::RectTransform>();
    auto* lastAll = nodes.back()->Parent()->GetComponent<engine::RectTransform>();
    if (!lastShown || !lastAll) return;
    // The template's x is stored once, so every later shift is measured from it and shifts do not
    // add up from stage to stage.
    if (!slotRowPlaced) {
        slotRowX = row->anchoredPosition.x;
        slotRowPlaced = true;
    }
    // With slots at 0, 50, 100, 150 and 200, three shown and a pivot of 0.5, the row moves by 0.5
    // * (200 - 100) = 50. A pivot of 0 gives no shift, and showing all slots restores the
    // template's place.
    row->anchoredPosition.x = slotRowX + row->pivot.x * (lastAll->anchoredPosition.x - lastShown->anchoredPosition.x);
}

engine::RectTransform* UIGameplay::SlotRow() const {
    // The row is two levels above a marker: marker, slot, row. A break in that chain gives null,
    // and CentreSlots then leaves the row alone.
    if (nodes.empty() || !nodes[0] || !nodes[0]->Parent() || !nodes[0]->Parent()->Parent()) return nullptr;
    return nodes[0]->Parent()->Parent()->GetComponent<engine::RectTransform>();
}

// Reached, here, to come: the nodes before `id` are marked done, `id` is marked as the one being
// fought, the rest show their empty slots.
void UIGameplay::UpdateNode(int id) {
    // An id outside the row changes nothing. With id 2, markers 0 and 1 wear markReached, marker 2
    // wears markCurrent and the later ones are hidden.
    if (id < 0 || id >= static_cast<int>(nodes.size())) return;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int at = static_cast<int>(i);
        Show(nodes[i], at <= id);
        auto* image = nodes[i] ? nodes[i]->GetComponent<engine::UiImage>() : nullptr;
        if (image && at <= id) image->spriteName = at < id ? markReached : markCurrent;
    }
}

void UIGameplay::StartBoss() {
    ShowParent(bossHpFill.Get(), true);
    Show(bossBanner, true);
}

void UIGameplay::BossDamaged(float hp, float maxHP) {
    // 30 of 120 hit points give a share of 0.25. A maximum of zero gives an empty bar instead of a
    // division by zero.
    const float share = maxHP > 0.0f ? hp / maxHP : 0.0f;
    if (bossHpFillWhite) {
        Tween::KillTarget(bossHpFillWhite.Get());
        // The white fill heads for the same share but starts after a delay, so it trails the main
        // fill and shows what the hit took.
        UiTweens::Fill(bossHpFillWhite.Get(), share, Tuning::Current().bossFillSeconds)
            .SetDelay(Tuning::Current().bossTrailDelay);
    }
    if (bossHpFill) {
        Tween::KillTarget(bossHpFill.Get());
        UiTweens::Fill(bossHpFill.Get(), share, Tuning::Current().bossFillSeconds);
    }
}

void UIGameplay::UpdateProgress(float /*percent*/) {}

void UIGameplay::Home() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsGameplay()) return;
    Feedback(SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->StartTransition(0.0f, false);
}

void UIGameplay::Pause() {
    if (!CanPause()) return;
    Feedback(SFX::ACCEPT);
    OpenPause();
}

void UIGameplay::Back() {
    auto* dialog = pauseDialog ? pauseDialog->GetComponent<UIPause>() : nullptr;
    // An open dialog handles the key itself. Otherwise Pause decides, and it does nothing when
    // CanPause refuses.
    if (dialog && pauseDialog->ActiveSelf())
        dialog->Back();
    else
        Pause();
}

bool UIGameplay::CanPause() const {
    GameManager* game = GameManager::Instance();
    // The focus listener stays registered while this screen is hidden, hence the test for being
    // active in the scene. An already open dialog is refused too, so losing focus twice does not
    // open it again.
    return game && game->IsGameplay() && pauseDialog && !pauseDialog->ActiveSelf() && GetObject().ActiveInHierarchy();
}

void UIGameplay::OpenPause() {
    // Call this only after CanPause, which checks that pauseDialog is set. This class does not
    // restore the time scale.
    engine::Time::SetTimeScale(0.0f);
    pauseDialog->SetActive(true);
    if (auto* dialog = pauseDialog->GetComponent<UIPause>()) dialog->EnableUI();
}

// A phone call or the app switcher must not cost the player the battle.
void UIGameplay::OnFocusChanged(bool hasFocus) {
    // Opens without click or vibration, since the player pressed nothing. Regaining focus does not
    // resume the battle.
    if (!hasFocus && CanPause()) OpenPause();
}

}  // namespace game
