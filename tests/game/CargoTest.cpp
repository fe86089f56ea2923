/*
 * Checks a cargo's random kind, its single payment and its timed visit. Each test builds cargos in
 * a fresh world, then damages them or runs frames and reads positions, money and spawned pickups.
 */
#include <gtest/gtest.h>

#include "OpponentsWorld.h"
#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "game/core/GameManager.h"
#include "game/opponents/Cargo.h"

using namespace game;

using opptest::OpponentsWorld;

namespace {

TEST(CargoCreation, HalfHealHalfPayNeverGear) {
    OpponentsWorld w;
    engine::Random::Seed(99);
    int kinds[3] = {0, 0, 0};
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        // The 5 set here must be overwritten with 50 on creation.
        Cargo& cargo = w.MakeCargo({0, 0, 30}, {40, 0, 30}, [](Cargo& c) { c.hp = 5; });
        const int kind = static_cast<int>(cargo.cargoType);
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, 3);
        ++kinds[kind];
        EXPECT_TRUE(cargo.types[kind]->ActiveSelf());
        EXPECT_FLOAT_EQ(cargo.hp, 50.0f) << "every cargo starts at 50 hit points";
        w.Scene().Destroy(&cargo.GetObject());
    }
    EXPECT_EQ(kinds[2], 0);
    // For 2000 even draws the standard deviation is about 22, so the margin of 100 leaves ample
    // room.
    EXPECT_NEAR(kinds[0], draws / 2, draws / 20);
}

TEST(CargoDamage, PaysOnceForManyShellsInItsLastFrame) {
    OpponentsWorld w;
    engine::Random::Seed(1);
    Cargo* money = nullptr;
    // The kind is drawn at creation, so cargos are made until one pays money.
    while (!money) {
        Cargo& c = w.MakeCargo({0, 0, 30}, {40, 0, 30});
        if (c.cargoType == Cargo::CARGO_TYPE::MONEY) money = &c;
    }
    // From 50 the hits leave 20, then -10; the third and fourth strike a cargo already sunk and
    // must not pay again.
    for (int shell = 0; shell < 4; ++shell) money->Damaged(30.0f);
    EXPECT_EQ(w.game->TempMoney(), 75);
    EXPECT_EQ(w.game->KillCount(), 0) << "a cargo is no kill";
    w.Frames(60);
    EXPECT_EQ(w.Count("AddMoney"), 1);
    EXPECT_EQ(w.Count("Ship_Explode"), 1);
}

TEST(CargoVisit, InAndOutTakeTheSameTimeAndItStaysOut) {
    for (float stay : {0.0f, 1.5f}) {
        OpponentsWorld w;
        const glm::vec3 spawn{36, 0, 30};
        Cargo& cargo = w.MakeCargo({0, 0, 30}, spawn, [&](Cargo& c) { c.stayDuration = stay; });
        EXPECT_EQ(cargo.GetObject().Position(), spawn);
        // The 36 units between spawn and stop take 3 s, or 180 frames.
        EXPECT_FLOAT_EQ(cargo.SailTime(), 3.0f);
        cargo.StartMove();
        const int in = w.RunUntil([&] { return cargo.GetObject().Position() == glm::vec3(0, 0, 30); });
        EXPECT_NEAR(in, 180, 2);
        // Counted from arrival: no stay gives 204 frames, and 1.5 s gives 294.
        const int out = w.RunUntil([&] { return cargo.GetObject().Position() == spawn; });
        // The linger and the 0.4 s turn, then the same three seconds back.
        EXPECT_NEAR(out, (stay + 0.4f + 3.0f) * 60.0f, 3) << "stay " << stay;
        w.Seconds(5.0);
        EXPECT_EQ(cargo.GetObject().Position(), spawn);
    }
}

}  // namespace
