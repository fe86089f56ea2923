/*
 * Drives the ordinary hostile vessel in three variants chosen by flags: a patroller, a rammer that
 * steers at the player (`isFacePlayer`) and a submarine that dives between volleys
 * (`isSubmarine`). Awake takes station and applies the level's difficulty, StartMove sails in, and
 * Engage then starts both the movement in Update and the fire loop. Hits arrive as messages to
 * Damaged. The vessel ends either in Kill, which informs its boss and pays out, or in Ram, which
 * hurts the player and pays nothing.
 */
#include "game/opponents/Enemy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/opponents/BattleFeedback.h"
#include "game/opponents/DamageDisplay.h"
#include "game/opponents/HostileFire.h"

namespace game {

using engine::Tween;

Enemy::Difficulty Enemy::DifficultyFor(int level) {
    if (level <= 4) return {70.0f, 2.0f, 4.0f, false};
    if (level <= 9) return {70.0f, 2.0f, 3.8f, false};
    if (level <= 14) return {65.0f, 2.0f, 3.6f, false};
    if (level <= 19) return {65.0f, 2.0f, 3.4f, false};
    if (level <= 24) return {65.0f, 1.8f, 3.2f, false};
    if (level <= 29) return {60.0f, 1.8f, 3.0f, false};
    return {60.0f, 1.6f, 2.8f, level >= 31};
}

void Enemy::Awake() {
    RegisterMessage<float>(Messages::DAMAGED, [this](float dmg) { Damaged(dmg); });
    RegisterMessage(Messages::ACTIVATE_SHOOT, [this]() { ActivateShoot(); });
    HostileVessel::TakeStation(*this);
    ApplyDifficulty();
}

void Enemy::ApplyDifficulty() {
    GameManager* game = GameManager::Instance();
    const Difficulty row = DifficultyFor(game ? game->Level() : 1);
    chanceMissPercentage = row.chanceMissPercentage;
    minCooldown = row.minCooldown;
    maxCooldown = row.maxCooldown;
    // Range leaves out its upper bound, hence the + 1 that lets the maximum be drawn. Below level
    // 31 the hit points stay as they were.
    if (row.randomHP)
        hp = maxHP = static_cast<float>(
            engine::Random::Range(Tuning::Current().enemyRandomHPMin, Tuning::Current().enemyRandomHPMax + 1));
    // Must follow the row's values, which it overrides; a rammer keeps the row's cooldowns.
    if (isFacePlayer) chanceMissPercentage = Tuning::Current().rammerMissChance;
}

void Enemy::StartMove(float delay) { HostileVessel::SailIn<Enemy, &Enemy::Engage>(*this, delay); }

void Enemy::Engage() {
    startMove = true;
    StartPatrol();
    StartShoot = StartRoutine(StartShootRoutine());
}

void Enemy::StartPatrol() {
    // A rammer takes its heading from the player in every Update, so it gets no patrol.
    if (!isFacePlayer) HostileVessel::Patrol(GetObject(), patrolPoint);
}

void Enemy::Update() {
    if (!startMove) return;
    engine::Object& self = GetObject();
    const float step = engine::Time::DeltaTime() * boatSpeed;
    // A submarine travels against its own Forward, so code that turns one must allow for the
    // reversed sign.
    self.Translate(self.Forward() * (isSubmarine ? -step : step));
    if (!isFacePlayer) return;
    if (engine::Object* player = BattleFeedback::Player()) {
        // Level with the sea, so a rammer never pitches toward the vessel's deck.
        const glm::vec3 target{player->Position().x, self.Position().y, player->Position().z};
        // Directly over or under the player the two points coincide and give no direction, so the
        // old heading is kept.
        if (target != self.Position()) self.LookAt(target);
    }
}

engine::Routine Enemy::StartShootRoutine() {
    while (hp > 0.0f) {
        co_await engine::WaitSeconds{HostileFire::Cooldown(minCooldown, maxCooldown)};
        if (canShoot) Shoot();
        // The dive is awaited inside the loop, so a submarine's next cooldown starts only after it
        // has surfaced and rested. It dives whether or not it was allowed to fire.
        if (isSubmarine) co_await DiveRoutine();
    }
}

engine::Routine Enemy::DiveRoutine() {
    engine::Object* self = &GetObject();
    co_await engine::WaitSeconds{Tuning::Current().diveWaitSeconds};
    Tween::MoveY(self, Tuning::Current().submarineDiveY, Tuning::Current().diveSeconds);
    // The tween runs on its own, so this wait covers its length plus the pause below; a shorter
    // one would start the rise while the descent is still running.
    co_await engine::WaitSeconds{Tuning::Current().diveSeconds + Tuning::Current().diveWaitSeconds};
    Tween::MoveY(self, startPos.y, Tuning::Current().diveSeconds);
    co_await engine::WaitSeconds{Tuning::Current().diveSeconds + Tuning::Current().surfacedWaitSeconds};
}

void Enemy::Shoot() { HostileVessel::Volley(*this); }

void Enemy::CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time) {
    Trajectory::CalculatePathWithHeight(targetPos, h, v0, angle, time);
}

