/*
 * Strikes bosses, rams them and lets them sail, then checks hit points, flags, money and spawned
 * objects. MakeFleet ties a boss to its escorts; a test then sinks escorts or hits the boss
 * through Damaged and runs the world on. The boss's list of legs steers the outcome: while it
 * holds one, blows do not sink the boss, and the loss that leaves two opens fire.
 */
#include <gtest/gtest.h>

#include <set>

#include "OpponentsWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"
#include "game/opponents/Boss.h"
#include "game/opponents/DamageDisplay.h"
#include "game/opponents/Enemy.h"

using namespace game;

using opptest::OpponentsWorld;

namespace {

// A boss with `legCount` escorts, all silent as their templates set them.
struct Fleet {
    Boss* boss = nullptr;
    std::vector<Enemy*> legs;
};

// The boss is made first because the escorts' setup captures its pointer. The pointers are
// borrowed from the world, so `w` must outlive the fleet. Four escorts stand at x = -12, -4, 4 and
// 12.
Fleet MakeFleet(OpponentsWorld& w, int legCount) {
    Fleet fleet;
    fleet.boss = &w.MakeBoss({0, 0, 40}, 1, [](Boss& b) { b.canShoot = false; });
    for (int i = 0; i < legCount; ++i) {
        Enemy& leg = w.MakeEnemy({-12.0f + 8.0f * static_cast<float>(i), 0, 35}, 1, [&](Enemy& e) {
            e.canShoot = false;
            e.boss = fleet.boss;
        });
        fleet.boss->legs.emplace_back(&leg.GetObject());
        fleet.legs.push_back(&leg);
    }
    return fleet;
}

TEST(BossLegs, LegsAliveKeepItAfloat) {
    OpponentsWorld w;
    Fleet fleet = MakeFleet(w, 2);
    // The blows fall on one boss in turn: 5000 is above even the 1200 hit points of later levels,
    // and the last lands on what the second left.
    for (float blow : {499.0f, 5000.0f, 1.0f}) {
        fleet.boss->Damaged(blow);
        EXPECT_GE(fleet.boss->hp, 1.0f);
        EXPECT_FALSE(fleet.boss->isDie);
    }
    fleet.legs[0]->Damaged(1000);
    fleet.legs[1]->Damaged(1000);
    EXPECT_TRUE(fleet.boss->legs.empty());
    fleet.boss->Damaged(1.0f);
    EXPECT_TRUE(fleet.boss->isDie) << "the first hit after the last leg sank";
    EXPECT_EQ(w.game->KillCount(), 3);
}

// A blow the legs absorb leaves the boss's bar at a sliver, never empty, and the first hit once the
// legs are gone empties it and sinks the boss.
TEST(BossLegs, AbsorbedBlowLeavesASliverOnTheBar) {
    OpponentsWorld w;
    Fleet fleet = MakeFleet(w, 1);
    fleet.boss->Damaged(1e6f);
    EXPECT_FALSE(DamageDisplay::Sunk(fleet.boss->hp, fleet.boss->maxHP)) << "afloat, and its bar says so";
    EXPECT_GT(fleet.boss->hp, 0.0f);
    fleet.legs[0]->Damaged(1000);
    // LegsAliveKeepItAfloat holds the boss at 1 hit point or more, so this half point is a hit
    // smaller than what is left, and it must sink the boss all the same.
    fleet.boss->Damaged(0.5f);
    EXPECT_TRUE(fleet.boss->isDie);
    EXPECT_TRUE(DamageDisplay::Sunk(fleet.boss->hp, fleet.boss->maxHP));
}

TEST(BossLegs, AbsorbedHitShowsNothing) {
    OpponentsWorld w;
    Fleet fleet = MakeFleet(w, 1);
    fleet.boss->Damaged(10000);
    w.Frames(10);
    EXPECT_EQ(w.Count("Impact_Explosion"), 0);
    EXPECT_FALSE(fleet.boss->hpFill->GetObject().Parent()->ActiveSelf());
}

// Which leg losses open fire, by the number of legs the template lists.
TEST(BossLegs, OpensFireOnlyWhenExactlyTwoRemain) {
    struct Case {
        int legs;
        int sunk;
        bool opens;
    };
    // What counts is the number left after a loss: 4 - 2 and 3 - 1 leave two and open fire, while
    // 4 - 1 leaves three and 2 - 1 leaves one.
    const Case cases[] = {{4, 1, false}, {4, 2, true}, {3, 1, true}, {2, 1, false}, {1, 1, false}};
    for (const Case& c : cases) {
        OpponentsWorld w;
        Fleet fleet = MakeFleet(w, c.legs);
        for (int i = 0; i < c.sunk; ++i) fleet.legs[i]->Damaged(1000);
        SCOPED_TRACE(std::to_string(c.legs) + " legs, " + std::to_string(c.sunk) + " sunk");
        EXPECT_EQ(fleet.boss->canShoot, c.opens);
        for (int i = c.sunk; i < c.legs; ++i) EXPECT_EQ(fleet.legs[i]->canShoot, c.opens) << "leg " << i;
    }
}

TEST(BossLegs, LaterLossesDoNotTurnItAgain) {
    OpponentsWorld w;
    w.player->SetPosition({30, 0, 40});
    Fleet fleet = MakeFleet(w, 3);
    fleet.legs[0]->Damaged(1000);
    w.Seconds(1.0);
    // The vessel is at the boss's own z, 30 to the side, so this direction is (1, 0, 0); a dot
    // product over 0.999 allows about 2.6 degrees.
    const glm::vec3 toVessel = glm::normalize(w.player->Position() - fleet.boss->GetObject().Position());
    EXPECT_GT(glm::dot(fleet.boss->GetObject().Forward(), toVessel), 0.999f) << "turned to the vessel";
    // Cleared by hand, and the vessel put on the other side, so that a second run of the rule
    // would show in both the flag and the heading.
    fleet.boss->canShoot = false;
    w.player->SetPosition({-30, 0, 40});
    fleet.legs[1]->Damaged(1000);
    w.Seconds(1.0);
    EXPECT_FALSE(fleet.boss->canShoot) << "two to one legs does not run the rule again";
    EXPECT_GT(glm::dot(fleet.boss->GetObject().Forward(), glm::vec3(1, 0, 0)), 0.999f);
}

TEST(BossCreation, HitPointsByLevel) {
    struct Case {
        int level;
        float hp;
    };
    for (const Case& c : {Case{30, 500.0f}, Case{31, 1200.0f}, Case{95, 1200.0f}}) {
        OpponentsWorld w;
        w.SetLevel(c.level);
        Boss& boss = w.MakeBoss({0, 0, 40}, 1, [](Boss& b) { b.chanceMissPercentage = 33; });
        EXPECT_FLOAT_EQ(boss.hp, c.hp) << c.level;
        EXPECT_FLOAT_EQ(boss.maxHP, c.hp) << c.level;
        EXPECT_FLOAT_EQ(boss.chanceMissPercentage, 33.0f) << "no difficulty table";
    }
}

TEST(BossKill, PaysSeventyFiveOrHeals) {
    OpponentsWorld w;
    engine::Random::Seed(21);
    std::map<int, int> paid;
    for (int i = 0; i < 400; ++i) {
        const int before = w.game->TempMoney();
        w.MakeBoss({0, 0, 40}).Damaged(1e6f);
        ++paid[w.game->TempMoney() - before];
    }
    // Checked before the lookups below, since operator[] on a map adds a missing key.
    EXPECT_EQ(paid.size(), 2u);
    // At even odds 400 sinkings give 200 of each kind with a standard deviation of 10, so 40
    // allows four deviations.
    EXPECT_NEAR(paid[0], 200, 40);
    EXPECT_NEAR(paid[75], 200, 40);
    w.Frames(40);
    EXPECT_EQ(w.Count("AddMoney_0") + w.Count("AddMoney_1") + w.Count("AddMoney_2"), 0);
    EXPECT_EQ(w.Count("AddMoney"), paid[75]);
}

TEST(BossRam, DropsCrateAndPaysNothing) {
    OpponentsWorld w;
    w.player->AddComponent<engine::SphereVolume>()->radius = 3;
    Fleet fleet = MakeFleet(w, 2);
    fleet.boss->GetObject().AddComponent<engine::SphereVolume>()->radius = 3;
    fleet.boss->GetObject().SetPosition({0, 0, 1});
    ASSERT_GE(w.RunUntil([&] { return w.game->KillCount() == 1; }, 10), 0) << "legs do not protect against ramming";
    w.Frames(10);
    // The ten extra frames give a second collision time to show; the ram must count once.
    EXPECT_EQ(w.hits->hits, 1);
    EXPECT_EQ(w.game->TempMoney(), 0);
    EXPECT_EQ(w.Count("Crate"), 1);
    EXPECT_EQ(w.Count("AddHP") + w.Count("AddMoney"), 0);
}

TEST(BossFire, SilentWithLegsThenFiresAfterTheRule) {
    OpponentsWorld w;
    Fleet fleet = MakeFleet(w, 3);
    fleet.boss->StartMove(0.0f);
    w.Seconds(5.0);
    EXPECT_EQ(w.Count("Cannon_Fire"), 0);
    fleet.legs[0]->Damaged(1000);
    ASSERT_GE(w.RunUntil([&] { return fleet.boss->cannon[0]->ActiveSelf(); }, 120), 0);
}

TEST(BossSailing, SailsAlongTheRouteWhateverItsHeading) {
    OpponentsWorld w;
    Boss& boss = w.MakeBoss({0, 0, 40}, 0, [](Boss& b) { b.boatSpeed = 6; });
    boss.GetObject().SetEulerAngles({0, 90, 0});
    boss.startRot = {0, 90, 0};
    boss.StartMove(0.0f);
    // Measuring starts once the boss is under way: speed 6 for one second gives 6 along z and
    // nothing along x, although the hull is turned a quarter round.
    w.RunUntil([&] { return boss.startMove; });
    const glm::vec3 p0 = boss.GetObject().Position();
    w.Seconds(1.0);
    const glm::vec3 moved = boss.GetObject().Position() - p0;
    EXPECT_NEAR(moved.z, 6.0f, 0.2f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
}

}  // namespace
