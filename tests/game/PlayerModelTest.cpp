// The autoplayer's player model: its limits at skill 0.5 (a casual player) and 0.8 (a good one) are
// the documented ones (docs/STAGES.md), and the shots it draws spread as those limits say.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/autoplay/PlayerModel.h"

using game::PlayerModel;

namespace {

// One row of expected limits. The release spread is a time, and the tests turn it into an angle
// with the knob's speed.
struct Documented {
    float skill;
    float reaction, reactionSpread, releaseSpread, aimSpread;
};

// docs/STAGES.md, "The player model".
const Documented ROWS[] = {{0.5f, 0.575f, 0.15f, 0.12f, 4.6f}, {0.8f, 0.38f, 0.09f, 0.072f, 2.56f}};

struct Moments {
    double mean = 0.0, sd = 0.0;
};
// Takes the mean first, since the second pass measures distances from it, and divides by the full
// count, not by one less. The list must not be empty, or both results are 0 / 0.
Moments Of(const std::vector<float>& v) {
    Moments m;
    for (float x : v) m.mean += x;
    m.mean /= static_cast<double>(v.size());
    for (float x : v) m.sd += (x - m.mean) * (x - m.mean);
    m.sd = std::sqrt(m.sd / static_cast<double>(v.size()));
    return m;
}

TEST(PlayerModel, LimitsAreTheDocumentedOnes) {
    for (const Documented& row : ROWS) {
        SCOPED_TRACE(row.skill);
        const PlayerModel::Limits l = PlayerModel::For(row.skill);
        EXPECT_NEAR(l.reaction, row.reaction, 1e-4f);
        EXPECT_NEAR(l.reactionSpread, row.reactionSpread, 1e-4f);
        EXPECT_NEAR(l.releaseSpread, row.releaseSpread, 1e-4f);
        EXPECT_NEAR(l.aimSpread, row.aimSpread, 1e-4f);
    }
    EXPECT_GE(PlayerModel::For(1.0f).reaction, PlayerModel::FASTEST_REACTION) << "nobody is instant";
    EXPECT_GT(PlayerModel::For(1.0f).releaseSpread, 0.0f) << "nobody lifts on the exact centre every time";
}

TEST(PlayerModel, ShotsSpreadAsTheLimitsSay) {
    for (const Documented& row : ROWS) {
        SCOPED_TRACE(row.skill);
        const PlayerModel model(row.skill);
        // A fixed seed makes every run draw the same shots, so the tolerances below cannot fail by
        // chance on some runs only.
        std::mt19937_64 random(7);
        std::vector<float> reaction, release, aimX, aimZ;
        // With 20000 shots the mean strays little: for an aim spread of 4.6 its standard error is
        // about 4.6 / 141 = 0.03, well inside the 0.1 allowed.
        for (int i = 0; i < 20000; ++i) {
            const PlayerModel::Shot shot = model.Plan(random);
            reaction.push_back(shot.reaction);
            release.push_back(shot.releaseAngle);
            aimX.push_back(shot.aimError.x);
            aimZ.push_back(shot.aimError.y);
        }
        EXPECT_NEAR(Of(reaction).mean, row.reaction, 0.01);
        EXPECT_NEAR(Of(reaction).sd, row.reactionSpread, 0.01);
        EXPECT_NEAR(Of(release).mean, 0.0, 0.5) << "early and late alike";
        // Seconds times degrees per second give the spread in degrees. For a release spread of
        // 0.12 the tolerance is 0.03 * 100 * 0.12 = 0.36 degrees.
        EXPECT_NEAR(Of(release).sd, PlayerModel::KNOB_DEGREES_PER_SECOND * row.releaseSpread,
                    0.03 * 100 * row.releaseSpread);
        for (const auto* axis : {&aimX, &aimZ}) {
            EXPECT_NEAR(Of(*axis).mean, 0.0, 0.1);
            EXPECT_NEAR(Of(*axis).sd, row.aimSpread, 0.03 * row.aimSpread);
        }
    }
}

TEST(PlayerModel, TheSameSeedMakesTheSameShots) {
    const PlayerModel model(0.5f);
    // Two separate generators, so neither plan uses up the other's numbers. Running 50 shots also
    // shows that both stay in step, and the values are compared exactly.
    std::mt19937_64 a(42), b(42);
    for (int i = 0; i < 50; ++i) {
        const PlayerModel::Shot x = model.Plan(a), y = model.Plan(b);
        EXPECT_EQ(x.reaction, y.reaction);
        EXPECT_EQ(x.releaseAngle, y.releaseAngle);
        EXPECT_EQ(x.aimError, y.aimError);
    }
}

}  // namespace
