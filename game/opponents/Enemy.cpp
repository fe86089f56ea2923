#include "game/opponents/Enemy.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/opponents/BattleFeedback.h"
#include "game/opponents/DamageDisplay.h"
#include "game/opponents/HostileFire.h"

SALVO_REGISTER_COMPONENT(Enemy)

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
    engine::Object& self = GetObject();
    startPos = self.Position();
    startRot = self.EulerAngles();
    maxHP = std::trunc(hp);
    if (spawnPoint) self.SetPosition(spawnPoint->Position());
    if (isSubmarine)
        self.Translate({0.0f, -SUBMERGED_DEPTH, 0.0f});
    else if (self.Position() != startPos)
        self.LookAt(startPos);
    ApplyDifficulty();
}

void Enemy::ApplyDifficulty() {
    GameManager* game = GameManager::Instance();
    const Difficulty row = DifficultyFor(game ? game->Level() : 1);
    chanceMissPercentage = row.chanceMissPercentage;
    minCooldown = row.minCooldown;
    maxCooldown = row.maxCooldown;
    if (row.randomHP) hp = maxHP = static_cast<float>(engine::Random::Range(RANDOM_HP_MIN, RANDOM_HP_MAX + 1));
    if (isFacePlayer) chanceMissPercentage = RAMMER_MISS_CHANCE;
}

void Enemy::StartMove(float delay) {
    engine::Object* self = &GetObject();
    const float distance = glm::length(startPos - self->Position());
    const float duration = speedToCenter > 0.0f ? distance / speedToCenter : 0.0f;
    engine::Ref<Enemy> me(this);
    Tween::Move(self, startPos, duration).SetDelay(delay).SetEase(engine::Ease::LINEAR).OnComplete([me]() {
        if (!me) return;
        Tween::Rotate(&me->GetObject(), me->startRot, TURN_TIME).OnComplete([me]() {
            if (me) me->Engage();
        });
    });
}

void Enemy::Engage() {
    startMove = true;
    StartPatrol();
    StartShoot = StartRoutine(StartShootRoutine());
}

void Enemy::StartPatrol() {
    if (!patrolPoint || isFacePlayer) return;
    const glm::vec3 target = patrolPoint->Position();
    if (target == glm::vec3(0.0f)) return;
    Tween::MoveX(&GetObject(), target.x, PATROL_LEG_TIME)
        .SetEase(engine::Ease::LINEAR)
        .SetLoops(-1, engine::LoopType::YOYO);
}

void Enemy::Update() {
    if (!startMove) return;
    engine::Object& self = GetObject();
    const float step = engine::Time::DeltaTime() * boatSpeed;
    self.Translate(self.Forward() * (isSubmarine ? -step : step));
    if (!isFacePlayer) return;
    if (engine::Object* player = BattleFeedback::Player()) {
        // Level with the sea, so a rammer never pitches toward the vessel's deck.
        const glm::vec3 target{player->Position().x, self.Position().y, player->Position().z};
        if (target != self.Position()) self.LookAt(target);
    }
}

engine::Routine Enemy::StartShootRoutine() {
    while (hp > 0.0f) {
        co_await engine::WaitSeconds{HostileFire::Cooldown(minCooldown, maxCooldown)};
        if (canShoot) Shoot();
        if (isSubmarine) co_await DiveRoutine();
    }
}

engine::Routine Enemy::DiveRoutine() {
    engine::Object* self = &GetObject();
    co_await engine::WaitSeconds{DIVE_WAIT};
    Tween::MoveY(self, DIVE_Y, DIVE_TIME);
    co_await engine::WaitSeconds{DIVE_TIME + DIVE_WAIT};
    Tween::MoveY(self, startPos.y, DIVE_TIME);
    co_await engine::WaitSeconds{DIVE_TIME + SURFACED_WAIT};
}

void Enemy::Shoot() {
    if (hp <= 0.0f) return;
    // Once the vessel has sunk there is nothing to aim at: the enemy falls silent.
    engine::Object* player = BattleFeedback::Player();
    if (!player) return;
    BattleFeedback::Sound(SFX::SHOOT);
    const HostileFire::Aim aim = HostileFire::Roll(chanceMissPercentage);
    isMiss = aim.miss;
    const glm::vec3 target = HostileFire::AimPoint(player->Position(), aim);
    for (std::size_t i = 0; i < muzzle.size(); ++i) {
        if (!muzzle[i]) continue;
        const glm::vec3 launch = muzzle[i]->Position();
        BattleFeedback::Effect(BattleFeedback::CANNON_FIRE, launch, BattleFeedback::SHORT_EFFECT_LIFE);
        const BallisticSolution shot = Trajectory::Solve(launch, target, angleMultiplier);
        Movement = StartRoutine(MovementRoutine(shot.direction, shot.v0, shot.angle, shot.time, static_cast<int>(i)));
    }
}

