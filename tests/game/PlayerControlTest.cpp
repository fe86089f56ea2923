/*
 * Drives a player vessel through a test rig with presses, drags, damage messages and simulated
 * time, then reads back its shells, effects, hit points, health bar and game state. A press starts
 * aiming, the release fires one shell per muzzle, and the tests let the volley land before
 * counting hits or splashes. Each test builds its own rig, and the ones that loop over cases
 * mostly build one per case, so counts start afresh. Some tests write fields such as the reload
 * timer directly instead of waiting, so the order of those writes and the following input matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/battle/Cannon.h"
#include "game/battle/RangeTarget.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "tests/game/VesselRig.h"

using namespace game;

using battletest::EffectProbe;
using battletest::RigOptions;
using battletest::VesselRig;

namespace {

// A null or destroyed reference counts as inactive, so a check for "not active" also passes when
// the object is gone.
bool Active(const engine::Ref<engine::Object>& object) { return object && object->ActiveSelf(); }

// The weapon level comes first: Levels(1, 12) is the lowest gun tier with the highest armour.
RigOptions Levels(int weapon, int defense) {
    RigOptions options;
    options.weaponLevel = weapon;
    options.defenseLevel = defense;
    return options;
}

// Sends the message the vessel takes damage from. Callers read hit points straight afterwards with
// no frame between, so they rely on the message being handled at once.
void Hit(VesselRig& rig, int times) {
    for (int i = 0; i < times; ++i) rig.vessel->GetObject().SendMessage(Messages::DAMAGED);
}

}  // namespace

TEST(PlayerControlTest, FirstPressIsTakenAtOnceAndAPressDuringReloadFiresNothing) {
    VesselRig rig;
    rig.Down({100, 100});
    rig.Frames(1);
    EXPECT_TRUE(rig.vessel->isHold);
    EXPECT_TRUE(Active(rig.vessel->crosshair));
    EXPECT_TRUE(rig.vessel->lineRenderer->Enabled());
    rig.Up({100, 100});
    rig.Frames(1);
    EXPECT_TRUE(rig.AnyShellFlying());
    EXPECT_FALSE(Active(rig.vessel->crosshair));
    EXPECT_FALSE(rig.vessel->lineRenderer->Enabled());
    ASSERT_TRUE(rig.WaitForLanding());
    // One splash per shell: the rig's tier has three muzzles and nothing stands in the way.
    int splashes = EffectProbe::Count("Shell_Splash");
    ASSERT_EQ(splashes, 3);

    struct PressCase {
        float afterShot;
        bool accepted;
    };
    // The timer counts up from the last shot, and the limit lies between the two values. Each
    // keeps some distance from it, so the time of the frame that handles the press does not change
    // the answer.
    for (PressCase c : {PressCase{1.4f, false}, PressCase{1.6f, true}}) {
        SCOPED_TRACE(c.afterShot);
        rig.vessel->reloadCD = c.afterShot;
        rig.Down({100, 100});
        rig.Frames(1);
        EXPECT_EQ(rig.vessel->isHold, c.accepted);
        rig.Up({100, 100});
        rig.Frames(1);
        EXPECT_EQ(rig.AnyShellFlying(), c.accepted);
        // Has to hold for the refused press too, when no shell is in the air.
        ASSERT_TRUE(rig.WaitForLanding());
    }
}

TEST(PlayerControlTest, DragMovesTheMarkerAUnitPerTenPixelsAndDrawsThePathToWhereItWas) {
    VesselRig rig;
    rig.Down({100, 100});
    rig.Frames(1);
    glm::vec3 start = rig.vessel->crosshair->Position();
    rig.Move({150, 300});
    rig.Frames(1);
    // The frame's path ends where the marker stood before the frame's move.
    engine::LineRenderer& line = *rig.vessel->lineRenderer;
    ASSERT_GE(line.PositionCount(), 2);
    EXPECT_NEAR(glm::length(line.GetPosition(0) - rig.vessel->baseLine->Position()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(line.GetPosition(line.PositionCount() - 1) - start), 0.0f, 1e-3f);
    glm::vec3 moved = rig.vessel->crosshair->Position();
    // Ten pixels make one unit: 150 - 100 = 50 pixels give 5 along x, and 300 - 100 = 200 pixels
    // up the screen give 20 along z.
    EXPECT_NEAR(moved.x - start.x, 5.0f, 1e-4f);
    EXPECT_NEAR(moved.z - start.z, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(moved.y, 0.2f);
    // The first two gun models turn toward the marker.
    rig.Frames(1);
    engine::Object& gun = *rig.Tier().weapons[0];
    // The marker is taken at the gun's own height, so only the turn about the vertical is
    // compared. A dot product of 1 between unit vectors means the same direction.
    glm::vec3 toMarker = glm::normalize(glm::vec3(moved.x, gun.Position().y, moved.z) - gun.Position());
    EXPECT_NEAR(glm::dot(gun.Forward(), toMarker), 1.0f, 1e-4f);
    // Released: the marker goes back to its rest place.
    rig.Up({150, 300});
    rig.Frames(1);
    EXPECT_EQ(rig.vessel->crosshair->LocalPosition(), PlayerControl::CROSSHAIR_REST);
}

TEST(PlayerControlTest, VolleyDamageIsSharedAmongTheShellsOfTheTier) {
    VesselRig rig;
    rig.vessel->damage = 60.0f;
    // Starts the three shells' routines directly, one per muzzle index, without a press. This
    // keeps the damage at the 60 set above, and each shell gets 60 / 3 = 20.
    for (int i = 0; i < 3; ++i) rig.vessel->StartRoutine(rig.vessel->MovementRoutine({0, 0, 1}, 10.0f, 0.7f, 1.0f, i));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rig.Shell(i).GetComponent<Cannon>()->dmg, 20.0f);

    // The one-hit switch replaces the knob's damage for the whole volley.
    ASSERT_TRUE(rig.WaitForLanding());
    rig.game->isOneHitKill = true;
    rig.Shoot();
    EXPECT_FLOAT_EQ(rig.vessel->damage, PlayerControl::ONE_HIT_KILL_DAMAGE);
    EXPECT_FLOAT_EQ(rig.Shell(2).GetComponent<Cannon>()->dmg, PlayerControl::ONE_HIT_KILL_DAMAGE / 3.0f);
}

TEST(PlayerControlTest, ShellsScatterSidewaysAndOnlyByWholeStepsFromMinusTwoToOneAlongZ) {
    RigOptions options;
    options.muzzlesPerTier = 4;
    VesselRig rig(options);
    std::set<int> forward;
    float widest = 0.0f;
    for (int volley = 0; volley < 25; ++volley) {
        // The same seed is set again before the shot, so the vessel draws the numbers replayed
        // here. This holds only while the volley makes its draws in this order; one extra draw in
        // the firing code would shift every later aim point.
        engine::Random::Seed(100 + volley);
        glm::vec3 marker = rig.vessel->crosshair->Position();
        // Replays the volley's draws: for each muzzle the sideways real, then the forward step.
        std::vector<glm::vec3> expected;
        for (int i = 0; i < 4; ++i) {
            float r = engine::Random::Range(-Tuning::Current().shotScatterX, Tuning::Current().shotScatterX);
            int k = engine::Random::Range(Tuning::Current().shotScatterZMin, Tuning::Current().shotScatterZEnd);
            expected.push_back(marker + glm::vec3(r, 0.0f, static_cast<float>(k)));
            forward.insert(k);
            widest = std::max(widest, std::abs(r));
        }
        engine::Random::Seed(100 + volley);
        // Makes the gun ready at once, since a volley still reloading would be refused and leave
        // nothing to compare.
        rig.vessel->reloadCD = Tuning::Current().reloadSeconds;
        rig.Shoot(0);
        // A shell is switched off when it lands, so its position is recorded on every step while
        // it is active. The last record is the closest to the landing point.
        std::vector<glm::vec3> last(4);
        ASSERT_GE(rig.world.RunUntil([&] {
            for (int i = 0; i < 4; ++i)
                if (rig.Shell(i).ActiveSelf()) last[static_cast<std::size_t>(i)] = rig.Shell(i).Position();
            return !rig.AnyShellFlying();
        }),
                  0);
        // Each shell comes down within a frame's travel of its own scattered aim point.
        for (int i = 0; i < 4; ++i) EXPECT_LT(glm::length(last[i] - expected[i]), 0.6f) << "volley " << volley;
    }
    // 25 volleys of 4 shells give 100 draws, enough for all four steps to turn up and for the
    // sideways scatter to come near its limit.
    EXPECT_EQ(forward, (std::set<int>{-2, -1, 0, 1}));
    EXPECT_LE(widest, Tuning::Current().shotScatterX);
    EXPECT_GT(widest, 0.8f);
}

TEST(PlayerControlTest, PerfectFlagSurvivesAMissedVolleyAndTheNextEnemyHitShowsOneLabel) {
    VesselRig rig;
    rig.game->SetIsPerfectShot(true);
    rig.Shoot();  // a quick release: the knob is far from the centre, the shot itself is not perfect
    ASSERT_TRUE(rig.WaitForLanding());
    EXPECT_TRUE(rig.game->IsPerfectShot());
    EXPECT_FALSE(rig.perfectLabel->ActiveSelf());

    RangeTarget* enemy = rig.AddTarget("Enemy", {0.0f, 0.0f, 10.0f}, {12.0f, 40.0f, 1.0f});
    // Longer than the reload, so the next shot is accepted.
    rig.Seconds(1.6f);
    rig.Shoot();
    ASSERT_TRUE(rig.WaitForLanding());
    // All three shells hit, but the flag is used up by the volley as a whole.
    EXPECT_EQ(enemy->hits, 3);
    EXPECT_FALSE(rig.game->IsPerfectShot());
    EXPECT_TRUE(rig.perfectLabel->ActiveSelf());

    // The label goes after its time; a plain hitting volley does not bring it back.
    rig.Seconds(2.5f);
    ASSERT_FALSE(rig.perfectLabel->ActiveSelf());
    rig.Shoot();
    ASSERT_TRUE(rig.WaitForLanding());
    // The target's count runs on: 3 from the first hitting volley and 3 from this one.
    EXPECT_EQ(enemy->hits, 6);
    EXPECT_FALSE(rig.perfectLabel->ActiveSelf());
}

TEST(PlayerControlTest, ContactRulesByTag) {
    struct TagCase {
        const char* tag;
        bool damaged;
        bool explodes;
        bool sounds;
    };
    const TagCase cases[] = {
        {"Enemy", true, true, true},
        {"Cargo", true, true, false},
        {"Untagged", false, false, false},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.tag);
        VesselRig rig;
        rig.game->SetIsPerfectShot(true);
        RangeTarget* target = rig.AddTarget(c.tag, {0.0f, 0.0f, 10.0f}, {12.0f, 40.0f, 1.0f});
        rig.Shoot();
        bool sounded = false;
        rig.world.RunUntil([&] {
            // Sampled on every step and remembered, because the sound may be over by the time the
            // last shell is down.
            sounded = sounded || rig.ExplosionSounding();
            return !rig.AnyShellFlying();
        });
        rig.SettleEffects();
        EXPECT_EQ(target->hits, c.damaged ? 3 : 0);
        EXPECT_EQ(EffectProbe::Count("Explode"), c.explodes ? 3 : 0);
        // Each shell ends in exactly one of the two effects: an untagged target does not stop it,
        // and it goes on to splash.
        EXPECT_EQ(EffectProbe::Count("Shell_Splash"), c.explodes ? 0 : 3);
        EXPECT_EQ(sounded, c.sounds);
        // Only an enemy hit takes the perfect label.
        EXPECT_EQ(rig.game->IsPerfectShot(), std::string(c.tag) != "Enemy");
    }
}

TEST(PlayerControlTest, ShellWithoutItsVesselDealsNoDamageToEnemiesButStillToCargo) {
    for (const char* tag : {"Enemy", "Cargo"}) {
        SCOPED_TRACE(tag);
        VesselRig rig;
        // Cuts the link from shell to vessel. Damage to an enemy depends on it, while damage to
        // cargo and the explosion do not.
        for (auto& shell : rig.Tier().cannon) shell->playerControl = nullptr;
        RangeTarget* target = rig.AddTarget(tag, {0.0f, 0.0f, 10.0f}, {12.0f, 40.0f, 1.0f});
        rig.Shoot();
        ASSERT_TRUE(rig.WaitForLanding());
        // The tag is wrapped in a string because == on two char pointers would compare addresses,
        // not text.
        EXPECT_EQ(target->hits, std::string(tag) == "Cargo" ? 3 : 0);
        EXPECT_EQ(EffectProbe::Count("Explode"), 3);
    }
}

TEST(PlayerControlTest, HitsCostTwentyShowSmokesByAbsoluteHitPointsAndAnimateTheBar) {
    VesselRig rig(Levels(1, 12));
    EXPECT_FLOAT_EQ(rig.vessel->hp, 210.0f);
    EXPECT_FLOAT_EQ(rig.vessel->maxHP, 210.0f);
    struct SmokeCase {
        int hits;  // in all
        bool smoke0, smoke1, smoke2;
    };
    // Out of 210 the hits leave 70, 50, 30 and 10 points, and one more smoke shows at each step
    // after the first. At 50 points the vessel is below a quarter of its full strength, so the
    // limits are not shares of the maximum.
    const SmokeCase cases[] = {
        {7, false, false, false}, {8, true, false, false}, {9, true, true, false}, {10, true, true, true}};
    int done = 0;
    for (const SmokeCase& c : cases) {
        SCOPED_TRACE(c.hits);
        // The case gives a running total, so only the difference is sent: going from 7 to 8 sends
        // one hit.
        Hit(rig, c.hits - done);
        done = c.hits;
        EXPECT_FLOAT_EQ(rig.vessel->hp, 210.0f - 20.0f * static_cast<float>(c.hits));
        EXPECT_EQ(Active(rig.vessel->smokes[0]), c.smoke0);
        EXPECT_EQ(Active(rig.vessel->smokes[1]), c.smoke1);
        EXPECT_EQ(Active(rig.vessel->smokes[2]), c.smoke2);
    }
    // On a hit the main fill leads and the trailing fill follows; then the bar hides.
    EXPECT_TRUE(rig.bar->ActiveSelf());
    rig.Seconds(0.35f);
    float ratio = rig.vessel->hp / rig.vessel->maxHP;
    EXPECT_FLOAT_EQ(rig.vessel->hpFill->FillAmount(), ratio);
    EXPECT_GT(rig.vessel->hpFillWhite->FillAmount(), ratio + 0.05f);
    rig.Seconds(0.6f);
    EXPECT_FLOAT_EQ(rig.vessel->hpFillWhite->FillAmount(), ratio);
    EXPECT_FALSE(rig.bar->ActiveSelf());
    rig.SettleEffects();
    EXPECT_EQ(EffectProbe::Count("Impact_Explosion"), 10);
}

TEST(PlayerControlTest, ImmortalVesselKeepsItsHitPointsButShowsTheHit) {
    VesselRig rig;
    rig.game->isImmortal = true;
    // Six hits would cost 120 of the 100 points, so without the switch the vessel would sink here.
    Hit(rig, 6);
    EXPECT_FLOAT_EQ(rig.vessel->hp, 100.0f);
    EXPECT_TRUE(rig.bar->ActiveSelf());
    rig.SettleEffects();
    EXPECT_EQ(EffectProbe::Count("Impact_Explosion"), 6);
    EXPECT_TRUE(rig.vessel->GetObject().Life()->object);
    EXPECT_TRUE(rig.game->IsGameplay());
}

TEST(PlayerControlTest, HealingAddsFiftyUpToFullHidesSmokesAndLetsTheTrailingFillLead) {
    VesselRig rig;
    Hit(rig, 3);
    ASSERT_FLOAT_EQ(rig.vessel->hp, 40.0f);
    ASSERT_TRUE(Active(rig.vessel->smokes[0]));
    ASSERT_TRUE(Active(rig.vessel->smokes[1]));
    // Lets the bar finish its animation for the hits, so the fills read below belong to the
    // healing alone.
    rig.Seconds(1.0f);
    rig.vessel->AddHP();
    EXPECT_FLOAT_EQ(rig.vessel->hp, 90.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Active(rig.vessel->smokes[i])) << "smoke " << i;
    rig.Seconds(0.35f);
    // Healing reverses the order: the white fill is already at 90 / 100 while the main fill is
    // still climbing.
    EXPECT_FLOAT_EQ(rig.vessel->hpFillWhite->FillAmount(), 0.9f);
    EXPECT_LT(rig.vessel->hpFill->FillAmount(), 0.85f);

    rig.Seconds(1.0f);
    rig.vessel->AddHP();
    // 90 + 50 would be 140, so the result is held at the maximum.
    EXPECT_FLOAT_EQ(rig.vessel->hp, 100.0f);
    EXPECT_TRUE(rig.bar->ActiveSelf());
}

TEST(PlayerControlTest, SinkingLosesTheBattleOnceAndDestroysTheVessel) {
    VesselRig rig;
    Hit(rig, 4);
    ASSERT_TRUE(rig.game->IsGameplay());
    // Two hits arrive in the same frame: the second finds the vessel already gone.
    Hit(rig, 2);
    // The fifth hit takes the last 20 points and the sixth is ignored, hence five impacts and one
    // ship explosion below. The field can still be read because the object is destroyed later.
    EXPECT_FLOAT_EQ(rig.vessel->hp, 0.0f);
    EXPECT_FALSE(rig.game->IsGameplay());
    // Taken while the vessel still exists: the reference turns false on destruction, whereas the
    // rig's raw pointer would dangle.
    engine::Ref<PlayerControl> vessel(rig.vessel);
    rig.SettleEffects();
    EXPECT_FALSE(vessel);
    EXPECT_EQ(EffectProbe::Count("Ship_Explode"), 1);
    EXPECT_EQ(EffectProbe::Count("Impact_Explosion"), 5);
}

TEST(PlayerControlTest, UpgradeLevelsChooseTheWeaponTierAndTheArmour) {
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        VesselRig rig(Levels(level, level));
        // Two levels share a tier: 1 and 2 give 0, 11 and 12 give 5.
        int tier = (level - 1) / 2;
        EXPECT_EQ(rig.vessel->skinUsed, tier);
        EXPECT_EQ(rig.vessel->armorUsed, tier);
        for (int t = 0; t < 6; ++t) {
            for (const auto& gun : rig.vessel->cannonDetails[t].weapons) EXPECT_EQ(Active(gun), t == tier);
            EXPECT_EQ(Active(rig.vessel->armors[t]), t == tier);
        }
        EXPECT_FLOAT_EQ(rig.vessel->maxHP, 10.0f * static_cast<float>(level) + 90.0f);
    }
    // A level the templates have no tier for is held to the nearest one.
    VesselRig rig(Levels(15, 0));
    // Level 15 would give tier 7, which is held to the last one, 5.
    EXPECT_EQ(rig.vessel->skinUsed, 5);
    EXPECT_EQ(rig.vessel->armorUsed, 0);
}

TEST(PlayerControlTest, UpgradeDefenseHealsToTheNewFullHitPoints) {
    VesselRig rig;
    Hit(rig, 2);
    // The level must be stored first, as the upgrade call takes no argument. Level 3 gives 3 * 10
    // + 90 = 120 points and tier (3 - 1) / 2 = 1, so 60 points jump to 120.
    rig.game->SetUpgradeDefense(3);
    rig.vessel->UpgradeDefense();
    EXPECT_FLOAT_EQ(rig.vessel->hp, 120.0f);
    EXPECT_FLOAT_EQ(rig.vessel->maxHP, 120.0f);
    EXPECT_TRUE(Active(rig.vessel->armors[1]));
    EXPECT_FALSE(Active(rig.vessel->armors[0]));
}

TEST(PlayerControlTest, OutsideGameplayPressesAreIgnoredAndReloadStandsStill) {
    VesselRig rig;
    rig.game->SetIsGameplay(false);
    rig.vessel->reloadCD = 0.2f;
    // Would set the vessel sailing during gameplay, which gives the position check at the end its
    // meaning.
    rig.vessel->startMove = true;
    glm::vec3 at = rig.vessel->GetObject().Position();
    rig.Seconds(2.0f);
    EXPECT_FLOAT_EQ(rig.vessel->reloadCD, 0.2f);
    // Well past the reload, so a refused press can only come from the game state.
    rig.vessel->reloadCD = 5.0f;
    rig.Shoot();
    EXPECT_FALSE(rig.vessel->isHold);
    EXPECT_FALSE(rig.AnyShellFlying());
    EXPECT_EQ(rig.vessel->GetObject().Position(), at);
}

TEST(PlayerControlTest, SailingMovesForwardAndEverySlowMoveAddsASwayTween) {
    VesselRig rig;
    rig.vessel->boatSpeed = 15.0f;
    rig.vessel->StartSlowMove();
    rig.vessel->StartSlowMove();
    // The second call adds its tween beside the first instead of replacing it.
    EXPECT_EQ(engine::Tween::CountTarget(&rig.vessel->GetObject()), 2);
    float z = rig.vessel->GetObject().Position().z;
    rig.Seconds(1.0f);
    EXPECT_NEAR(rig.vessel->GetObject().Position().z - z, 15.0f, 0.3f);
    rig.Seconds(8.0f);
    // Nine seconds in, both tweens are still running, so the sway does not end by itself.
    EXPECT_EQ(engine::Tween::CountTarget(&rig.vessel->GetObject()), 2);
    EXPECT_LE(rig.vessel->GetObject().LocalPosition().x, 1.0f + 1e-4f);
}

TEST(PlayerControlTest, StartMoveReachesTheGivenDepthAtFifteenUnitsASecond) {
    VesselRig rig;
    float delay = 0.0f;
    // The call writes the travel time into its second argument: 30 units at 15 a second take 2
    // seconds.
    rig.vessel->StartMove(30.0f, delay);
    EXPECT_FLOAT_EQ(delay, 2.0f);
    rig.Seconds(1.0f);
    EXPECT_NEAR(rig.vessel->GetObject().Position().z, 15.0f, 0.3f);
    rig.Seconds(1.1f);
    // After 2.1 seconds in all the vessel stands at exactly the given depth, with no overshoot
    // from the last frame.
    EXPECT_FLOAT_EQ(rig.vessel->GetObject().Position().z, 30.0f);
}
