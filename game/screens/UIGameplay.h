#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/battle/BattleDisplay.h"
#include "game/screens/ScreenActions.h"

namespace game {

// The in-battle screen: level caption, home and pause buttons, node progress, boss bar, reload
// indicator, perfect label, the first-battle tutorial, and the timing mechanic. While the player
// aims, a bar shows under the aim point with a knob swinging ±50° on real time; where the knob
// stands at release sets the damage multiplier. Starting the battle happens here (EnableUI or
// CloseTutorial), because only this screen knows whether the tutorial is still pending.
class UIGameplay : public BattleDisplay, public ScreenActions {
    SALVO_COMPONENT(UIGameplay)
public:
    static constexpr int HOME_VIBRATE_MS = 25;

    UIGameplay() = default;

    engine::Ref<engine::Button> home;
    engine::Ref<engine::Button> closeTutor;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Object> bar;
    engine::Ref<engine::Object> barKnob;
    engine::Ref<engine::Object> perfect;
    // One marker per possible node; each marker's parent is its slot. A slot alone is a node still to
    // come; its marker shows `markReached` for a node fought through and `markCurrent` for the one
    // being fought (sprites of the marker's own atlas).
    std::vector<engine::Ref<engine::Object>> nodes;
    std::string markReached = "mark_passed";
    std::string markCurrent = "mark_current";
    engine::Ref<engine::Object> bossBanner;
    engine::Ref<engine::UiImage> bossHpFill;
    engine::Ref<engine::UiImage> bossHpFillWhite;
    engine::Ref<engine::UiImage> reloadFill;
    std::vector<engine::Ref<engine::Object>> tutorials;
    // Opens the pause dialog (its parent is the holder shown with the home control).
    engine::Ref<engine::Button> pauseButton;
    // The embedded pause dialog ("Prefabs/UI/Pause").
    engine::Ref<engine::Object> pauseDialog;
    float screenY = 0.0f;

    SALVO_FIELDS(UIGameplay, SALVO_FIELD(home), SALVO_FIELD(closeTutor), SALVO_FIELD(level), SALVO_FIELD(bar),
                 SALVO_FIELD(barKnob), SALVO_FIELD(perfect), SALVO_FIELD(nodes), SALVO_FIELD(markReached),
                 SALVO_FIELD(markCurrent), SALVO_FIELD(bossBanner), SALVO_FIELD(bossHpFill),
                 SALVO_FIELD(bossHpFillWhite), SALVO_FIELD(reloadFill), SALVO_FIELD(tutorials),
                 SALVO_FIELD(pauseButton), SALVO_FIELD(pauseDialog))

    // The back key in battle: opens the pause dialog, or resumes from it when it is open.
    void Back() override;

    void Awake() override;
    void OnDestroy() override;

    // Prepares the screen for a battle and starts it unless the tutorial is pending.
    void EnableUI() override;
    void CloseTutorial();
    void ActivateBarTutorial(bool act) override;
    // Places the timing bar below the world point `v` as the main camera shows it.
    void BarPosition(glm::vec3 v) override;
    void EnableBarKnob() override;
    // The damage of the shot being released: stops the knob, reads it, hides the bar.
    float GetDamage() override;
    float GetBaseDamage() const;
    void Reload() override;
    // Shows the perfect label for 2 s; each call schedules its own hide.
    void EnablePerfect() override;
    void UpdateNodeCount(int count) override;
    void UpdateNode(int id) override;
    void StartBoss() override;
    void BossDamaged(float hp, float maxHP) override;
    void UpdateProgress(float percent);
    void Home();
    // Freezes the game (time scale 0) and opens the pause dialog; only during a battle.
    void Pause();

private:
    static void Show(const engine::Ref<engine::Object>& object, bool on);
    static void ShowParent(engine::Component* component, bool on);
    static void ShowSlot(const engine::Ref<engine::Object>& marker, bool on);
    void CentreSlots(int count);
    engine::RectTransform* SlotRow() const;
    static glm::vec2 KeepOnScreen(const engine::RectTransform& rect, glm::vec2 at);
    bool CanPause() const;
    void OpenPause();
    void OnFocusChanged(bool hasFocus);
    void WarnMissingParts() const;
    void ResetBossBar();

    int focusListener = 0;
    // The slot row's place in the template, before a stage moved it.
    float slotRowX = 0.0f;
    bool slotRowPlaced = false;
};

}  // namespace game