engine::Routine Enemy::MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID) {
    return HostileVessel::ShellFlight(*this, direction, v0, angle, time, muzzleID);
}

// Until this is set, the fire loop keeps counting cooldowns without firing, so the first volley
// follows at the end of the current wait.
void Enemy::ActivateShoot() { canShoot = true; }

void Enemy::Damaged(float dmg) {
    hp = DamageDisplay::AfterHit(hp, dmg, maxHP);
    HostileVessel::ShowHit<Enemy>(*this, [](Enemy& me) {
        // A sunk enemy's bar holder goes once the bar has shown the last hit.
        engine::Object* bar = me.hpFill ? me.hpFill->GetObject().Parent() : nullptr;
        // The holder sits two levels above the fill: fill, bar, holder. A missing link leaves
        // nothing to destroy.
        engine::Object* holder = bar ? bar->Parent() : nullptr;
        if (me.hp <= 0.0f && holder) holder->GetScene().Destroy(holder);
    });
    // `isDie` keeps a further hit on a sunk enemy from paying again or reporting to the boss
    // twice.
    if (hp <= 0.0f && !isDie) Kill();
}

void Enemy::Kill() {
    engine::Object& self = GetObject();
    // The boss finds this leg by its address, so the object must still exist. It is removed from
    // the list before the others are told to open fire, so a sinking leg gets no such order.
    if (boss) boss->CheckLeg(&self);
    const glm::vec3 here = self.Position();
    // One sum a money effect tier (the record is checked for it as it is read).
    const std::vector<int>& rewards = Tuning::Current().enemyMoneyRewards;
    // The shorter list sets the count, so neither array is read past its end: three rewards
    // against four effects give three tiers. With no rewards at all, a plain crate is dropped.
    const std::size_t tiers = std::min(rewards.size(), BattleFeedback::ADD_MONEY_TIERS.size());
    if (tiers > 0)
        HostileVessel::Reward(here, BattleFeedback::ADD_MONEY_TIERS.data(), rewards.data(), static_cast<int>(tiers));
    else
        BattleFeedback::DropCrate(here);
    HostileVessel::ShipExplode(here);
    Die();
}

void Enemy::OnTriggerEnter(engine::Object& other) {
    if (isDie || other.tag != BattleFeedback::PLAYER_TAG) return;
    Ram();
}

void Enemy::Ram() {
    BattleFeedback::HitPlayer();
    const glm::vec3 here = GetObject().Position();
    BattleFeedback::Effect(BattleFeedback::EXPLODE, here, Tuning::Current().shortEffectLife);
    HostileVessel::ShipExplode(here);
    Die();
}

// Passes true for kills and rams alike, whereas a ramming Boss passes false.
void Enemy::Die() { HostileVessel::Sink(*this, true); }

void Enemy::OnDestroy() {
    // Ends the bar's tweens separately, since their targets are the two fills and not this object.
    DamageDisplay::KillBar(hpFill.Get(), hpFillWhite.Get());
    Tween::KillTarget(&GetObject());
}

}  // namespace game
