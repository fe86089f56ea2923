#include "game/autoplay/AutoGunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/time/Time.h"
#include "game/autoplay/AutoPointer.h"
#include "game/battle/DamageRules.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/Trajectory.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIGameplay.h"

namespace game {

namespace {
// Where the thumb goes down: low in the middle of the screen, clear of every button, as a share of
// the screen; the drag then starts from here.
constexpr glm::vec2 PRESS_SHARE{0.5f, 0.28f};

glm::vec2 ScreenSize() {
    const engine::Screen& screen = engine::Device::Instance().screen;
    return {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

bool OnScreen(const glm::vec3& world) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return true;
    const engine::ScreenPoint p = camera->WorldToScreenPoint(world);
    const glm::vec2 size = ScreenSize();
    return !p.behind && p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
}

float HpShare(const PlayerControl& player) { return player.maxHP > 0.0f ? player.hp / player.maxHP : 1.0f; }
}  // namespace

AutoGunner::AutoGunner(AutoPointer& pointer, std::mt19937_64& random, float skill)
    : pointer(pointer), random(random), model(skill) {}

float AutoGunner::SignedAngle(float reported) {
    float a = std::fmod(reported, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a > 180.0f ? a - 360.0f : a;
}

glm::vec2 AutoGunner::DragFor(const glm::vec3& worldError) {
    // The crosshair lies flat on the sea: the drag's x is world x, its y world z.
    return glm::vec2(worldError.x, worldError.z) * PlayerControl::DRAG_PIXELS_PER_UNIT;
}

void AutoGunner::Tick(PlayerControl& player, float dt) {
    if (pointer.IsDown()) {
        Hold(player, dt);
        return;
    }
    if (player.reloadCD < Tuning::Current().reloadSeconds || !player.crosshair) return;
    if (!plan) plan = model.Plan(random), waited = 0.0f;
    waited += dt;
    if (waited < plan->reaction) return;
    if (auto chosen = ChooseTarget(player)) Press(player, *chosen);
}

void AutoGunner::Abandon() {
    pointer.Up();
    plan.reset();
    target.Reset();
}

std::optional<NodeOpponents::Opponent> AutoGunner::ChooseTarget(PlayerControl& player) const {
    GameManager* game = GameManager::Instance();
    game::LevelController* controller = game ? game->LevelController() : nullptr;
    if (!controller) return std::nullopt;
    const glm::vec3 from = player.GetObject().Position();
    // The best of all, and the best but the one given up on (shells keep meeting something else).
    std::optional<NodeOpponents::Opponent> best, bestOther;
    float bestDistance = std::numeric_limits<float>::max(), otherDistance = bestDistance;
    const bool givenUp = unanswered >= GIVE_UP_AFTER;
    NodeOpponents::Of(*controller, HpShare(player), opponents);
    for (const auto& o : opponents) {
        // One still sailing in stops and turns before the shell lands: wait for it.
        if (!o.hittable || !o.engaged || !OnScreen(o.object->Position())) continue;
        if (o.kind == NodeOpponents::Kind::CARGO && !o.pays) continue;
        // A paying cargo vessel leaves soon: it goes first.
        const float distance = glm::distance(from, o.object->Position()) - (o.pays ? 1e4f : 0.0f);
        if (distance < bestDistance) bestDistance = distance, best = o;
        const bool other = !givenUp || o.object != lastShotAt.Get();
        if (other && distance < otherDistance) otherDistance = distance, bestOther = o;
    }
    return bestOther ? bestOther : best;
}

void AutoGunner::SetTarget(const NodeOpponents::Opponent& chosen) {
    target.Reset(chosen.object);
    targetName = NodeOpponents::Describe(chosen);
    lastRelative.reset();
    relativeVelocity = glm::vec3(0.0f);
}

void AutoGunner::CountUnanswered(const NodeOpponents::Opponent& chosen) {
    if (chosen.object == lastShotAt.Get() && chosen.hp >= lastShotHp)
        ++unanswered;
    else
        unanswered = 0;
    lastShotAt.Reset(chosen.object);
    lastShotHp = chosen.hp;
}

void AutoGunner::Press(PlayerControl& player, const NodeOpponents::Opponent& chosen) {
    CountUnanswered(chosen);
    SetTarget(chosen);
    PlanShot();
    glm::vec3 toVessel = player.GetObject().Position() - chosen.object->Position();
    toVessel.y = 0.0f;
    if (glm::length(toVessel) > 1e-3f)
        aimOffset += glm::normalize(toVessel) * (NUDGE * static_cast<float>(unanswered % GIVE_UP_AFTER));
    held = 0.0f;
    // Down so that the whole drag stays on the screen.
    const glm::vec2 size = ScreenSize();
    const glm::vec2 drag = DragFor(AimError(player));
    glm::vec2 start = size * PRESS_SHARE - drag * 0.5f;
    start.y = std::min(start.y, size.y * PRESS_SHARE.y);
    pointer.Down(start);
}

// The player's plan sets how far from the target the aim point lies and where on its swing the knob
// is let go.
void AutoGunner::PlanShot() {
    if (!plan) plan = model.Plan(random);
    aimOffset = glm::vec3(plan->aimError.x, 0.0f, plan->aimError.y);
    wantedAngle = plan->releaseAngle;
}

void AutoGunner::FollowTarget(PlayerControl& player) {
    if (!target) return;
    const glm::vec3 relative = target->Position() - player.GetObject().Position();
    const float dt = engine::Time::DeltaTime();
    if (lastRelative && dt > 0.0f) relativeVelocity = (relative - *lastRelative) / dt;
    lastRelative = relative;
}

glm::vec3 AutoGunner::AimPoint(PlayerControl& player) const {
    const glm::vec3 now = target->Position() + aimOffset;
    const glm::vec3 launch = player.baseLine ? player.baseLine->Position() : player.GetObject().Position();
    const float angle = player.angleMultiplier > 0.0f ? player.angleMultiplier : 1.0f;
    const float flight = Trajectory::Solve(launch, now, angle).time / std::max(player.shootSpeed, 1e-3f);
    glm::vec3 lead = relativeVelocity * std::clamp(flight, 0.0f, 5.0f);
    lead.y = 0.0f;
    return now + lead;
}

glm::vec3 AutoGunner::AimError(PlayerControl& player) const {
    if (!target || !player.crosshair) return glm::vec3(0.0f);
    glm::vec3 error = AimPoint(player) - player.crosshair->Position();
    error.y = 0.0f;
    return error;
}

bool AutoGunner::TargetGone(PlayerControl& player) const {
    GameManager* game = GameManager::Instance();
    game::LevelController* controller = game ? game->LevelController() : nullptr;
    if (!target || !controller) return true;
    NodeOpponents::Of(*controller, HpShare(player), opponents);
    for (const auto& o : opponents)
        if (o.object == target.Get()) return !o.hittable;
    return true;
}

void AutoGunner::Hold(PlayerControl& player, float dt) {
    held += dt;
    if (TargetGone(player)) {
        // Another target, with the finger still down: the drag goes on from here.
        if (auto next = ChooseTarget(player)) SetTarget(*next);
    }
    FollowTarget(player);
    const glm::vec2 drag = DragFor(AimError(player));
    const float step = DRAG_SPEED * dt;
    const float length = glm::length(drag);
    pointer.MoveTo(pointer.Position() + (length > step ? drag * (step / length) : drag));
    const bool aimed = glm::length(AimError(player)) <= AIM_TOLERANCE || length <= step;
    if ((aimed && KnobReady(KnobAngle(player), wantedAngle)) || held >= LONGEST_HOLD) Release(player);
}

float AutoGunner::KnobAngle(PlayerControl& player) {
    auto* display = dynamic_cast<UIGameplay*>(player.Display());
    if (!display || !display->barKnob) return 0.0f;
    // The game reads the knob in the update after this event; tweens move it only later in the frame.
    return SignedAngle(display->barKnob->LocalEulerAngles().z);
}

void AutoGunner::Release(PlayerControl& player) {
    pointer.Up();
    plan.reset();
    firedBy.Reset(&player);
    ++shots;
}

std::string AutoGunner::TakeShotReport() {
    PlayerControl* player = firedBy.Get();
    firedBy.Reset();
    // Fired means the game has just started its reload.
    if (!player || player->reloadCD >= Tuning::Current().reloadSeconds) return "";
    GameManager* game = GameManager::Instance();
    const float base = DamageRules::BaseDamageForLevel(game ? game->UpgradeWeapon() : 1);
    const float multiplier = base > 0.0f ? player->damage / base : 0.0f;
    char text[160];
    std::snprintf(text, sizeof text, "shot %d at %s: multiplier x%.2f", shots, targetName.c_str(), multiplier);
    return text;
}

}  // namespace game
