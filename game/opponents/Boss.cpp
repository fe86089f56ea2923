#include "game/opponents/Boss.h"

#include <algorithm>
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
#include "game/opponents/Enemy.h"
#include "game/opponents/HostileFire.h"
#include "game/screens/UIGameplay.h"

SALVO_REGISTER_COMPONENT(Boss)

using engine::Tween;

void Boss::Awake() {
    RegisterMessage<float>(Messages::DAMAGED, [this](float dmg) { Damaged(dmg); });
    if (cooldownImg) {
        engine::Object* indicator = cooldownImg->GetObject().Parent();
        if (indicator && indicator->ActiveSelf()) indicator->SetActive(false);
    }
    engine::Object& self = GetObject();
    startPos = self.Position();
    startRot = self.EulerAngles();
    maxHP = std::trunc(hp);
    if (spawnPoint) self.SetPosition(spawnPoint->Position());
    if (isSubmarine)
        self.Translate({0.0f, -Enemy::SUBMERGED_DEPTH, 0.0f});
    else if (self.Position() != startPos)
        self.LookAt(startPos);
    GameManager* game = GameManager::Instance();
    if (game && game->Level() >= HIGH_LEVEL) hp = maxHP = HIGH_LEVEL_HP;
}

void Boss::StartMove(float delay) {
    engine::Object* self = &GetObject();
    const float distance = glm::length(startPos - self->Position());
    const float duration = speedToCenter > 0.0f ? distance / speedToCenter : 0.0f;
    engine::Ref<Boss> me(this);
    Tween::Move(self, startPos, duration).SetDelay(delay).SetEase(engine::Ease::LINEAR).OnComplete([me]() {
        if (!me) return;
        Tween::Rotate(&me->GetObject(), me->startRot, Enemy::TURN_TIME).OnComplete([me]() {
            if (me) me->Engage();
        });
    });
}

void Boss::Engage() {
    startMove = true;
    if (patrolPoint && patrolPoint->Position() != glm::vec3(0.0f))
        Tween::MoveX(&GetObject(), patrolPoint->Position().x, Enemy::PATROL_LEG_TIME)
            .SetEase(engine::Ease::LINEAR)
            .SetLoops(-1, engine::LoopType::YOYO);
    StartShoot = StartRoutine(StartShootRoutine());
}

void Boss::Update() {
    // The boss keeps to the route whatever its heading: it turns its broadside to the vessel.
    if (startMove) GetObject().Translate(glm::vec3(0.0f, 0.0f, 1.0f) * engine::Time::DeltaTime() * boatSpeed);
}

engine::Routine Boss::StartShootRoutine() {
    while (hp > 0.0f) {
        co_await engine::WaitSeconds{HostileFire::Cooldown(minCooldown, maxCooldown)};
        if (canShoot) Shoot();
    }
}

void Boss::Shoot() {
    if (hp <= 0.0f) return;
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

void Boss::CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time) {
    Trajectory::CalculatePathWithHeight(targetPos, h, v0, angle, time);
}

engine::Routine Boss::MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID) {
    const auto id = static_cast<std::size_t>(muzzleID);
    engine::Ref<engine::Object> shell = id < cannon.size() ? cannon[id] : engine::Ref<engine::Object>();
    co_await HostileFire::Flight(muzzle[id], shell, {v0, angle, time, direction}, speed, isMiss, muzzleID == 0);
}

void Boss::CheckLeg(engine::Object* go) {
    std::erase_if(legs, [go](const engine::Ref<engine::Object>& leg) { return leg.Get() == go; });
    if (legs.size() != LEGS_TO_OPEN_FIRE) return;
    canShoot = true;
    if (engine::Object* player = BattleFeedback::Player())
        Tween::LookAt(&GetObject(), player->Position(), LOOK_AT_PLAYER_TIME).SetEase(engine::Ease::LINEAR);
    for (const auto& leg : legs)
        if (leg) leg->SendMessage(Messages::ACTIVATE_SHOOT);
}

void Boss::Damaged(float dmg) {
    hp -= dmg;
    // A boss is not sunk while an escort is afloat: the killing blow is absorbed unseen.
    if (hp <= 0.0f && !legs.empty()) {
        hp = 1.0f;
        return;
    }
    engine::Object& self = GetObject();
    if (DamageDisplay::PassImpactGate(delayExplode))
        BattleFeedback::Effect(BattleFeedback::IMPACT_EXPLOSION, self.Position() + BattleFeedback::DECK_OFFSET,
                               BattleFeedback::SHIP_EFFECT_LIFE);
    if (UIGameplay* display = BattleFeedback::Display()) display->BossDamaged(hp, maxHP);
    DamageDisplay::UpdateSmokes(smokes, hp);
    engine::Ref<Boss> me(this);
    DamageDisplay::AnimateBar(hpFill.Get(), hpFillWhite.Get(), maxHP > 0.0f ? hp / maxHP : 0.0f, [me]() {
        if (me) me->delayExplode = DamageDisplay::GATE_OPEN;
    });
    if (hp <= 0.0f && !isDie) Kill();
}

void Boss::Kill() {
    const glm::vec3 here = GetObject().Position();
    BattleFeedback::DropCrate(here);
    const glm::vec3 sea = BattleFeedback::OnSea(here);
    if (engine::Random::Value() > 0.5f) {
        BattleFeedback::Effect(BattleFeedback::ADD_HP, sea, BattleFeedback::REWARD_EFFECT_LIFE,
                               BattleFeedback::REWARD_EFFECT_DELAY);
        if (LevelController* level = BattleFeedback::Level()) level->AddHP();
    } else {
        BattleFeedback::Effect(BattleFeedback::ADD_MONEY, sea, BattleFeedback::REWARD_EFFECT_LIFE,
                               BattleFeedback::REWARD_EFFECT_DELAY);
        BattleFeedback::AddTempMoney(MONEY_REWARD);
    }
    BattleFeedback::Effect(BattleFeedback::SHIP_EXPLODE, here + BattleFeedback::DECK_OFFSET,
                           BattleFeedback::SHIP_EFFECT_LIFE);
    Die(true);
}

void Boss::OnTriggerEnter(engine::Object& other) {
    if (isDie || other.tag != BattleFeedback::PLAYER_TAG) return;
    Ram();
}

void Boss::Ram() {
    BattleFeedback::HitPlayer();
    const glm::vec3 here = GetObject().Position();
    BattleFeedback::DropCrate(here);
    BattleFeedback::Effect(BattleFeedback::SHIP_EXPLODE, here + BattleFeedback::DECK_OFFSET,
                           BattleFeedback::SHIP_EFFECT_LIFE);
    Die(false);
}

void Boss::Die(bool checkSpeed) {
    hp = 0.0f;
    BattleFeedback::AddKill();
    isDie = true;
    if (LevelController* level = BattleFeedback::Level()) {
        if (checkSpeed) level->CheckNormalSpeed();
        level->NextNode();
    }
    if (StartShoot.IsRunning()) StartShoot.Stop();
    GetObject().GetScene().Destroy(&GetObject());
}

void Boss::OnDestroy() {
    if (cooldownImg) Tween::KillTarget(cooldownImg.Get());
    DamageDisplay::KillBar(hpFill.Get(), hpFillWhite.Get());
    Tween::KillTarget(&GetObject());
}
