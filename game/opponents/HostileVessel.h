#pragma once
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiImage.h"
#include "game/battle/LevelController.h"
#include "game/battle/Trajectory.h"
#include "game/core/Tuning.h"
#include "game/opponents/BattleFeedback.h"
#include "game/opponents/DamageDisplay.h"
#include "game/opponents/HostileFire.h"

namespace game {

// What an enemy and the boss do alike. Both keep their own field tables (templates name those
// fields), so the shared steps are written once here against the field names the two have in common.
class HostileVessel {
public:
    // Records the battle position and heading, then waits at the spawn point (submerged, or facing
    // the battle position).
    template <class V>
    static void TakeStation(V& v) {
        engine::Object& self = v.GetObject();
        v.startPos = self.Position();
        v.startRot = self.EulerAngles();
        v.maxHP = std::trunc(v.hp);
        if (v.spawnPoint) self.SetPosition(v.spawnPoint->Position());
        if (v.isSubmarine)
            self.Translate({0.0f, -Tuning::Current().submergedDepth, 0.0f});
        else if (self.Position() != v.startPos)
            self.LookAt(v.startPos);
    }

    // The approach to the battle position, the turn to the battle heading, then `Engage`. Both
    // tweens move the vessel's own object, so whenever one completes the vessel is there: the
    // completions hold a plain pointer, small enough to need no allocation as a node starts.
    template <class V, void (V::*Engage)()>
    static void SailIn(V& v, float delay) {
        engine::Object* self = &v.GetObject();
        const float distance = glm::length(v.startPos - self->Position());
        const float duration = v.speedToCenter > 0.0f ? distance / v.speedToCenter : 0.0f;
        V* me = &v;
        engine::Tween::Move(self, v.startPos, duration)
            .SetDelay(delay)
            .SetEase(engine::Ease::LINEAR)
            .OnComplete([me]() {
                engine::Tween::Rotate(&me->GetObject(), me->startRot, Tuning::Current().vesselTurnSeconds)
                    .OnComplete([me]() { (me->*Engage)(); });
            });
    }

    // Side to side along x between here and the patrol point, for ever; none without a point.
    static void Patrol(engine::Object& self, const engine::Ref<engine::Object>& patrolPoint) {
        if (!patrolPoint) return;
        const glm::vec3 target = patrolPoint->Position();
        if (target == glm::vec3(0.0f)) return;
        engine::Tween::MoveX(&self, target.x, Tuning::Current().patrolLegSeconds)
            .SetEase(engine::Ease::LINEAR)
            .SetLoops(-1, engine::LoopType::YOYO);
    }

    // One volley from every muzzle at a point rolled to hit or miss.
    template <class V>
    static void Volley(V& v) {
        if (v.hp <= 0.0f) return;
        // Once the vessel has sunk there is nothing to aim at: the shooter falls silent.
        engine::Object* player = BattleFeedback::Player();
        if (!player) return;
        BattleFeedback::Sound(SFX::SHOOT);
        const HostileFire::Aim aim = HostileFire::Roll(v.chanceMissPercentage);
        v.isMiss = aim.miss;
        const glm::vec3 target = HostileFire::AimPoint(player->Position(), aim);
        for (std::size_t i = 0; i < v.muzzle.size(); ++i) {
            if (!v.muzzle[i]) continue;
            const glm::vec3 launch = v.muzzle[i]->Position();
            BattleFeedback::Effect(BattleFeedback::CANNON_FIRE, launch, Tuning::Current().shortEffectLife);
            const BallisticSolution shot = Trajectory::Solve(launch, target, v.angleMultiplier);
            v.Movement =
                v.StartRoutine(v.MovementRoutine(shot.direction, shot.v0, shot.angle, shot.time, static_cast<int>(i)));
        }
    }

    // The flight of the shell of muzzle `muzzleID`, landing with the shooter's latest outcome.
    template <class V>
    static engine::Routine ShellFlight(V& v, glm::vec3 direction, float v0, float angle, float time, int muzzleID) {
        const auto id = static_cast<std::size_t>(muzzleID);
        engine::Ref<engine::Object> shell = id < v.cannon.size() ? v.cannon[id] : engine::Ref<engine::Object>();
        co_await HostileFire::Flight(v.muzzle[id], shell, {v0, angle, time, direction}, v.speed, v.isMiss,
                                     muzzleID == 0);
    }

