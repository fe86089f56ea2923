#pragma once
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/data/FieldTable.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"
#include "game/battle/CannonDetails.h"
#include "game/battle/Trajectory.h"
#include "game/core/Tuning.h"

namespace game {

// The player's vessel. While a battle runs it sails forward, turns a drag into an aim point on the
// sea (one world unit per 10 pixels), draws the predicted arc, and on release fires one shell from
// every muzzle of its weapon tier, each at its own scattered aim point. Every hostile hit costs 20
// hit points; smokes show as it weakens; at 0 it sinks and the battle is lost.
class BattleDisplay;
class Cannon;

class PlayerControl : public engine::Behaviour {
    SALVO_COMPONENT(PlayerControl)
public:
    static constexpr float ONE_HIT_KILL_DAMAGE = 1000.0f;
    static constexpr float DRAG_PIXELS_PER_UNIT = 10.0f;
    static constexpr glm::vec3 CROSSHAIR_REST{0.0f, 0.7f, 3.0f};
    static constexpr glm::vec3 DECK_OFFSET{0.0f, 1.0f, 0.0f};

    PlayerControl() = default;

    engine::Ref<engine::LineRenderer> lineRenderer;
    float _step = 0.05f;
    float boatSpeed = 15.0f;
    float shootSpeed = 1.0f;
    float angleMultiplier = 1.0f;
    float hp = 100.0f;
    float maxHP = 100.0f;
    engine::Ref<engine::Object> crosshair;
    engine::Ref<engine::Object> baseLine;
    glm::vec3 startPos{0.0f};
    bool isHold = false;
    std::vector<engine::Ref<engine::Object>> smokes;
    engine::Ref<engine::UiImage> hpFill;
    engine::Ref<engine::UiImage> hpFillWhite;
    std::vector<engine::Ref<engine::Object>> armors;
    std::vector<CannonDetails> cannonDetails;
    int skinUsed = 0;
    int armorUsed = 0;
    float damage = 0.0f;
    float reloadCD = Tuning::Current().reloadSeconds;
    bool startMove = false;
    // The most recently started shell flight.
    engine::RoutineHandle Movement;

    SALVO_FIELDS(PlayerControl, SALVO_FIELD(lineRenderer), SALVO_FIELD(_step), SALVO_FIELD(boatSpeed),
                 SALVO_FIELD(shootSpeed), SALVO_FIELD(angleMultiplier), SALVO_FIELD(hp), SALVO_FIELD(maxHP),
                 SALVO_FIELD(crosshair), SALVO_FIELD(baseLine), SALVO_FIELD(smokes), SALVO_FIELD(hpFill),
                 SALVO_FIELD(hpFillWhite), SALVO_FIELD(armors), SALVO_FIELD(cannonDetails), SALVO_FIELD(startMove))

    // Creation: checks the template, equips from the saved upgrade levels, hides the crosshair.
    void Awake() override;
    // Sailing, reload and aiming; nothing at all unless a battle is in play.
    void Update() override;

    // One hostile hit (the "Damaged" message without argument).
    void Damaged();
    void AddHP();
    // Re-equip from the saved upgrade levels: two levels per tier.
    void UpgradeWeapon();
    // Also heals to the new full hit points.
    void UpgradeDefense();
    void StartSlowMove();
    void StartMove(float posZ, float& delay);
    void StopMovement();

    // The in-battle display, found once.
    BattleDisplay* Display();
    // The weapon tier in use; none when skinUsed is outside cannonDetails.
    CannonDetails* CurrentTier();
    // Tier (and armour) index of an upgrade level: ⌊(level − 1) × 0.5⌋, held inside the lists.
    static int TierOfLevel(int level, int tierCount);

    // The trajectory operations, on the shared solver.
    void DrawPath(const glm::vec3& direction, float v0, float angle, float time, float step);
    static float QuadraticEquation(float a, float b, float c, float sign);
    static void CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time);
    static void CalculatePath(const glm::vec3& targetPos, float angle, float& v0, float& time);
    // One shell's flight along its parabola, measured from its muzzle as that moves.
    engine::Routine MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID);

private:
    void Press(const glm::vec2& pointer);
    void Aim(const glm::vec2& pointer);
    void TurnGuns();
    void Fire();
    float ShotDamage(BattleDisplay* display) const;
    void LaunchVolley();
    engine::Ref<Cannon> ShellOf(int muzzleID);
    engine::Object* MuzzleOf(int muzzleID);
    float AngleMultiplier() const;
    void ShowCrosshair(bool on);
    void ShowSmokes(float hp);
    void HideHealedSmokes(float hp);
    void AnimateBar(engine::UiImage* lead, engine::UiImage* trail, float ratio);
    static std::function<void()> HideBar(const engine::UiImage& fill, const engine::Ref<engine::Object>& bar);
    void Sink();
    void WarnAboutTemplate() const;
    static void ShowAll(const std::vector<engine::Ref<engine::Object>>& objects, bool on);

    engine::Ref<BattleDisplay> display;
};

}  // namespace game
