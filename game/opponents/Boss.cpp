/*
 * Runs the boss from its station through the sail-in to a patrol with a timed fire loop, until a
 * kill or a ram ends it. Steps shared with Enemy are delegated to HostileVessel; what is decided
 * here is how the escorts in `legs` hold the boss back. That list gates two things: CheckLeg,
 * called by a leg as it is killed, shortens it and opens fire, and Damaged refuses to sink the
 * boss until it is empty.
 */
#include "game/opponents/Boss.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleDisplay.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/opponents/BattleFeedback.h"
#include "game/opponents/DamageDisplay.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/HostileFire.h"
#include "game/opponents/HostileVessel.h"

namespace game {

using engine::Tween;

void Boss::Awake() {
    RegisterMessage<float>(Messages::DAMAGED, [this](float dmg) { Damaged(dmg); });
    if (cooldownImg) {
        engine::Object* indicator = cooldownImg->GetObject().Parent();
        if (indicator && indicator->ActiveSelf()) indicator->SetActive(false);
    }
    HostileVessel::TakeStation(*this);
    GameManager* game = GameManager::Instance();
    // Both values are set together, so the stronger boss still starts with a full bar. The level
    // is read once, here.
    if (game && game->Level() >= Tuning::Current().bossHighLevel) hp = maxHP = Tuning::Current().bossHighLevelHP;
}

// Nothing else in the class calls Engage, so the patrol and the fire loop wait until SailIn runs
// it.
void Boss::StartMove(float delay) { HostileVessel::SailIn<Boss, &Boss::Engage>(*this, delay); }

void Boss::Engage() {
    startMove = true;
    HostileVessel::Patrol(GetObject(), patrolPoint);
    StartShoot = StartRoutine(StartShootRoutine());
}

void Boss::Update() {
    // The boss keeps to the route whatever its heading: it turns its broadside to the vessel.
    if (startMove) GetObject().Translate(glm::vec3(0.0f, 0.0f, 1.0f) * engine::Time::DeltaTime() * boatSpeed);
}

engine::Routine Boss::StartShootRoutine() {
    // The wait comes before the volley, so the boss does not fire the moment it engages. Waits
    // also run while `canShoot` is false: once the legs allow fire, the first volley comes at the
    // end of the wait then under way.
    while (hp > 0.0f) {
        co_await engine::WaitSeconds{HostileFire::Cooldown(minCooldown, maxCooldown)};
        if (canShoot) Shoot();
    }
}

void Boss::Shoot() { HostileVessel::Volley(*this); }

void Boss::CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time) {
    Trajectory::CalculatePathWithHeight(targetPos, h, v0, angle, time);
}

engine::Routine Boss::MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID) {
    return HostileVessel::ShellFlight(*this, direction, v0, angle, time, muzzleID);
}

void Boss::CheckLeg(engine::Object* go) {
    std::erase_if(legs, [go](const engine::Ref<engine::Object>& leg) { return leg.Get() == go; });
    // Tested for equality so that this happens once on the way down. With four legs, the first
    // loss leaves 3 and returns, the second leaves 2 and opens fire, and the last two leave 1 and
    // 0 and return with `canShoot` still true.
    if (legs.size() != LEGS_TO_OPEN_FIRE) return;
    canShoot = true;
    if (engine::Object* player = BattleFeedback::Player())
        Tween::LookAt(&GetObject(), player->Position(), Tuning::Current().bossTurnSeconds)
            .SetEase(engine::Ease::LINEAR);
    // The sunk leg is already out of the list, so only the remaining ones are told; an Enemy
    // answers by setting its own `canShoot`.
    for (const auto& leg : legs)
        if (leg) leg->SendMessage(Messages::ACTIVATE_SHOOT);
}

void Boss::Damaged(float dmg) {
    hp = DamageDisplay::AfterHit(hp, dmg, maxHP);
    // A boss is not sunk while an escort is afloat: the killing blow is absorbed, and the bar keeps a
    // sliver, so it never reads empty on a boss still afloat.
    const bool absorbed = hp <= 0.0f && !legs.empty();
    // With maxHP 200 and 10 left, a hit of 30 gives 0 and is raised to 2. DamageDisplay::Sunk
    // compares with a strict less-than, so exactly this sliver still counts as afloat.
    if (absorbed) hp = DamageDisplay::Sliver(maxHP);
    // Told before the early return, so the battle display follows absorbed hits too; ShowHit is
    // skipped for them.
    if (BattleDisplay* display = BattleDisplay::Find()) display->BossDamaged(hp, maxHP);
    if (absorbed) return;
    HostileVessel::ShowHit<Boss>(*this, nullptr);
    if (hp <= 0.0f && !isDie) Kill();
}

void Boss::Kill() {
    const glm::vec3 here = GetObject().Position();
    static constexpr const char* MONEY_EFFECT[] = {BattleFeedback::ADD_MONEY};
    const int MONEY[] = {Tuning::Current().bossMoneyReward};
    // The 1 is the length of both arrays and must change with them.
    HostileVessel::Reward(here, MONEY_EFFECT, MONEY, 1);
    HostileVessel::ShipExplode(here);
    Die(true);
}

void Boss::OnTriggerEnter(engine::Object& other) {
    if (isDie || other.tag != BattleFeedback::PLAYER_TAG) return;
    Ram();
}

// Unlike Damaged, a ram does not look at `legs`: it ends the boss even with escorts afloat. It
// pays no money and leaves a crate instead.
void Boss::Ram() {
    BattleFeedback::HitPlayer();
    const glm::vec3 here = GetObject().Position();
    BattleFeedback::DropCrate(here);
    HostileVessel::ShipExplode(here);
    Die(false);
}

void Boss::Die(bool checkSpeed) { HostileVessel::Sink(*this, checkSpeed); }

void Boss::OnDestroy() {
    if (cooldownImg) Tween::KillTarget(cooldownImg.Get());
    // The bar's completions hold the raw fill pointer, so its tweens must end with the vessel.
    DamageDisplay::KillBar(hpFill.Get(), hpFillWhite.Get());
    Tween::KillTarget(&GetObject());
}

}  // namespace game