    // The impact effect (gated), the smokes and the health bar after a hit; `whenHidden` runs, while
    // the vessel is still there, once the bar has hidden and the gate has opened again.
    template <class V>
    static void ShowHit(V& v, void (*whenHidden)(V&)) {
        engine::Object& self = v.GetObject();
        if (DamageDisplay::PassImpactGate(v.delayExplode))
            BattleFeedback::Effect(BattleFeedback::IMPACT_EXPLOSION, self.Position() + BattleFeedback::DECK_OFFSET,
                                   Tuning::Current().shipEffectLife);
        DamageDisplay::UpdateSmokes(v.smokes, v.hp);
        const float ratio = v.maxHP > 0.0f ? v.hp / v.maxHP : 0.0f;
        engine::UiImage* fill = v.hpFill.Get();
        if (fill && Under(fill->GetObject(), self)) {
            // The bar is the vessel's own: whenever it hides, the vessel is there, and a plain pointer
            // keeps the completion small enough to need no allocation in a hit's frame.
            V* me = &v;
            DamageDisplay::AnimateBar(fill, v.hpFillWhite.Get(), ratio,
                                      [me, whenHidden] { BarHidden(*me, whenHidden); });
            return;
        }
        engine::Ref<V> me(&v);
        DamageDisplay::AnimateBar(fill, v.hpFillWhite.Get(), ratio, [me, whenHidden] {
            if (me) BarHidden(*me.Get(), whenHidden);
        });
    }

    template <class V>
    static void BarHidden(V& v, void (*then)(V&)) {
        v.delayExplode = DamageDisplay::GATE_OPEN;
        if (then) then(v);
    }

    static bool Under(const engine::Object& object, const engine::Object& root) {
        for (const engine::Object* o = &object; o; o = o->Parent())
            if (o == &root) return true;
        return false;
    }

    // A kill's reward where the vessel sank: a crate, then even odds of a repair or money. With more
    // than one tier, a tier of `tiers` is drawn for the effect and the amount.
    static void Reward(const glm::vec3& here, const char* const* moneyEffects, const int* amounts, int tiers) {
        BattleFeedback::DropCrate(here);
        const glm::vec3 sea = BattleFeedback::OnSea(here);
        if (engine::Random::Value() > 0.5f) {
            BattleFeedback::Effect(BattleFeedback::ADD_HP, sea, Tuning::Current().rewardEffectLife,
                                   Tuning::Current().rewardEffectDelay);
            if (LevelController* level = BattleFeedback::Level()) level->AddHP();
            return;
        }
        const int tier = tiers > 1 ? engine::Random::Range(0, tiers) : 0;
        BattleFeedback::Effect(moneyEffects[tier], sea, Tuning::Current().rewardEffectLife,
                               Tuning::Current().rewardEffectDelay);
        BattleFeedback::AddTempMoney(amounts[tier]);
    }

    static void ShipExplode(const glm::vec3& here) {
        BattleFeedback::Effect(BattleFeedback::SHIP_EXPLODE, here + BattleFeedback::DECK_OFFSET,
                               Tuning::Current().shipEffectLife);
    }

    // Counted as a kill, the stage moves on, the volleys stop and the vessel goes. A ram does not
    // restore the cruising speed (`checkSpeed` false); a kill does.
    template <class V>
    static void Sink(V& v, bool checkSpeed) {
        v.hp = 0.0f;
        BattleFeedback::AddKill();
        v.isDie = true;
        if (LevelController* level = BattleFeedback::Level()) {
            if (checkSpeed) level->CheckNormalSpeed();
            level->NextNode();
        }
        if (v.StartShoot.IsRunning()) v.StartShoot.Stop();
        v.GetObject().GetScene().Destroy(&v.GetObject());
    }
};

}  // namespace game
