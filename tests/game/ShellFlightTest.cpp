/*
 * Flies shells on a small test rig and checks where they land, what they hit and which effects
 * they leave. Most tests start a flight through Launch, which lets them choose aim, damage and
 * timing themselves. A flight shows in two things that can end apart: the routine behind its
 * handle, and the muzzle's shell object, shown at launch and hidden by a hit or a landing. Splash
 * and explosion counts come from EffectProbe, read after SettleEffects where a flight has just
 * ended.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/battle/Cannon.h"
#include "game/battle/RangeTarget.h"
#include "game/core/GameManager.h"
#include "tests/game/VesselRig.h"

using namespace game;

using battletest::EffectProbe;
using battletest::RigOptions;
using battletest::VesselRig;

namespace {

// Starts one flight of shell `muzzle` toward `aim` as the firing step does, with the vessel's
// current damage.
engine::RoutineHandle Launch(PlayerControl& vessel, int muzzle, const glm::vec3& aim) {
    glm::vec3 from = vessel.CurrentTier()->muzzle[static_cast<std::size_t>(muzzle)]->Position();
    BallisticSolution shot = Trajectory::Solve(from, aim, vessel.angleMultiplier);
    // Movement holds one handle, so a second launch overwrites the first while that earlier
    // routine keeps running. Callers that follow an earlier flight must keep the returned handle.
    vessel.Movement =
        vessel.StartRoutine(vessel.MovementRoutine(shot.direction, shot.v0, shot.angle, shot.time, muzzle));
    return vessel.Movement;
}

// With a single muzzle, repeated launches share Shell(0), which the takeover test depends on.
RigOptions OneMuzzle() {
    RigOptions options;
    options.muzzlesPerTier = 1;
    options.withDisplay = false;
    return options;
}

}  // namespace

TEST(ShellFlightTest, ShellLandsOnItsAimPointWithinOneFramesTravelAndSplashes) {
    VesselRig rig(OneMuzzle());
    const glm::vec3 aim{6.0f, 0.2f, 25.0f};
    engine::RoutineHandle flight = Launch(*rig.vessel, 0, aim);
    EXPECT_TRUE(rig.Shell(0).ActiveSelf());
    glm::vec3 last = rig.Shell(0).Position(), beforeLast = last;
    int frames = rig.world.RunUntil([&] {
        // The position is recorded only while the shell is visible, so `last` ends as its final
        // visible point and `last - beforeLast` as its final step. That step is the allowed
        // landing error.
        if (rig.Shell(0).ActiveSelf() && rig.Shell(0).Position() != last) {
            beforeLast = last;
            last = rig.Shell(0).Position();
        }
        return !flight.IsRunning();
    });
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(rig.Shell(0).ActiveSelf());
    EXPECT_LE(glm::length(last - aim), glm::length(last - beforeLast) + 1e-4f);
    rig.SettleEffects();
    ASSERT_EQ(EffectProbe::Count("Shell_Splash"), 1);
    EXPECT_EQ(EffectProbe::Seen()["Shell_Splash"][0], last);
}

TEST(ShellFlightTest, ShellHiddenByAHitMakesNoSplash) {
    VesselRig rig(OneMuzzle());
    // The box is centred at z 14, well before the aim point at z 25, so the flight is cut short by
    // the hit and never reaches its landing.
    RangeTarget* target = rig.AddTarget("Enemy", {0.0f, 0.0f, 14.0f}, {6.0f, 60.0f, 2.0f});
    rig.vessel->damage = 30.0f;
    engine::RoutineHandle flight = Launch(*rig.vessel, 0, {0.0f, 0.2f, 25.0f});
    ASSERT_GE(rig.world.RunUntil([&] { return !flight.IsRunning(); }), 0);
    rig.SettleEffects();
    EXPECT_EQ(target->hits, 1);
    EXPECT_FLOAT_EQ(target->damageTaken, 30.0f);
    EXPECT_EQ(EffectProbe::Count("Explode"), 1);
    EXPECT_EQ(EffectProbe::Count("Shell_Splash"), 0);
}

// The first flight aims at z 20 and the second, started 20 frames later, at z 40. The first
// landing hides the shared shell, and the second routine then runs out its time with nothing
// visible to splash.
TEST(ShellFlightTest, SecondShotFromTheSameMuzzleTakesOverTheShellAndOnlyTheFirstLandingSplashes) {
    VesselRig rig(OneMuzzle());
    rig.vessel->damage = 10.0f;
    engine::RoutineHandle first = Launch(*rig.vessel, 0, {0.0f, 0.2f, 20.0f});
    rig.Frames(20);
    rig.vessel->damage = 40.0f;
    engine::RoutineHandle second = Launch(*rig.vessel, 0, {0.0f, 0.2f, 40.0f});
    auto* cannon = rig.Shell(0).GetComponent<Cannon>();
    // The shell carries one damage value, so the newer launch replaces the 10 of the flight still
    // under way with 40.
    EXPECT_FLOAT_EQ(cannon->dmg, 40.0f);
    ASSERT_GE(rig.world.RunUntil([&] { return !first.IsRunning(); }), 0);
    rig.SettleEffects();
    EXPECT_EQ(EffectProbe::Count("Shell_Splash"), 1);
    EXPECT_FALSE(rig.Shell(0).ActiveSelf());
    ASSERT_TRUE(second.IsRunning());
    ASSERT_GE(rig.world.RunUntil([&] { return !second.IsRunning(); }), 0);
    rig.SettleEffects();
    EXPECT_EQ(EffectProbe::Count("Shell_Splash"), 1);
}

TEST(ShellFlightTest, DestroyingTheShooterEndsItsFlightsSilently) {
    VesselRig rig;
    RangeTarget* target = rig.AddTarget("Enemy", {0.0f, 1.0f, 20.0f}, {30.0f, 30.0f, 2.0f});
    rig.Shoot();
    ASSERT_TRUE(rig.AnyShellFlying());
    // The handle is copied out first because the vessel that holds it is destroyed on the next
    // line.
    engine::RoutineHandle flight = rig.vessel->Movement;
    rig.world.Scene().Destroy(&rig.vessel->GetObject());
    rig.Frames(300);
    EXPECT_FALSE(flight.IsRunning());
    EXPECT_EQ(target->hits, 0);
    EXPECT_EQ(EffectProbe::Count("Shell_Splash"), 0);
    EXPECT_EQ(EffectProbe::Count("Explode"), 0);
}

TEST(ShellFlightTest, TimeScaleZeroFreezesShellsInPlace) {
    VesselRig rig(OneMuzzle());
    engine::RoutineHandle flight = Launch(*rig.vessel, 0, {0.0f, 0.2f, 30.0f});
    rig.Frames(10);
    engine::Time::SetTimeScale(0.0f);
    // One frame runs at scale zero before the position is taken, so the comparison covers frozen
    // frames only.
    rig.Frames(1);
    glm::vec3 frozen = rig.Shell(0).Position();
    rig.Frames(600);
    EXPECT_EQ(rig.Shell(0).Position(), frozen);
    EXPECT_TRUE(flight.IsRunning());
    EXPECT_EQ(EffectProbe::Count("Shell_Splash"), 0);
    engine::Time::SetTimeScale(1.0f);
    ASSERT_GE(rig.world.RunUntil([&] { return !flight.IsRunning(); }), 0);
    rig.SettleEffects();
    EXPECT_EQ(EffectProbe::Count("Shell_Splash"), 1);
}

// The second launch replaced the handle in Movement, so StopMovement can no longer reach the first
// flight.
TEST(ShellFlightTest, StopMovementStopsOnlyTheLatestFlight) {
    VesselRig rig(OneMuzzle());
    engine::RoutineHandle first = Launch(*rig.vessel, 0, {0.0f, 0.2f, 20.0f});
    engine::RoutineHandle second = Launch(*rig.vessel, 0, {0.0f, 0.2f, 30.0f});
    rig.vessel->StopMovement();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(first.IsRunning());
}

namespace {

// 50 shells at 160 units a second through a 1-unit target, each at a different phase.
void FastShellsThroughAThinTarget(bool screened) {
    VesselRig rig(OneMuzzle());
    rig.vessel->angleMultiplier = 12.0f;
    const glm::vec3 aim{0.0f, 0.2f, 120.0f};
    glm::vec3 from = rig.vessel->CurrentTier()->muzzle[0]->Position();
    // `v0 * cos(angle)` is the solved speed along the ground. Dividing 160 by it gives the factor
    // that brings the flight to 160 units a second.
    BallisticSolution shot = Trajectory::Solve(from, aim, rig.vessel->angleMultiplier);
    // 160 units a second along the ground: about 2.7 units a frame, well over the box's depth.
    rig.vessel->shootSpeed = 160.0f / (shot.v0 * std::cos(shot.angle));
    const int shells = 50;
    RangeTarget* target = nullptr;
    RangeTarget* screen = nullptr;
    // The target moves from z 40 to about 46.7 in steps of 0.137, some two and a half frames of
    // travel, so the frame boundaries fall at many different places around the box.
    for (int i = 0; i < shells; ++i) {
        // A different phase against the frames and the fixed steps for every shell.
        float z = 40.0f + 0.137f * static_cast<float>(i);
        // Ground distance over the solved ground speed gives the path time at which the shell is
        // above z. It leaves shootSpeed out, as that changes the pace and not the curve, and the
        // box is centred at that height.
        glm::vec3 onPath = Trajectory::PointAt(from, shot, (z - from.z) / (shot.v0 * std::cos(shot.angle)));
        if (target) rig.world.Scene().Destroy(&target->GetObject());
        if (screen) rig.world.Scene().Destroy(&screen->GetObject());
        rig.Frames(1);
        target = rig.AddTarget("Enemy", {0.0f, onPath.y, z}, {4.0f, 4.0f, 1.0f});
        // The screen spans z - 1.45 to z - 0.95 and the target starts at z - 0.5. Both fit inside
        // one 2.7-unit step, so a single sweep can meet the screen first and must still go on to
        // the target.
        if (screened) screen = rig.AddTarget("Untagged", {0.0f, onPath.y, z - 1.2f}, {4.0f, 4.0f, 0.5f});
        engine::RoutineHandle flight = Launch(*rig.vessel, 0, aim);
        ASSERT_GE(rig.world.RunUntil([&] { return !flight.IsRunning(); }), 0);
        EXPECT_EQ(target->hits, 1) << "shell " << i << " flew through the target at z " << z;
        if (screen) {
            EXPECT_EQ(screen->hits, 0);
        }
    }
}

}  // namespace

// A shell moves several units a frame while trigger volumes are compared only at fixed steps: a
// thin target between two steps would be flown through unseen but for the swept check. A volume of
// no concern to shells (here untagged) just in front of the target must not shield it.
TEST(ShellFlightTest, FastShellsNeverPassThroughAThinVolume) {
    for (bool screened : {false, true}) {
        SCOPED_TRACE(screened ? "behind an untagged volume" : "in the open");
        FastShellsThroughAThinTarget(screened);
    }
}
