/*
 * Checks the broad phase's pair finding against a brute-force search that tests box against box
 * with Aabb::Overlaps. Generated scenes go to FindPairs as one list and to FindPairsBetween as
 * two, and the sorted answers must equal the reference lists. One BroadPhase object answers
 * several calls in each test, so state left from an earlier call would show as missing or extra
 * pairs. The random scenes come from fixed seeds, which lets a failure be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/physics/BroadPhase.h"

using namespace engine;

namespace {

// The reference answer. Starting j at i + 1 gives a pair once, lower index first, and the loops
// run in ascending order, so the list is already sorted: three boxes that all overlap give (0,1),
// (0,2), (1,2).
std::vector<BroadPhase::IndexPair> EveryPair(const std::vector<Aabb>& boxes) {
    std::vector<BroadPhase::IndexPair> out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].Overlaps(boxes[j])) out.emplace_back(i, j);
    return out;
}

// Every overlapping pair of a box of `a` with one of `b`, as (index in a, index in b).
std::vector<BroadPhase::IndexPair> EveryPairBetween(const std::vector<Aabb>& a, const std::vector<Aabb>& b) {
    std::vector<BroadPhase::IndexPair> out;
    for (std::uint32_t i = 0; i < a.size(); ++i)
        for (std::uint32_t j = 0; j < b.size(); ++j)
            if (a[i].Overlaps(b[j])) out.emplace_back(i, j);
    return out;
}

Aabb Around(const glm::vec3& centre, const glm::vec3& half) { return {centre - half, centre + half}; }

// Boxes over a sea area like a battle's, `count` of them at the same density whatever the count.
std::vector<Aabb> Fleet(std::mt19937& rng, int count, float largest) {
    // The area grows with the count, 144 square units a box: 600 boxes get a side of about 294,
    // 3000 about 657.
    const float side = 12.0f * std::sqrt(static_cast<float>(count));
    std::uniform_real_distribution<float> along(0.0f, side), up(-1.0f, 3.0f), half(0.05f, largest);
    std::vector<Aabb> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(Around({along(rng), up(rng), along(rng)}, {half(rng), half(rng), half(rng)}));
    return boxes;
}

struct SceneCase {
    // Also the source of the generated test name, so two scenes must still differ once punctuation
    // and spaces have become underscores.
    const char* name;
    std::function<std::vector<Aabb>(std::mt19937&)> build;
};

std::vector<SceneCase> Scenes() {
    // The last scene's lambda captures these by value, since it runs after this function has
    // returned.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"empty", [](std::mt19937&) { return std::vector<Aabb>{}; }},
        {"one box",
         [](std::mt19937&) {
             return std::vector<Aabb>{Around({1, 2, 3}, {1, 1, 1})};
         }},
        {"dense fleet", [](std::mt19937& rng) { return Fleet(rng, 3000, 9.0f); }},
        {"sparse fleet", [](std::mt19937& rng) { return Fleet(rng, 3000, 1.0f); }},
        {"small fleet, swept", [](std::mt19937& rng) { return Fleet(rng, 600, 6.0f); }},
        {"fleet with a few huge areas",
         [](std::mt19937& rng) {
             auto boxes = Fleet(rng, 1500, 4.0f);
             boxes.push_back(Around({100, 0, 100}, {400, 2, 400}));  // spans far more cells than allowed
             boxes.push_back(Around({0, 0, 300}, {1000, 50, 3}));
             // Inserted near the front so that a huge box is also the lower index of many pairs;
             // the two above, at the end, are the higher one.
             boxes.insert(boxes.begin() + 7, Around({200, 0, 200}, {300, 300, 300}));
             return boxes;
         }},
        {"a heap: every box over every other",
         [](std::mt19937& rng) {
             std::uniform_real_distribution<float> jitter(0.0f, 0.5f);
             std::vector<Aabb> boxes;
             // Centres lie within 0.5 of each other on each axis, far less than the extents, so
             // all 600 * 599 / 2 = 179700 pairs overlap.
             for (int i = 0; i < 600; ++i) boxes.push_back(Around({jitter(rng), 0, jitter(rng)}, {2, 1, 5}));
             return boxes;
         }},
        {"touching faces, edges and corners",
         [](std::mt19937&) {
             std::vector<Aabb> boxes;
             for (int x = 0; x < 6; ++x)
                 for (int y = 0; y < 3; ++y)
                     for (int z = 0; z < 6; ++z)
                         boxes.push_back({glm::vec3(x, y, z) * 2.5f, glm::vec3(x + 1, y + 1, z + 1) * 2.5f});
             return boxes;
         }},
        {"points and slivers",
         [](std::mt19937& rng) {
             std::uniform_int_distribution<int> grid(0, 12);
             std::vector<Aabb> boxes;
             for (int i = 0; i < 1200; ++i) {
                 glm::vec3 p(grid(rng) * 0.5f, 0.0f, grid(rng) * 0.5f);
                 // Only i % 3 == 1 gives a sliver, one unit along x; the other two thirds are
                 // points. 800 points on 13 * 13 = 169 grid places must repeat.
                 glm::vec3 q = p + (i % 3 == 0 ? glm::vec3(0.0f) : glm::vec3(i % 3 == 1 ? 1.0f : 0.0f, 0.0f, 0.0f));
                 boxes.push_back({p, q});  // several exactly alike
             }
             return boxes;
         }},
        {"far outliers and unusable boxes",
         [inf, nan](std::mt19937& rng) {
             auto boxes = Fleet(rng, 1500, 3.0f);
             // Floats near 1e9 are 64 apart, so the 5 and the 2 below are rounded away: in x and z
             // both boxes have no width and lie on the same spot.
             boxes.push_back(Around({1e9f, 0, 1e9f}, {5, 5, 5}));
             boxes.push_back(Around({1e9f + 2, 0, 1e9f}, {5, 5, 5}));  // meets the one above, far from all else
             boxes.push_back(Around({-3e8f, 0, 0}, {1, 1, 1}));
             // The reference asks the same Overlaps, so whatever it answers for NaN is what the
             // broad phase has to match.
             boxes.push_back({glm::vec3(nan), glm::vec3(nan)});
             boxes.push_back({glm::vec3(-inf), glm::vec3(inf)});  // overlaps everything but the NaN
             boxes.push_back({glm::vec3(0, nan, 0), glm::vec3(50, 1, 50)});
             boxes.insert(boxes.begin(), {glm::vec3(-inf, 0, 0), glm::vec3(inf, 1, 1)});
             return boxes;
         }},
    };
}

class BroadPhaseScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(BroadPhaseScenes, FindsExactlyThePairsEveryPairTestFinds) {
    std::mt19937 rng(23);
    const std::vector<Aabb> boxes = GetParam().build(rng);
    BroadPhase broadPhase;
    for (int round = 0; round < 2; ++round) {  // the second call reuses the first one's buffers
        std::vector<BroadPhase::IndexPair> found = broadPhase.FindPairs(boxes);
        for (const auto& [a, b] : found) ASSERT_LT(a, b) << "lower index first";
        std::sort(found.begin(), found.end());
        const std::vector<BroadPhase::IndexPair> expected = EveryPair(boxes);
        // Equal sorted lists also rule out a pair found twice.
        ASSERT_EQ(found, expected) << GetParam().name << ", round " << round;
    }
}

// The same scenes cut into two lists (every third box in the second): only pairs across the lists.
TEST_P(BroadPhaseScenes, BetweenTwoListsFindsExactlyThePairsAcrossThem) {
    std::mt19937 rng(23);
    const std::vector<Aabb> boxes = GetParam().build(rng);
    std::vector<Aabb> a;
    std::vector<Aabb> b;
    // Both lists number their boxes from 0: box 4 of the scene becomes a[2], box 3 becomes b[1].
    // The one-box scene leaves `a` empty.
    for (std::size_t i = 0; i < boxes.size(); ++i) (i % 3 == 0 ? b : a).push_back(boxes[i]);
    BroadPhase broadPhase;
    for (int round = 0; round < 2; ++round) {
        std::vector<BroadPhase::IndexPair> found = broadPhase.FindPairsBetween(a, b);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, EveryPairBetween(a, b)) << GetParam().name << ", round " << round;
        found = broadPhase.FindPairsBetween(b, a);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, EveryPairBetween(b, a)) << GetParam().name << ", round " << round << ", swapped";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BroadPhaseScenes, ::testing::ValuesIn(Scenes()), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest takes only letters, digits and underscores in a name: "small fleet, swept"
    // becomes small_fleet__swept. The cast matters because isalnum is undefined for negative
    // values.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(BroadPhaseTest, ASceneThatMovesIsAnsweredFromItsNewPlaces) {
    std::mt19937 rng(5);
    std::vector<Aabb> boxes = Fleet(rng, 1000, 3.0f);
    BroadPhase broadPhase;
    broadPhase.FindPairs(boxes);
    // Everything shifts and half of it shrinks to points: the grid must be laid again, not kept.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // min moves first because the next line reads it: a box with an odd index collapses to its
        // new corner, not the old one.
        boxes[i].min += glm::vec3(500.0f, 0.0f, -200.0f);
        boxes[i].max = i % 2 ? boxes[i].min : boxes[i].max + glm::vec3(500.0f, 0.0f, -200.0f);
    }
    std::vector<BroadPhase::IndexPair> found = broadPhase.FindPairs(boxes);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, EveryPair(boxes));
}

}  // namespace
