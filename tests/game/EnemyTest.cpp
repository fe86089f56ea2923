/*
 * Tests how an enemy vessel gets its strength from the level, approaches, sails, fires, takes
 * damage, dies and pays out. The tests build their enemies in an OpponentsWorld, where a callback
 * sets up the component before its start values are worked out, then step frames and count effect
 * objects, hits on the vessel, kills and money. Volley tests set the miss chance after creation,
 * since the level table overwrites it during set-up. Tests that depend on chance seed the random
 * generator first, so their results repeat.
 */
#include <gtest/gtest.h>

#include <set>

#include "OpponentsWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/HostileFire.h"

using namespace game;

using opptest::OpponentsWorld;

namespace {

// Muzzle i's shell is the object after it among the enemy's children.
int ActiveShells(const Enemy& enemy) {
    // Shells are kept and reused, being active only while in flight, so the active ones are the
    // ones in the air. Empty slots are skipped.
    int active = 0;
    for (const auto& shell : enemy.cannon)
        if (shell && shell->ActiveSelf()) ++active;
    return active;
}

TEST(EnemyDifficulty, TableByLevel) {
    struct Row {
        int level;
        float miss, minCd, maxCd;
        bool randomHP;
    };
    // The rows lie on and beside the steps of the table. The longest cooldown drops by 0.2 with
    // each fifth level, from 4.0 at level 4 to 3.8 at level 5 and 2.8 at level 30, and then stays;
    // random hit points begin at 31, not at 30.
    const Row rows[] = {
        {1, 70, 2.0f, 4.0f, false},  {4, 70, 2.0f, 4.0f, false},  {5, 70, 2.0f, 3.8f, false},
        {9, 70, 2.0f, 3.8f, false},  {10, 65, 2.0f, 3.6f, false}, {15, 65, 2.0f, 3.4f, false},
        {20, 65, 1.8f, 3.2f, false}, {25, 60, 1.8f, 3.0f, false}, {29, 60, 1.8f, 3.0f, false},
        {30, 60, 1.6f, 2.8f, false}, {31, 60, 1.6f, 2.8f, true},  {250, 60, 1.6f, 2.8f, true},
    };
    for (const Row& row : rows) {
        OpponentsWorld w;
        w.SetLevel(row.level);
        // Seeding with the level gives each row its own fixed sequence, so a failing row fails
        // again in the same way.
        engine::Random::Seed(static_cast<std::uint64_t>(row.level));
        // The 5 and the 9s are deliberately unlike any row, so a value the table failed to
        // overwrite would show. The hit points have a fraction to tell kept ones (100.7) from
        // drawn ones, which are whole numbers.
        Enemy& gunboat = w.MakeEnemy({0, 0, 30}, 1, [](Enemy& e) {
            e.hp = 100.7f;
            e.chanceMissPercentage = 5;
            e.minCooldown = e.maxCooldown = 9;
        });
        // An enemy that faces the player takes its miss chance from the tuning at every level in
        // the table, not from the level.
        Enemy& rammer = w.MakeEnemy({5, 0, 30}, 0, [](Enemy& e) { e.isFacePlayer = true; });
        SCOPED_TRACE("level " + std::to_string(row.level));
        EXPECT_FLOAT_EQ(gunboat.chanceMissPercentage, row.miss);
        EXPECT_FLOAT_EQ(gunboat.minCooldown, row.minCd);
        EXPECT_FLOAT_EQ(gunboat.maxCooldown, row.maxCd);
        EXPECT_FLOAT_EQ(rammer.chanceMissPercentage, Tuning::Current().rammerMissChance);
        if (row.randomHP) {
            EXPECT_GE(gunboat.hp, 150.0f);
            EXPECT_LE(gunboat.hp, 249.0f);
            EXPECT_EQ(gunboat.hp, std::trunc(gunboat.hp));
            EXPECT_EQ(gunboat.maxHP, gunboat.hp);
        } else {
            EXPECT_FLOAT_EQ(gunboat.hp, 100.7f);
            EXPECT_FLOAT_EQ(gunboat.maxHP, 100.0f) << "full hit points drop the fraction";
        }
    }
}

TEST(EnemyDifficulty, RandomHitPointsCoverTheirRangeFromLevel31) {
    OpponentsWorld w;
    w.SetLevel(31);
    engine::Random::Seed(7);
    std::set<int> seen;
    // There are 100 possible values and 3000 draws, about 30 for each value, so with an even draw
    // a missing one is next to impossible.
    for (int i = 0; i < 3000; ++i) seen.insert(static_cast<int>(w.MakeEnemy({0, 0, 30}, 0).hp));
    EXPECT_EQ(*seen.begin(), 150);
    EXPECT_EQ(*seen.rbegin(), 249);
    EXPECT_EQ(seen.size(), 100u);
}

TEST(EnemyVolley, MissChance70MissesOn71Of101Rolls) {
    int misses = 0;
    // Both ends of the range count, so 0 to 100 makes 101 rolls. A roll equal to the chance still
    // misses, which gives the 71 misses of rolls 0 to 70.
    for (int roll = 0; roll <= HostileFire::ROLL_MAX; ++roll) misses += HostileFire::IsMiss(70.0f, roll);
    EXPECT_EQ(misses, 71);
    EXPECT_TRUE(HostileFire::IsMiss(70.0f, 70));
    EXPECT_FALSE(HostileFire::IsMiss(70.0f, 71));
}

TEST(EnemyVolley, OffsetsOfHitsAndMisses) {
    engine::Random::Seed(11);
    std::set<std::pair<float, float>> hitOffsets, missOffsets;
    int misses = 0;
    // Enough volleys for the share of misses to settle near 71/101, about 0.703. The allowed 0.015
    // is more than four standard deviations at this count.
    const int volleys = 20000;
    for (int i = 0; i < volleys; ++i) {
        HostileFire::Aim aim = HostileFire::Roll(70.0f);
        (aim.miss ? missOffsets : hitOffsets).insert({aim.lateral, aim.longitudinal});
        misses += aim.miss;
    }
    // Hits have 2 × 4 possible offsets and misses have the 4 corners at ±2 and ±4. Comparing whole
    // sets demands that each offset turns up and that no other does.
    std::set<std::pair<float, float>> hitsExpected, missesExpected;
    for (float lat : {-1.0f, 0.0f})
        for (float lon : {-2.0f, -1.0f, 0.0f, 1.0f}) hitsExpected.insert({lat, lon});
    for (float lat : {-2.0f, 2.0f})
        for (float lon : {-4.0f, 4.0f}) missesExpected.insert({lat, lon});
    EXPECT_EQ(hitOffsets, hitsExpected);
    EXPECT_EQ(missOffsets, missesExpected);
    EXPECT_NEAR(static_cast<double>(misses) / volleys, 71.0 / 101.0, 0.015);
}

// A three-muzzle volley, forced to hit or to miss, flown to its landing.
TEST(EnemyVolley, HittingVolleyCostsOneHitAndMissEndsInThreeSplashes) {
    struct Case {
        float chance;
        int hits, splashes, explosions;
    };
    // The two chances force the outcome without touching the generator: no roll from 0 to 100 is
    // at or below -1, and all of them are at or below 100.
    for (const Case& c : {Case{-1.0f, 1, 0, 3}, Case{100.0f, 0, 3, 0}}) {
        OpponentsWorld w;
        Enemy& enemy = w.MakeEnemy({0, 0, 25}, 3);
        // Set after MakeEnemy, because the level table would replace a value given in the set-up
        // callback.
        enemy.chanceMissPercentage = c.chance;
        enemy.Shoot();
        EXPECT_EQ(ActiveShells(enemy), 3) << "every muzzle's shell flies";
        w.Frames(10);
        EXPECT_EQ(w.Count("Cannon_Fire"), 3);
        ASSERT_GE(w.RunUntil([&] { return ActiveShells(enemy) == 0; }, 600), 0) << "the shells never landed";
        w.Frames(10);  // effects appear after their fixed steps and load
        // A volley is judged as a whole: three shells burst on the vessel but cost it a single
        // hit.
        EXPECT_EQ(w.hits->hits, c.hits);
        EXPECT_EQ(w.Count("Water_Splash"), c.splashes);
        EXPECT_EQ(w.Count("Explode"), c.explosions);
    }
}

TEST(EnemyVolley, ShellsLandNearTheAimPoint) {
    OpponentsWorld w;
    // A place off both axes, so a shell that aimed at the origin instead of the vessel would land
    // outside the limits.
    w.player->SetPosition({3, 0, -4});
    Enemy& enemy = w.MakeEnemy({-10, 0, 30}, 1);
    enemy.chanceMissPercentage = -1;
    enemy.Shoot();
    glm::vec3 last{0.0f};
    w.RunUntil([&] {
        // Landing switches the shell off, so its position is noted only while it is active. That
        // leaves the last point seen in flight.
        if (enemy.cannon[0]->ActiveSelf()) last = enemy.cannon[0]->Position();
        return !enemy.cannon[0]->ActiveSelf();
    });
    // A hit aims within (−1..0, 1.5, −2..1) of the vessel; the last drawn point is one frame short.
    EXPECT_NEAR(last.x, 2.5f, 1.5f);
    // The aim lies between -4 - 2 = -6 and -4 + 1 = -3. Its middle is -4.5 and half its width 1.5,
    // and the remaining 1.0 allows for the missing last frame.
    EXPECT_NEAR(last.z, -4.5f, 2.5f);
}

TEST(EnemyVolley, LaterVolleyDecidesEarlierShells) {
    OpponentsWorld w;
    Enemy& enemy = w.MakeEnemy({0, 0, 40}, 1);
    enemy.chanceMissPercentage = -1;
    enemy.Shoot();
    w.Frames(2);
    // The first shell is still in the air when the chance turns to a certain miss. Hit or miss is
    // read from the enemy when a shell lands, so the second call decides the first shell's fate
    // too.
    enemy.chanceMissPercentage = 100;
    enemy.muzzle.clear();  // the second volley fires nothing, but its outcome stands
    enemy.Shoot();
    w.RunUntil([&] { return !enemy.cannon[0]->ActiveSelf(); });
    w.Frames(10);
    EXPECT_EQ(w.hits->hits, 0);
    EXPECT_EQ(w.Count("Water_Splash"), 1);
}

// The next volley leaves while the last shell is a few units short of the vessel: the earlier
// flight lands (and hits) at its own end, by the vessel, not where the newer shell is, just out of
// the muzzle and high over the sea, where its burst and debris would hang in the air.
TEST(EnemyVolley, ShellTakenByTheNextVolleyStillLandsByTheVessel) {
    // Runs once with certain hits and once with certain misses, as the two outcomes leave
    // different effects behind.
    for (float chance : {-1.0f, 100.0f}) {
        OpponentsWorld w;
        Enemy& enemy = w.MakeEnemy({0, 0, 40}, 1);
        enemy.chanceMissPercentage = chance;
        const std::string landing = chance < 0.0f ? "Explode" : "Water_Splash";
        // Each landing's effect where it shows up (a copy may come back for a later landing).
        std::set<const engine::Object*> shown;
        std::vector<glm::vec3> at;
        // Notes the position of each landing effect in the frame it appears. The set is replaced
        // on each call, so a copy that went away and came back counts as a new landing, while one
        // still showing is not added twice.
        auto look = [&] {
            std::set<const engine::Object*> now;
            for (const auto& root : w.Scene().Roots())
                if (root->name == landing && root->ActiveInHierarchy() && !root->IsBeingDestroyed()) {
                    now.insert(root.get());
                    if (!shown.count(root.get())) at.push_back(root->Position());
                }
            shown = now;
        };
        enemy.Shoot();
        // The shell set off from z = 40 and is now less than 5 units from the vessel at z = 0, so
        // the second call takes it over just before it lands.
        ASSERT_GE(w.RunUntil([&] { return enemy.cannon[0]->Position().z < 5.0f; }), 0);
        enemy.Shoot();
        ASSERT_GE(w.RunUntil(
                      [&] {
                          look();
                          return !enemy.cannon[0]->ActiveSelf();
                      },
                      600),
                  0)
            << "never landed";
        // The condition stays false on purpose, so all 10 frames are played and effects that show
        // up shortly after the landing are still noted.
        w.RunUntil(
            [&] {
                look();
                return false;
            },
            10);
        ASSERT_FALSE(at.empty()) << landing;
        for (const glm::vec3& p : at) {
            // A miss may land 4 units off along z, so the limit of 6 leaves 2 units of slack. A
            // burst at the muzzle would be near z = 40.
            EXPECT_LT(std::abs(p.z), 6.0f) << landing << " at z " << p.z;
            EXPECT_LT(p.y, HostileFire::AIM_HEIGHT + 1.0f) << landing << " at y " << p.y;
        }
        // The shell that was taken over still counts: both volleys reach the vessel, so certain
        // hits give two.
        EXPECT_EQ(w.hits->hits, chance < 0.0f ? 2 : 0);
    }
}

TEST(EnemyApproach, NoSpawnPointLeavesOnlyTheTurn) {
    OpponentsWorld w;
    Enemy& enemy = w.MakeEnemy({4, 0, 20}, 0, [](Enemy& e) { e.minCooldown = e.maxCooldown = 50; });
    enemy.GetObject().SetEulerAngles({0, 90, 0});
    enemy.startRot = {0, 180, 0};
    enemy.StartMove(0.0f);
    // StartMove begins the approach, and the startMove flag turns true once it is over. Without a
    // spawn point that is just the turn from 90 to 180 degrees.
    const int frames = w.RunUntil([&] { return enemy.startMove; }, 200);
    // 0.4 s is 24 frames; a tween lands in the update where its time runs out.
    EXPECT_GE(frames, 23);
    EXPECT_LE(frames, 26);
    EXPECT_NEAR(enemy.GetObject().EulerAngles().y, 180.0f, 0.01f);
}

TEST(EnemyApproach, SailsFromSpawnPointThenTurns) {
    OpponentsWorld w;
    engine::Object* spawn = w.Scene().CreateObject("Spawn");
    spawn->SetPosition({20, 0, 20});
    // The place given to MakeEnemy becomes startPos, the goal of the approach, and the enemy
    // itself is moved to the spawn point. The boat speed of 0 keeps it from sailing on past the
    // goal before it is measured.
    Enemy& enemy = w.MakeEnemy({0, 0, 20}, 0, [&](Enemy& e) {
        e.spawnPoint = spawn;
        e.speedToCenter = 10;
        e.boatSpeed = 0;
    });
    EXPECT_EQ(enemy.GetObject().Position(), glm::vec3(20, 0, 20));
    EXPECT_EQ(enemy.startPos, glm::vec3(0, 0, 20));
    enemy.StartMove(0.0f);
    // The sailing takes 2 s or 120 frames and the turn 24 more, which makes the 144 expected
    // below.
    const int frames = w.RunUntil([&] { return enemy.startMove; }, 400);
    // 20 units at 10 units/s, then the 0.4 s turn.
    EXPECT_NEAR(frames, 144, 3);
    EXPECT_NEAR(glm::length(enemy.GetObject().Position() - glm::vec3(0, 0, 20)), 0.0f, 1e-3f);
}

TEST(EnemyApproach, PatrolPointAtOriginDisablesPatrol) {
    struct Case {
        glm::vec3 patrol;
        bool moves;
    };
    // A patrol point at the origin counts as none set. The second case has the same set-up with a
    // real point, to show that the patrol itself works.
    for (const Case& c : {Case{{0, 0, 0}, false}, Case{{8, 0, 0}, true}}) {
        OpponentsWorld w;
        engine::Object* point = w.Scene().CreateObject("Patrol");
        point->SetPosition(c.patrol);
        Enemy& enemy = w.MakeEnemy({-4, 0, 20}, 0, [&](Enemy& e) {
            e.patrolPoint = point;
            e.boatSpeed = 0;
            e.minCooldown = e.maxCooldown = 50;
        });
        enemy.StartMove(0.0f);
        w.RunUntil([&] { return enemy.startMove; });
        // The leg from x = -4 to 8 is 12 units long and takes 4 s, so after 2 s the enemy has done
        // 6 of them and stands at x = 2.
        w.Seconds(2.0);
        const float x = enemy.GetObject().Position().x;
        if (c.moves)
            EXPECT_NEAR(x, 2.0f, 0.3f) << "halfway along the 4 s leg toward x = 8";
        else
            EXPECT_FLOAT_EQ(x, -4.0f);
    }
}

TEST(EnemySailing, SubmarineStartsDeepSailsBackwardsAndDives) {
    OpponentsWorld w;
    Enemy& sub = w.MakeEnemy({0, 0, 20}, 1, [](Enemy& e) {
        e.isSubmarine = true;
        e.boatSpeed = 5;
    });
    EXPECT_FLOAT_EQ(sub.GetObject().Position().y, -10.0f);
    sub.StartMove(0.0f);
    // The approach also brings the submarine up from y = -10, so it is at the surface once the
    // flag is set.
    w.RunUntil([&] { return sub.startMove; });
    EXPECT_NEAR(sub.GetObject().Position().y, 0.0f, 1e-4f);
    // Measured after the approach, so the 5 units covered in the next second are sailing at
    // boatSpeed alone.
    const float z0 = sub.GetObject().Position().z;
    w.Seconds(1.0);
    EXPECT_NEAR(sub.GetObject().Position().z - z0, -5.0f, 0.2f) << "facing +z, a submarine sails backwards";
    // The first volley comes within 4 s; 2 s later it dives to y = -10 in 1 s.
    ASSERT_GE(w.RunUntil([&] { return sub.GetObject().Position().y < -9.99f; }, 60 * 8), 0);
    // The limit is four seconds of frames. Together with the dive before it, this covers one whole
    // round of diving and surfacing.
    ASSERT_GE(w.RunUntil([&] { return sub.GetObject().Position().y > -1e-4f; }, 60 * 4), 0) << "it surfaces again";
}

TEST(EnemySailing, RammerSteersAtTheVessel) {
    OpponentsWorld w;
    // The vessel lies to the side, so a rammer that merely sailed straight ahead would not point
    // at it.
    w.player->SetPosition({10, 0, 0});
    Enemy& rammer = w.MakeEnemy({-10, 0, 30}, 0, [](Enemy& e) {
        e.isFacePlayer = true;
        e.boatSpeed = 10;
    });
    rammer.StartMove(0.0f);
    w.RunUntil([&] { return rammer.startMove; });
    w.Frames(30);
    const glm::vec3 toVessel = glm::normalize(w.player->Position() - rammer.GetObject().Position());
    // Both directions have length 1, so their dot product is the cosine of the angle between them;
    // 0.999 allows about 2.5 degrees.
    EXPECT_GT(glm::dot(rammer.GetObject().Forward(), toVessel), 0.999f);
}

TEST(EnemyFire, CanShootFalseKeepsRhythmUntilActivateShoot) {
    OpponentsWorld w;
    Enemy& leg = w.MakeEnemy({0, 0, 20}, 1, [](Enemy& e) {
        e.canShoot = false;
        e.boatSpeed = 0;
    });
    leg.StartMove(0.0f);
    w.RunUntil([&] { return leg.startMove; });
    // Longer than two of the longest cooldowns in the level table (4 s), so an enemy that was
    // allowed to shoot would have fired by now.
    w.Seconds(10.0);
    EXPECT_EQ(w.Count("Cannon_Fire"), 0);
    EXPECT_TRUE(leg.StartShoot.IsRunning()) << "the routine keeps waiting out cooldowns";
    // The message lifts the ban while the routine is still running. The first volley therefore
    // comes at the end of the current cooldown, with no restart.
    leg.GetObject().SendMessage(Messages::ACTIVATE_SHOOT);
    EXPECT_TRUE(leg.canShoot);
    ASSERT_GE(w.RunUntil([&] { return leg.cannon[0]->ActiveSelf(); }, 60 * 5), 0) << "fires within a cooldown";
}

TEST(EnemyFire, SilentOnceTheVesselIsGone) {
    OpponentsWorld w;
    Enemy& rammer = w.MakeEnemy({0, 0, 20}, 0, [](Enemy& e) { e.isFacePlayer = true; });
    Enemy& gunboat = w.MakeEnemy({5, 0, 20}, 2, [](Enemy& e) { e.minCooldown = e.maxCooldown = 0.5f; });
    rammer.StartMove(0.0f);
    gunboat.StartMove(0.0f);
    w.Frames(30);
    // Destroyed after both enemies have started, so the rammer that steers at it and the gunboat
    // that aims at it have to cope with a target that goes away.
    w.Scene().Destroy(w.player);
    const float z0 = gunboat.GetObject().Position().z;
    w.Seconds(5.0);
    EXPECT_EQ(ActiveShells(gunboat), 0);
    EXPECT_EQ(w.Count("Cannon_Fire"), 0);
    // Five seconds of sailing have to cover more than 30 units, so the gunboat is still under way
    // and has not simply stopped with its target.
    EXPECT_GT(gunboat.GetObject().Position().z, z0 + 30.0f) << "it keeps sailing";
}

TEST(EnemyDamage, SmokesBarAndImpactGate) {
    OpponentsWorld w;
    std::vector<engine::Object*> smokes;
    Enemy& enemy = w.MakeEnemy({0, 0, 20}, 0, [&](Enemy& e) {
        for (int i = 0; i < 3; ++i) {
            smokes.push_back(w.Scene().CreateDetached("Smoke", &e.GetObject()));
            // Smokes start switched off, so each one that is active later was lit by damage.
            smokes.back()->SetActive(false);
            e.smokes.emplace_back(smokes.back());
        }
    });
    // The fill sits inside the bar, so hiding or showing the bar acts on its parent.
    engine::Object* bar = enemy.hpFill->GetObject().Parent();
    struct Step {
        float dmg;
        bool s0, s1, s2;
    };
    // 100 → 75 → 65 → 45 → 29: each threshold (below 70, 50, 30) crossed once, never switched off.
    const Step steps[] = {
        {25, false, false, false}, {10, true, false, false}, {20, true, true, false}, {16, true, true, true}};
    // No frame passes between the hits, so they all fall within the time the bar is shown. That is
    // what lets the count below expect a single impact.
    for (const Step& s : steps) {
        enemy.Damaged(s.dmg);
        EXPECT_TRUE(bar->ActiveSelf());
        EXPECT_EQ(smokes[0]->ActiveSelf(), s.s0);
        EXPECT_EQ(smokes[1]->ActiveSelf(), s.s1);
        EXPECT_EQ(smokes[2]->ActiveSelf(), s.s2);
    }
    w.Frames(10);
    EXPECT_EQ(w.Count("Impact_Explosion"), 1) << "hits while the bar shows play no second impact";
    w.Seconds(1.0);
    EXPECT_FALSE(bar->ActiveSelf()) << "the bar hides after the hold";
    // The hits add up to 71 of 100, and both the fill and the white one behind it have to settle
    // at the remaining 0.29.
    EXPECT_NEAR(enemy.hpFill->FillAmount(), 0.29f, 1e-4f);
    EXPECT_NEAR(enemy.hpFillWhite->FillAmount(), 0.29f, 1e-4f);
    enemy.Damaged(1);
    w.Frames(10);
    EXPECT_EQ(w.Count("Impact_Explosion"), 2) << "the gate opens again once the bar is hidden";
}

TEST(EnemyKill, TwoShellsInOneFrameKillOnce) {
    OpponentsWorld w;
    engine::Random::Seed(3);
    Enemy& enemy = w.MakeEnemy({6, 0, 20}, 1);
    enemy.GetObject().SendMessage(Messages::DAMAGED, 60.0f);
    // The first message leaves 40 of the 100 hit points and the second one sinks the enemy. Both
    // arrive before any frame runs, and the death still has to count once, with one crate and one
    // explosion.
    enemy.GetObject().SendMessage(Messages::DAMAGED, 60.0f);
    EXPECT_TRUE(enemy.isDie);
    EXPECT_EQ(w.game->KillCount(), 1);
    w.Seconds(1.0);
    EXPECT_EQ(w.Count("Crate"), 1);
    EXPECT_EQ(w.Count("Ship_Explode"), 1);
    // A kill pays one reward of four kinds, and chance picks which, so only their sum is fixed.
    const int rewards = w.Count("AddHP") + w.Count("AddMoney_0") + w.Count("AddMoney_1") + w.Count("AddMoney_2");
    EXPECT_EQ(rewards, 1);
}

// What the bar shows and what kills agree: hit points under 1 % of full (a bar with no fill to see)
// sink the vessel; 1 % or more keep it afloat with that much on its bar.
TEST(EnemyKill, AnEmptyBarIsASunkVessel) {
    struct Left {
        float percent;
        bool sunk;
    };
    for (const Left c : {Left{0.0f, true}, Left{0.4f, true}, Left{0.99f, true}, Left{1.0f, false}, Left{3.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.percent) + " % left");
        OpponentsWorld w;
        Enemy& enemy = w.MakeEnemy({0, 0, 20}, 0);
        const float full = enemy.maxHP;
        // Takes away all but the wanted share. With 100 hit points and 0.4 % left the damage is
        // 99.6; the remaining 0.4 is below 1 %, so the enemy sinks and its hit points are set to
        // 0.
        enemy.Damaged(full - full * c.percent / 100.0f);
        EXPECT_EQ(enemy.isDie, c.sunk);
        EXPECT_EQ(w.game->KillCount(), c.sunk ? 1 : 0);
        EXPECT_EQ(enemy.hp <= 0.0f, c.sunk) << "a sunk vessel's hit points read 0";
    }
}

TEST(EnemyKill, RewardsOverManyKills) {
    OpponentsWorld w;
    engine::Random::Seed(5);
    std::map<int, int> paid;  // TempMoney increase -> kills
    const int kills = 600;
    for (int i = 0; i < kills; ++i) {
        const int before = w.game->TempMoney();
        // 1000 is more than any hit points the table can give, so each enemy dies at once and its
        // reward is already in TempMoney on the next line.
        w.MakeEnemy({0, 0, 20}, 0).Damaged(1000);
        ++paid[w.game->TempMoney() - before];
    }
    // The size is checked before the loop below, because looking up a missing amount with [] would
    // add it to the map.
    EXPECT_EQ(paid.size(), 4u) << "a heal (0) or 75, 100, 125";
    for (int amount : {0, 75, 100, 125}) EXPECT_GT(paid[amount], 0) << amount;
    // 300 heals are expected and 60 either way allowed. With even odds the standard deviation is
    // about 12, so the margin is wide.
    EXPECT_NEAR(paid[0], kills / 2, kills / 10) << "half the kills heal";
    EXPECT_EQ(w.game->KillCount(), kills);
}

TEST(EnemyKill, CrateLandsOnTheSeaAndShrinks) {
    OpponentsWorld w;
    // Sunk at a height of 3, so the crate's y of 0 shows that it is put on the sea and not where
    // the enemy was.
    w.MakeEnemy({6, 3, 20}, 0).Damaged(500);
    engine::Object* crate = w.Scene().FindByName("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Position(), glm::vec3(6, 0, 20));
    w.Seconds(2.0);
    // After shrinking, the crate is still in the scene at scale 0, so its pointer can still be
    // read here.
    EXPECT_EQ(crate->LocalScale(), glm::vec3(0.0f));
}

TEST(EnemyRam, RammingHitsTheVesselAndPaysNothing) {
    OpponentsWorld w;
    auto* vesselVolume = w.player->AddComponent<engine::SphereVolume>();
    // Both sides carry a sphere of radius 2, so they touch once their centres are 4 units apart, 6
    // units from the start.
    vesselVolume->radius = 2;
    Enemy& rammer = w.MakeEnemy({0, 0, 10}, 0, [](Enemy& e) {
        e.isFacePlayer = true;
        e.boatSpeed = 10;
        e.GetObject().AddComponent<engine::SphereVolume>()->radius = 2;
    });
    rammer.StartMove(0.0f);
    // A ramming counts as a kill, which makes the kill count the signal that contact has happened.
    ASSERT_GE(w.RunUntil([&] { return w.game->KillCount() == 1; }, 300), 0) << "the rammer never struck";
    w.Frames(10);
    // The rammer sinks with an explosion and costs the vessel one hit, but it skips the crate, the
    // heal and the money a shot-down enemy leaves.
    EXPECT_EQ(w.hits->hits, 1);
    EXPECT_EQ(w.game->TempMoney(), 0);
    EXPECT_EQ(w.Count("Crate"), 0);
    EXPECT_EQ(w.Count("AddHP"), 0);
    EXPECT_EQ(w.Count("Explode"), 1);
    EXPECT_EQ(w.Count("Ship_Explode"), 1);
    EXPECT_EQ(w.Scene().FindByName("Enemy"), nullptr);
}

TEST(EnemyKill, ShellsInFlightDieWithTheEnemy) {
    OpponentsWorld w;
    Enemy& enemy = w.MakeEnemy({0, 0, 30}, 2);
    enemy.chanceMissPercentage = -1;
    enemy.Shoot();
    // Five frames put both shells well into the air before their enemy is destroyed.
    w.Frames(5);
    enemy.Damaged(1000);
    // Gives a shell that had survived its enemy time to land. It was forced to hit, so it would
    // show as a hit and an explosion.
    w.Seconds(5.0);
    EXPECT_EQ(w.hits->hits, 0);
    EXPECT_EQ(w.Count("Explode") + w.Count("Water_Splash"), 0);
}

}  // namespace
