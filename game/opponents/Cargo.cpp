/*
 * Sails a supply vessel in, lets it linger and sends it back, as a chain of tweens in which each
 * completion starts the next step; there is no per-frame update. Awake must run before StartMove,
 * because it records the placed position as the destination and moves the cargo to its spawn
 * point. Damage runs beside the visit and can end it at any step, with the kind drawn in Awake
 * deciding the reward. The completions hold a Ref and test it, since the cargo may be gone when
 * they run.
 */
#include "game/opponents/Cargo.h"

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "game/battle/LevelController.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/opponents/BattleFeedback.h"
#include "game/opponents/DamageDisplay.h"

namespace game {

using engine::Tween;

void Cargo::Awake() {
    RegisterMessage<float>(Messages::DAMAGED, [this](float dmg) { Damaged(dmg); });
    engine::Object& self = GetObject();
    startPos = self.Position();
    if (spawnPoint) self.SetPosition(spawnPoint->Position());
    // Skipped when both places are the same, as there is then no direction to face.
    if (self.Position() != startPos) self.LookAt(startPos);
    // GEAR is a kind no cargo is ever loaded with.
    cargoType = static_cast<CARGO_TYPE>(engine::Random::Range(0, 2));
    const auto look = static_cast<std::size_t>(cargoType);
    // `types` may be shorter than the enum or hold empty entries; the cargo then keeps its kind
    // but shows no look for it.
    if (look < types.size() && types[look]) types[look]->SetActive(true);
    hp = maxHP = Tuning::Current().cargoFullHP;
}

// For example, 60 units at a cargoSpeed of 12 take 5 seconds.
float Cargo::SailTime() const { return glm::length(startPos - GetObject().Position()) / Tuning::Current().cargoSpeed; }

void Cargo::StartMove() {
    // Measured before the move, as the distance is 0 on arrival, and handed down the chain so that
    // the way out takes as long as the way in.
    const float sailTime = SailTime();
    engine::Ref<Cargo> me(this);
    Tween::Move(&GetObject(), startPos, sailTime).SetEase(engine::Ease::LINEAR).OnComplete([me, sailTime]() {
        if (me) me->Linger(sailTime);
    });
}

void Cargo::Linger(float sailTime) {
    // Without a spawn point the cargo was never moved away from its station, so the visit ends
    // here.
    if (!spawnPoint) return;
    engine::Ref<Cargo> me(this);
    // A move by nothing serves as the linger, so it dies with the cargo like the rest of the visit.
    Tween::MoveBy(&GetObject(), glm::vec3(0.0f), stayDuration).OnComplete([me, sailTime]() {
        if (!me || !me->spawnPoint) return;
        Tween::LookAt(&me->GetObject(), me->spawnPoint->Position(), Tuning::Current().vesselTurnSeconds)
            .OnComplete([me, sailTime]() {
                if (me) me->SailOut(sailTime);
            });
    });
}

void Cargo::SailOut(float sailTime) {
    if (!spawnPoint) return;
    Tween::Move(&GetObject(), spawnPoint->Position(), sailTime).SetEase(engine::Ease::LINEAR);
}

void Cargo::Damaged(float dmg) {
    hp = DamageDisplay::AfterHit(hp, dmg, maxHP);
    engine::Object& self = GetObject();
    // The gate passes above 1 and drops to 0, so further hits show no impact effect until the bar
    // hides and sets it back to 2. Each hit restarts the bar, so rapid hits keep the gate shut.
    if (DamageDisplay::PassImpactGate(delayExplode))
        BattleFeedback::Effect(BattleFeedback::IMPACT_EXPLOSION, self.Position() + BattleFeedback::DECK_OFFSET,
                               Tuning::Current().shipEffectLife);
    engine::Ref<Cargo> me(this);
    DamageDisplay::AnimateBar(hpFill.Get(), hpFillWhite.Get(), hp / maxHP, [me]() {
        if (me) me->delayExplode = DamageDisplay::GATE_OPEN;
    });
    if (hp <= 0.0f && !isDie) Die();
}

void Cargo::Die() {
    const glm::vec3 here = GetObject().Position();
    const glm::vec3 sea = BattleFeedback::OnSea(here);
    if (cargoType == CARGO_TYPE::MONEY) {
        BattleFeedback::Effect(BattleFeedback::ADD_MONEY, sea, Tuning::Current().rewardEffectLife,
                               Tuning::Current().rewardEffectDelay);
        BattleFeedback::AddTempMoney(Tuning::Current().cargoMoneyReward);
    } else if (cargoType == CARGO_TYPE::HEAL) {
        BattleFeedback::Effect(BattleFeedback::ADD_HP, sea, Tuning::Current().rewardEffectLife,
                               Tuning::Current().rewardEffectDelay);
        if (LevelController* level = BattleFeedback::Level()) level->AddHP();
    }
    BattleFeedback::Effect(BattleFeedback::SHIP_EXPLODE, here + BattleFeedback::DECK_OFFSET,
                           Tuning::Current().shipEffectLife);
    // Set before the destruction is requested, so another hit on this cargo cannot reach Die again
    // and pay twice.
    hp = 0.0f;
    isDie = true;
    GetObject().GetScene().Destroy(&GetObject());
}

void Cargo::OnDestroy() {
    // The fills are tween targets of their own, so ending the cargo's tweens alone would leave
    // theirs running.
    DamageDisplay::KillBar(hpFill.Get(), hpFillWhite.Get());
    Tween::KillTarget(&GetObject());
}

}  // namespace game
