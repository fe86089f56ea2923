/*
 * Compares the world transforms that objects report with values recomputed from their local ones,
 * after moves, turns, scalings and changes of parent. The recomputation walks up the parent chain
 * each time, so it can't share a stale value with the objects under test. Reading is part of the
 * test: it gives a cached value the chance to exist, and the next change must then invalidate it
 * for the object and its descendants. Fixed families cover single cases, and a long random
 * sequence mixes changes and reads.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// World values worked out from the local ones up the parent chain, with nothing kept between calls:
// what a cached read must always agree with.
glm::mat4 ChainMatrix(const Object& o) {
    // With column vectors the rightmost factor applies first: scale, then rotation, then
    // translation. Another order would let the object's own scale or rotation alter its position.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation()) *
                      glm::scale(glm::mat4(1.0f), o.LocalScale());
    return o.Parent() ? ChainMatrix(*o.Parent()) * local : local;
}
// Multiplies the rotations alone instead of extracting one from the matrix, where uneven scale
// above a turned child brings in shear.
glm::quat ChainRotation(const Object& o) {
    return o.Parent() ? ChainRotation(*o.Parent()) * o.LocalRotation() : o.LocalRotation();
}
// Multiplies component by component and ignores rotations between the levels, so under uneven
// scale it is only an approximation of the true world scale.
glm::vec3 ChainScale(const Object& o) { return o.Parent() ? ChainScale(*o.Parent()) * o.LocalScale() : o.LocalScale(); }

// A node counts as within itself, and a null node is within nothing.
bool IsWithin(const Object* node, const Object* root) {
    for (; node; node = node->Parent())
        if (node == root) return true;
    return false;
}

// The ASSERT macros return from this helper only, so a caller that must stop has to check for a
// fatal failure itself. Tolerances grow with the value: about 0.0001 near zero, but 0.1 at 1000.
void ExpectMatchesChain(const Object& o, const char* after) {
    SCOPED_TRACE(testing::Message() << "'" << o.name << "' after " << after);
    const glm::mat4 m = ChainMatrix(o);
    const glm::mat4 cached = o.LocalToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(cached[c][r], m[c][r], 1e-4f * (1.0f + std::abs(m[c][r])));
    // An object's own rotation and scale don't move its origin, so only the parent's matrix is
    // applied to the local position.
    const glm::vec3 p =
        o.Parent() ? glm::vec3(ChainMatrix(*o.Parent()) * glm::vec4(o.LocalPosition(), 1.0f)) : o.LocalPosition();
    for (int i = 0; i < 3; ++i) ASSERT_NEAR(o.Position()[i], p[i], 1e-4f * (1.0f + std::abs(p[i])));
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // allows roughly half a degree of difference.
    ASSERT_GT(std::abs(glm::dot(o.Rotation(), ChainRotation(o))), 1.0f - 1e-5f);
    const glm::vec3 s = ChainScale(o);
    for (int i = 0; i < 3; ++i) ASSERT_NEAR(o.LossyScale()[i], s[i], 1e-4f * (1.0f + std::abs(s[i])));
    const glm::vec3 probe(1.5f, -2.0f, 0.25f);
    const glm::vec3 out = o.TransformPoint(probe), in = o.InverseTransformPoint(probe);
    const glm::vec3 wantOut(m * glm::vec4(probe, 1.0f)), wantIn(glm::inverse(m) * glm::vec4(probe, 1.0f));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NEAR(out[i], wantOut[i], 1e-4f * (1.0f + std::abs(wantOut[i])));
        // The bound is ten times looser because inverting the matrix adds rounding error of its
        // own.
        ASSERT_NEAR(in[i], wantIn[i], 1e-3f * (1.0f + std::abs(wantIn[i])));
    }
}

// grandparent > parent > child, plus a second root to move things under. Every world value is read
// first, so each change below has a cached value to make stale.
struct Family : ::testing::Test {
    Engine engine;
    Object* grand = engine.GetScene().CreateObject("grand");
    Object* parent = engine.GetScene().CreateObject("parent", grand);
    Object* child = engine.GetScene().CreateObject("child", parent);
    Object* other = engine.GetScene().CreateObject("other");

    void SetUp() override {
        grand->SetLocalPosition({10, 0, 0});
        parent->SetLocalPosition({0, 5, 0});
        // This turn carries the child's local +z offset to world +x, so the child starts at (10 +
        // 2, 5, 0) = (12, 5, 0).
        parent->SetLocalEulerAngles({0, 90, 0});
        child->SetLocalPosition({0, 0, 2});
        other->SetLocalPosition({-40, 0, 0});
        other->SetLocalScale({2, 2, 2});
        for (Object* o : {grand, parent, child, other}) ExpectMatchesChain(*o, "set-up");
    }
};

TEST_F(Family, AChangeToAnyAncestorOrSelfReachesTheChild) {
    const struct {
        const char* what;
        // Lambdas without captures convert to a plain function pointer, which is why the fixture
        // is passed in as an argument.
        void (*change)(Family&);
    } changes[] = {
        {"own local position",
         [](Family& f) {
             f.child->SetLocalPosition({1, 2, 3});
         }},
        {"own world position",
         [](Family& f) {
             f.child->SetPosition({7, 7, 7});
         }},
        {"own rotation", [](Family& f) { f.child->SetRotation(glm::angleAxis(0.7f, glm::vec3(1, 0, 0))); }},
        {"parent local scale",
         [](Family& f) {
             f.parent->SetLocalScale({1, 3, 0.5f});
         }},
        {"parent local rotation",
         [](Family& f) { f.parent->SetLocalRotation(glm::angleAxis(1.1f, glm::vec3(0, 0, 1))); }},
        {"grandparent local position",
         [](Family& f) {
             f.grand->SetLocalPosition({-3, 4, 9});
         }},
        {"grandparent euler angles",
         [](Family& f) {
             f.grand->SetEulerAngles({30, 0, 10});
         }},
        {"grandparent look-at",
         [](Family& f) {
             f.grand->LookAt({100, 3, -50});
         }},
        {"grandparent translate",
         [](Family& f) {
             f.grand->Translate({0, -6, 1});
         }},
    };
    // The changes pile up, as nothing is reset between entries. The reads at the end of each pass
    // leave fresh values for the next entry to invalidate.
    for (const auto& c : changes) {
        const glm::mat4 before = child->LocalToWorld();
        c.change(*this);
        ExpectMatchesChain(*child, c.what);
        ExpectMatchesChain(*parent, c.what);
        // Without this check an entry that changed nothing would pass, since the cached and the
        // recomputed values would still agree.
        EXPECT_NE(child->LocalToWorld(), before) << c.what << " must move or turn the child";
    }
}

TEST_F(Family, MovingAChildLeavesItsAncestorsAndOthersWhereTheyAre) {
    const glm::vec3 grandAt = grand->Position(), parentAt = parent->Position(), otherAt = other->Position();
    child->SetLocalPosition({50, 50, 50});
    // Exact equality is intended: nothing above or beside the child was touched, so these
    // positions may not differ even by rounding.
    EXPECT_EQ(grand->Position(), grandAt);
    EXPECT_EQ(parent->Position(), parentAt);
    EXPECT_EQ(other->Position(), otherAt);
    ExpectMatchesChain(*child, "moving the child");
}

TEST_F(Family, ReparentingFollowsTheNewParent) {
    const glm::vec3 world = child->Position();
    // To stay at (12, 5, 0) under a parent at x = -40 with scale 2, the child's local position
    // must become (26, 2.5, 0).
    child->SetParent(other, true);
    ExpectMatchesChain(*child, "re-parenting with the world position kept");
    EXPECT_NEAR(glm::distance(child->Position(), world), 0.0f, 1e-3f);
    other->SetLocalPosition({0, 0, 100});
    ExpectMatchesChain(*child, "moving the new parent");
    // The child no longer hangs below this object, so a leftover link to the old chain would show
    // up as a jump of about a thousand units.
    grand->SetLocalPosition({1000, 0, 0});
    ExpectMatchesChain(*child, "moving the old grandparent");

    parent->SetParent(other, false);  // the local values stay, the world ones follow `other`
    ExpectMatchesChain(*parent, "re-parenting with the local position kept");
    parent->SetParent(nullptr, false);
    ExpectMatchesChain(*parent, "moving to the top level");
    // At the top level world and local position are the same value, so no tolerance is needed.
    EXPECT_EQ(parent->Position(), parent->LocalPosition());
}

TEST_F(Family, AStaleMiddleDoesNotHideAChangeAboveIt) {
    // The parent goes stale while the child is never read, then the grandparent moves: the child,
    // already stale, must still come out right from the new chain.
    parent->SetLocalPosition({0, 1, 0});
    grand->SetLocalPosition({0, 0, -20});
    ExpectMatchesChain(*child, "two changes without a read between");
    parent->SetLocalPosition({0, 2, 0});
    ExpectMatchesChain(*parent, "a change read on the parent only");
    // The parent was just read and the child was not, so a fresh node sits above a stale one.
    // Invalidation has to cope with that mix: the child must end up at (8, 8, -20), with both
    // offsets of 2 scaled by 4.
    grand->SetLocalScale({4, 4, 4});
    ExpectMatchesChain(*child, "a grandparent change after the parent was read alone");
}

TEST(TransformCacheTest, RandomChangesAndReadsAlwaysAgreeWithTheParentChain) {
    Engine engine;
    // The fixed seed repeats the same sequence on each run with a given standard library, so a
    // reported step can be reached again.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
    // Scales stay well away from zero, because a zero scale would leave the matrix without an
    // inverse for the inverse point check.
    std::uniform_real_distribution<float> size(0.5f, 2.0f);
    std::vector<Object*> objects;
    for (int i = 0; i < 40; ++i) {
        // Parents come only from objects created earlier, so the initial hierarchy can't contain a
        // cycle. The empty test comes first because a modulo by zero is undefined.
        Object* parent = objects.empty() || rng() % 4 == 0 ? nullptr : objects[rng() % objects.size()];
        objects.push_back(engine.GetScene().CreateObject("o" + std::to_string(i), parent));
    }
    for (int step = 0; step < 3000; ++step) {
        Object* o = objects[rng() % objects.size()];
        switch (rng() % 7) {
            case 0:
                o->SetLocalPosition({coord(rng), coord(rng), coord(rng)});
                break;
            case 1:
                o->SetLocalEulerAngles({coord(rng) * 9, coord(rng) * 9, coord(rng) * 9});
                break;
            case 2:
                o->SetLocalScale({size(rng), size(rng), size(rng)});
                break;
            case 3:
                o->SetPosition({coord(rng), coord(rng), coord(rng)});
                break;
            case 4: {
                Object* to = rng() % 5 == 0 ? nullptr : objects[rng() % objects.size()];
                // Hanging an object below itself or one of its descendants would close a loop, and
                // the walks up the parent chain would never end. A null target passes and means
                // the top level.
                if (!IsWithin(to, o)) o->SetParent(to, rng() % 2 == 0);
                break;
            }
            // Values 5 and 6 both land here, so about two steps in seven are reads and several
            // changes can build up between them.
            default:
                ExpectMatchesChain(*o, "a random sequence");
                break;
        }
        // A failed assertion in the helper doesn't leave this loop, so the test ends here and
        // names the step.
        if (HasFatalFailure()) FAIL() << "at step " << step;
    }
    // The random reads may have missed an object since its last change, so the final pass reads
    // them all.
    for (Object* o : objects) ExpectMatchesChain(*o, "the whole sequence");
}

}  // namespace
