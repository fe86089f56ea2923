/*
 * Checks the test that decides from a mesh's bounds, its model matrix and the camera's
 * view-projection matrix whether the mesh may show. The answer may err only towards drawing: a
 * mesh outside the view may be kept, but one with a visible point must not be dropped. A table
 * pins down chosen placements in both directions, then random boxes are tried and points inside
 * each dropped box are projected to prove that none is in view. Both use the same lens, the second
 * time with a moved and turned camera.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/render/CameraView.h"
#include "engine/render/ViewCulling.h"

namespace engine {
namespace {

// At the origin looking down +z; at 10 units ahead the view reaches about 5.8 units each way.
CameraView Lens() {
    CameraView camera;
    camera.fieldOfView = 60.0f;
    camera.aspect = 1.0f;
    camera.nearClip = 0.3f;
    camera.farClip = 100.0f;
    return camera;
}

// Takes half sizes, so Box({0, 0, 10}, glm::vec3(1)) spans z from 9 to 11. Negative halves would
// swap min and max.
Bounds Box(const glm::vec3& centre, const glm::vec3& half) { return {centre - half, centre + half}; }

struct CullCase {
    const char* name;
    Bounds local;
    glm::mat4 model;
    // Extra height for a surface that its shader lifts above its bounds. In the sea case the top
    // is at -7.5 and the view's lower edge at the far side, z = 9, is about -5.2; raised by 2.5
    // the top is at -5.0 and comes into view.
    float raise;
    bool shows;
};

TEST(ViewCullingTest, DropsOnlyWhatLiesWhollyOutsideTheView) {
    const glm::mat4 none(1.0f);
    // The long bar has its ends outside on opposite sides while its middle is visible, so a box
    // may be dropped only when it lies wholly beyond one and the same plane. The mirrored box goes
    // from x = -20 to 5 under a scale of -0.25, which also swaps its min and max. Empty bounds
    // tell nothing about the mesh, so it is drawn.
    const CullCase cases[] = {
        {"ahead", Box({0, 0, 10}, glm::vec3(1)), none, 0, true},
        {"right", Box({20, 0, 10}, glm::vec3(1)), none, 0, false},
        {"left", Box({-20, 0, 10}, glm::vec3(1)), none, 0, false},
        {"above", Box({0, 20, 10}, glm::vec3(1)), none, 0, false},
        {"below", Box({0, -20, 10}, glm::vec3(1)), none, 0, false},
        {"behind", Box({0, 0, -10}, glm::vec3(1)), none, 0, false},
        {"beyond the far plane", Box({0, 0, 150}, glm::vec3(1)), none, 0, false},
        {"around the camera", Box({0, 0, 0}, glm::vec3(500)), none, 0, true},
        {"across the near plane", Box({0, 0, 0.3f}, glm::vec3(0.5f)), none, 0, true},
        {"just inside an edge", Box({6.5f, 0, 10}, glm::vec3(1)), none, 0, true},
        {"long bar across the view, ends off both sides", Box({0, 0, 10}, {50, 0.1f, 0.1f}), none, 0, true},
        {"moved into view by its object", Box({20, 0, 10}, glm::vec3(1)), glm::translate(none, {-20, 0, 0}), 0, true},
        {"moved out of view by its object", Box({0, 0, 10}, glm::vec3(1)), glm::translate(none, {0, 0, -30}), 0, false},
        {"mirrored into view", Box({-20, 0, 10}, glm::vec3(1)), glm::scale(none, {-0.25f, 1, 1}), 0, true},
        {"sea below the view", Box({0, -7.5f, 7}, {3, 0, 2}), none, 0, false},
        {"sea below the view, its waves reaching up into it", Box({0, -7.5f, 7}, {3, 0, 2}), none, 2.5f, true},
        {"empty bounds", Bounds{}, none, 0, true},
    };
    const glm::mat4 viewProjection = Lens().ViewProjectionMatrix();
    for (const CullCase& c : cases)
        EXPECT_EQ(ViewCulling::MayShow(viewProjection, c.model, c.local, c.raise), c.shows) << c.name;
}

// Compares with w instead of dividing by it, so points behind the camera need no special case:
// with a negative w no x can be both at least -w and at most w.
bool InsideClip(const glm::vec4& c) {
    return c.x >= -c.w && c.x <= c.w && c.y >= -c.w && c.y <= c.w && c.z >= -c.w && c.z <= c.w;
}

TEST(ViewCullingTest, NoPointOfADroppedMeshIsInView) {
    // The fixed seed makes a failure repeatable, and the box number in the message then finds it
    // again.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> place(-60.0f, 60.0f), half(0.1f, 8.0f), angle(-3.2f, 3.2f), unit(0, 1);
    CameraView camera = Lens();
    camera.position = {3, 4, -2};
    camera.rotation = glm::angleAxis(0.4f, glm::vec3(0, 1, 0)) * glm::angleAxis(0.2f, glm::vec3(1, 0, 0));
    const glm::mat4 viewProjection = camera.ViewProjectionMatrix();
    int dropped = 0, kept = 0;
    for (int n = 0; n < 3000; ++n) {
        const Bounds local = Box({place(rng), place(rng), place(rng)}, {half(rng), half(rng), half(rng)});
        glm::mat4 model = glm::translate(glm::mat4(1.0f), {place(rng), place(rng) * 0.2f, place(rng)});
        // Adding 0.1 to each part keeps the axis away from the zero vector, which cannot be
        // normalised.
        model = glm::rotate(model, angle(rng), glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)) + 0.1f));
        model = glm::scale(model, {half(rng) * 0.3f, half(rng) * 0.3f, half(rng) * 0.3f});
        // Kept boxes are only counted, since keeping one that is out of view is allowed.
        if (ViewCulling::MayShow(viewProjection, model, local)) {
            ++kept;
            continue;
        }
        ++dropped;
        for (int s = 0; s < 64; ++s) {
            const glm::vec3 t(unit(rng), unit(rng), unit(rng));
            // Picks a point inside the local box by blending from min to max, so the model matrix
            // is applied to the point itself and not to any enlarged world box.
            const glm::vec3 p = local.min + (local.max - local.min) * t;
            ASSERT_FALSE(InsideClip(viewProjection * model * glm::vec4(p, 1.0f))) << "box " << n << " was dropped";
        }
    }
    // Without these counts a function that kept everything would pass, as the loop above checks
    // dropped boxes alone.
    EXPECT_GT(dropped, 500);
    EXPECT_GT(kept, 100);
}

}  // namespace
}  // namespace engine
