/*
 * Checks how ParticleBatch::BuildQuads turns particles into quads that face the camera, four
 * vertices and two triangles for each. The tests measure the built corners against the camera's
 * own axes, then check rotation about the view axis and the order of the quads.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/ParticleBatch.h"

namespace engine {
namespace {

// Turned about two axes, so that quads lined up with the world instead of the camera would fail.
CameraView TurnedCamera() {
    CameraView camera;
    camera.position = {0, 5, -10};
    camera.rotation = glm::angleAxis(glm::radians(25.0f), glm::vec3(1, 0, 0)) *
                      glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
    return camera;
}

TEST(ParticleBatchTest, QuadsFaceTheCameraAtTheirSize) {
    CameraView camera = TurnedCamera();
    ParticleBatch batch;
    batch.particles = {{{1, 2, 3}, 2.0f, {1, 0.5f, 0, 1}, 0.0f}, {{-4, 0, 8}, 0.5f, {0, 0, 1, 0.25f}, 30.0f}};
    MeshData quads;
    batch.BuildQuads(camera, quads);
    ASSERT_TRUE(quads.IsValid());
    ASSERT_EQ(quads.vertices.size(), 8u);
    EXPECT_EQ(quads.TriangleCount(), 4u);
    for (std::size_t p = 0; p < 2; ++p) {
        const ParticleBatch::Particle& particle = batch.particles[p];
        for (std::size_t k = 0; k < 4; ++k) {
            const Vertex& v = quads.vertices[p * 4 + k];
            // No offset along the view direction: the corner lies in the plane that faces the
            // camera through the particle's centre.
            EXPECT_NEAR(glm::dot(v.position - particle.position, camera.Forward()), 0.0f, 1e-5f);
            // Half the diagonal of a square: a side of 2 puts each corner 1.414 from the centre.
            EXPECT_NEAR(glm::distance(v.position, particle.position), particle.size * 0.70710678f, 1e-5f);
            EXPECT_EQ(v.colour, particle.colour);
        }
        // Corners 0 and 3 are neighbours, so the distance between them is a side and not a
        // diagonal.
        glm::vec3 edge = quads.vertices[p * 4 + 3].position - quads.vertices[p * 4].position;
        EXPECT_NEAR(glm::length(edge), particle.size, 1e-5f);
    }
}

TEST(ParticleBatchTest, RotationTurnsTheQuadAboutTheViewAxis) {
    CameraView camera = TurnedCamera();
    ParticleBatch batch;
    batch.particles = {{{0, 0, 0}, 1.0f, glm::vec4(1), 90.0f}};
    MeshData quads;
    batch.BuildQuads(camera, quads);
    glm::vec3 bottomEdge = quads.vertices[3].position - quads.vertices[0].position;  // along u
    // A quarter turn must bring the u direction onto the camera's up, which fixes the sense of the
    // rotation as well as its size.
    EXPECT_NEAR(glm::dot(glm::normalize(bottomEdge), camera.Up()), 1.0f, 1e-5f);
}

// Depth is z for this camera and is the same at all corners of a quad, so one vertex per quad
// shows the order. Unsorted, the quads keep the order given and start at 2; sorted, they run 9, 5,
// 2.
TEST(ParticleBatchTest, SortsFarToNearOnlyWhenAsked) {
    CameraView camera;  // at the origin looking down +z
    ParticleBatch batch;
    batch.particles = {
        {{0, 0, 2}, 1, glm::vec4(1), 0}, {{0, 0, 9}, 1, glm::vec4(1), 0}, {{0, 0, 5}, 1, glm::vec4(1), 0}};
    MeshData quads;
    batch.BuildQuads(camera, quads);
    EXPECT_FLOAT_EQ(quads.vertices[0].position.z, 2.0f);
    batch.sortFarToNear = true;
    batch.BuildQuads(camera, quads);
    EXPECT_FLOAT_EQ(quads.vertices[0].position.z, 9.0f);
    EXPECT_FLOAT_EQ(quads.vertices[4].position.z, 5.0f);
    EXPECT_FLOAT_EQ(quads.vertices[8].position.z, 2.0f);
    // Each quad has six indices, so this is the first one of the second quad, and it must point at
    // that quad's first vertex.
    EXPECT_EQ(quads.indices[6], 4u);
}

}  // namespace
}  // namespace engine
