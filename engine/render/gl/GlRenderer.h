#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlTexture.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    std::size_t triangles = 0;
    int culled = 0;    // meshes left out as wholly outside the camera's view
    int warmedUp = 0;  // items drawn invisibly to make them resident (RenderWarmUp)
    // With MeasureFill on: the fragments an earlier frame's 3D pass shaded (that passed the depth
    // test), read back this frame so the read never waits on the device; -1 when none is ready.
    std::int64_t fragments = -1;
    std::uint64_t fragmentsFrame = 0;  // which frame (counted by Render) they belong to
};

// Draws a RenderFrame with OpenGL 3.3 core (GLES 3 compatible): opaque meshes, lines and particles
// first, then the sky behind them, then blended ones far to near. With a render resolution below
// the output size the scene is drawn offscreen and scaled up. Leaves the window's framebuffer bound
// at the output size, so overlays (the UI) can draw on top before the swap.
// Meshes wholly outside the camera's view are not drawn. Uniform locations are looked up once per
// program, material inputs once per material change, and GL state is set only when it changes.
// Needs a current context from Initialise on; sizes can be set before.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the built-in shaders; false (with the errors logged) leaves the renderer drawing
    // only the clear colour.
    bool Initialise();
    bool IsReady() const { return ready; }

    void SetOutputSize(const glm::ivec2& pixels);  // the window's drawable size
    const glm::ivec2& OutputSize() const { return outputSize; }
    // {0, 0} (the default) draws at the output size.
    void SetRenderResolution(const glm::ivec2& pixels);
    glm::ivec2 RenderResolution() const;

    void Render(const RenderFrame& frame);
    const RenderStats& Stats() const { return stats; }
    // Counts the 3D pass's fragments with a samples query (desktop GL; GLES and WebGL have none, and
    // the stats then never hold a count).
    void MeasureFill(bool on) { measureFill = on; }

private:
    struct Queued;
    // Where each input sits in a program (-1: the program does not have it).
    struct Uniforms {
        int viewProjection = -1, cameraPosition = -1, toLight = -1, lightColour = -1, ambient = -1;
        int fogParams = -1, fogColour = -1, fogMode = -1, time = -1, mainTexture = -1;
        int model = -1, normalMatrix = -1, colour = -1, wrap = -1, lit = -1, emission = -1, textureTransform = -1;
        int crestColour = -1, foamColour = -1, waveHeight = -1, waveLength = -1, waveSpeed = -1;
        int waveDirection = -1, specular = -1;
        int inverseViewProjection = -1, topColour = -1, horizonColour = -1, groundColour = -1, sunColour = -1;
        int sunCos = -1, sunGlow = -1, horizonSharpness = -1, skyFog = -1;
        void Resolve(ShaderProgram& program);
    };
    // What was last set on the device this frame (-1: not known), so unchanged state is not sent again.
    struct DeviceState {
        int cull = -1, frontFace = -1, blend = -1, depthMask = -1;
        const ShaderProgram* program = nullptr;
        const Material* standardMaterial = nullptr;  // whose inputs the programs hold
        const Material* seaMaterial = nullptr;
    };

    void Queue(const RenderFrame& frame);
    void SortQueues();
    void BindTarget(const RenderFrame& frame);
    void SetFrameUniforms(const RenderFrame& frame);
    void DrawQueued(const RenderFrame& frame, const Queued& draw);
    void DrawMesh(const RenderFrame& frame, const DrawItem& item);
    void DrawStream(const RenderFrame& frame, const Material& material);
    void WarmUp(const RenderFrame& frame);
    void BeginFillQuery();
    void EndFillQuery();
    void DrawSky(const RenderFrame& frame);
    ShaderProgram* ProgramFor(const Material& material);
    const Uniforms& UniformsOf(const ShaderProgram& program) const;
    void Use(const ShaderProgram& program);
    void SetCull(bool on);
    void SetFrontFace(bool counterClockwise);
    void SetBlend(int mode);  // 0 off, 1 alpha, 2 additive
    void SetDepthMask(bool on);
    void ApplyMaterial(ShaderProgram& program, const RenderFrame& frame, const Material& material);
    void ApplyState(const Material& material, bool cull, bool mirrored);
    GlMesh& DeviceMesh(const Mesh& mesh);
    const GlTexture& DeviceTexture(const Material& material);

    bool ready = false;
    std::uint32_t context = 0;  // the one Initialise built the programs in
    glm::ivec2 outputSize{1};
    glm::ivec2 renderResolution{0};
    ShaderProgram standard;
    ShaderProgram sky;
    ShaderProgram sea;
    Uniforms standardInputs;
    Uniforms skyInputs;
    Uniforms seaInputs;
    DeviceState state;
    std::unique_ptr<GlMesh> stream;
    std::unique_ptr<GlTexture> white;
    RenderTarget target;
    unsigned emptyVao = 0;
    MeshData scratch;
    static constexpr std::size_t RESERVED_DRAWS = 4096;
    static constexpr std::size_t RESERVED_STREAM_VERTICES = 8192;
    std::vector<Queued> opaque;
    std::vector<Queued> blended;
    RenderStats stats;
    // A ring of samples queries, so the one read back was issued frames ago and is ready.
    static constexpr int FILL_QUERIES = 4;
    unsigned fillQueries[FILL_QUERIES] = {};
    std::uint64_t fillQueryFrame[FILL_QUERIES] = {};
    bool fillQueryIssued[FILL_QUERIES] = {};
    std::uint64_t rendered = 0;
    bool measureFill = false;
};

}  // namespace engine
