#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleBatch.h"

namespace engine {

// The sun: one directional light for the whole scene, plus flat ambient light.
struct DirectionalLight {
    glm::vec3 direction{-0.35f, -0.55f, 0.75f};  // the way the light travels, world space
    glm::vec3 colour{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.42f, 0.47f, 0.56f};
};

enum class FogMode { LINEAR, EXPONENTIAL, EXPONENTIAL_SQUARED };

// Distance fog toward a colour; materials opt out with their fog flag.
struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::LINEAR;
    glm::vec3 colour{0.75f, 0.84f, 0.92f};
    float start = 40.0f;    // LINEAR: clear up to here
    float end = 220.0f;     // LINEAR: fully fogged from here
    float density = 0.01f;  // EXPONENTIAL kinds
};

// Pointers are borrowed: they must stay valid until GlRenderer::Render returns.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
};

// A mesh (none for lines and particles) and material made resident on the device before they are
// first drawn; held, so a warm-up asked for while a stage loads stays valid until it is drawn.
struct WarmUpItem {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
};

struct LineItem {
    const LineStrip* line = nullptr;
    const Material* material = nullptr;
};

struct ParticleItem {
    const ParticleBatch* batch = nullptr;
    const Material* material = nullptr;
};

// Everything one frame draws, gathered by the scene layer and handed to the renderer.
struct RenderFrame {
    CameraView camera;
    glm::vec4 clearColour{0.5f, 0.7f, 0.9f, 1.0f};  // shows where no sky material is set
    const Material* sky = nullptr;                  // a SKY material, or none
    DirectionalLight light;
    FogSettings fog;
    float time = 0.0f;  // seconds; drives the sea's waves
    std::vector<DrawItem> meshes;
    std::vector<LineItem> lines;
    std::vector<ParticleItem> particles;
    // Drawn once, invisibly, before everything else: uploads and program variants made now instead
    // of on the first frame that shows them (RenderWarmUp).
    std::vector<WarmUpItem> warmUp;

    // Empties the draw lists, keeping their storage for the next frame.
    void ClearDraws() {
        meshes.clear();
        lines.clear();
        particles.clear();
        warmUp.clear();
    }
};

}  // namespace engine