void Enemy::CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time) {
    Trajectory::CalculatePathWithHeight(targetPos, h, v0, angle, time);
}

engine::Routine Enemy::MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID) {
    const auto id = static_cast<std::size_t>(muzzleID);
    engine::Ref<engine::Object> shell = id < cannon.size() ? cannon[id] : engine::Ref<engine::Object>();
    co_await HostileFire::Flight(muzzle[id], shell, {v0, angle, time, direction}, speed, isMiss, muzzleID == 0);
}

void Enemy::ActivateShoot() { canShoot = true; }

void Enemy::Damaged(float dmg) {
    hp -= dmg;
    engine::Object& self = GetObject();
    if (DamageDisplay::PassImpactGate(delayExplode))
        BattleFeedback::Effect(BattleFeedback::IMPACT_EXPLOSION, self.Position() + BattleFeedback::DECK_OFFSET,
                               BattleFeedback::SHIP_EFFECT_LIFE);
    if (!smokes.empty()) DamageDisplay::UpdateSmokes(smokes, hp);
    engine::Ref<Enemy> me(this);
    DamageDisplay::AnimateBar(hpFill.Get(), hpFillWhite.Get(), maxHP > 0.0f ? hp / maxHP : 0.0f, [me]() {
        if (!me) return;
        me->delayExplode = DamageDisplay::GATE_OPEN;
        engine::Object* bar = me->hpFill ? me->hpFill->GetObject().Parent() : nullptr;
        engine::Object* holder = bar ? bar->Parent() : nullptr;
        if (me->hp <= 0.0f && holder) holder->GetScene().Destroy(holder);
    });
    if (hp <= 0.0f && !isDie) Kill();
}

void Enemy::Kill() {
    engine::Object& self = GetObject();
    if (boss) boss->CheckLeg(&self);
    const glm::vec3 here = self.Position();
    BattleFeedback::DropCrate(here);
    const glm::vec3 sea = BattleFeedback::OnSea(here);
    if (engine::Random::Value() > 0.5f) {
        BattleFeedback::Effect(BattleFeedback::ADD_HP, sea, BattleFeedback::REWARD_EFFECT_LIFE,
                               BattleFeedback::REWARD_EFFECT_DELAY);
        if (LevelController* level = BattleFeedback::Level()) level->AddHP();
    } else {
        const int tier = engine::Random::Range(0, 3);
        BattleFeedback::Effect(BattleFeedback::ADD_MONEY_TIERS[tier], sea, BattleFeedback::REWARD_EFFECT_LIFE,
                               BattleFeedback::REWARD_EFFECT_DELAY);
        BattleFeedback::AddTempMoney(MONEY_REWARDS[tier]);
    }
    BattleFeedback::Effect(BattleFeedback::SHIP_EXPLODE, here + BattleFeedback::DECK_OFFSET,
                           BattleFeedback::SHIP_EFFECT_LIFE);
    Die();
}

void Enemy::OnTriggerEnter(engine::Object& other) {
    if (isDie || other.tag != BattleFeedback::PLAYER_TAG) return;
    Ram();
}

void Enemy::Ram() {
    BattleFeedback::HitPlayer();
    const glm::vec3 here = GetObject().Position();
    BattleFeedback::Effect(BattleFeedback::EXPLODE, here, BattleFeedback::SHORT_EFFECT_LIFE);
    BattleFeedback::Effect(BattleFeedback::SHIP_EXPLODE, here + BattleFeedback::DECK_OFFSET,
                           BattleFeedback::SHIP_EFFECT_LIFE);
    Die();
}

void Enemy::Die() {
    hp = 0.0f;
    BattleFeedback::AddKill();
    isDie = true;
    if (LevelController* level = BattleFeedback::Level()) {
        level->CheckNormalSpeed();
        level->NextNode();
    }
    if (StartShoot.IsRunning()) StartShoot.Stop();
    GetObject().GetScene().Destroy(&GetObject());
}

void Enemy::OnDestroy() {
    DamageDisplay::KillBar(hpFill.Get(), hpFillWhite.Get());
    Tween::KillTarget(&GetObject());
}
