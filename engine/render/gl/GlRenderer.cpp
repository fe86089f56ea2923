/*
 * Turns one RenderFrame into GL calls. Render clears the target, culls and sorts the frame's items
 * into an opaque and a blended queue, sets the per-frame uniforms, then draws warm-up items,
 * opaque items, the sky and blended items in that order. A shadow copy of the GL state, reset per
 * frame, lets the Set and Use helpers skip calls that would change nothing, so code between the
 * reset and the last draw must go through them. Lines and particles are rebuilt as triangles in
 * one shared scratch mesh and drawn at once. Initialise must have run in a current context first;
 * Render repeats it when the context changes.
 */
#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ViewCulling.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/ShaderSources.h"

namespace engine {

// One entry of a draw queue. The index points into the frame's mesh, line or particle list
// according to source, so an entry is good only for the frame it was queued from.
struct GlRenderer::Queued {
    enum class Source { MESH, LINE, PARTICLES };
    Source source;
    std::size_t index;
    const Material* material;
    float depth;             // along the camera's forward axis
    std::uint32_t sequence;  // submission order, the last tie-break
};

namespace {

// Picks the value for uFogMode, where 0 means no fog. The numbers must agree with the fog shader
// source and do not follow the enum's own values.
int FogModeUniform(const FogSettings& fog, bool materialFog) {
    if (!fog.enabled || !materialFog) return 0;
    switch (fog.mode) {
        case FogMode::LINEAR:
            return 1;
        case FogMode::EXPONENTIAL:
            return 2;
        case FogMode::EXPONENTIAL_SQUARED:
            return 3;
    }
    return 0;
}

// Turns the light's travel direction into a unit vector toward the light. The default (-0.35,
// -0.55, 0.75) has length about 0.994 and gives roughly (0.35, 0.55, -0.75). A direction of almost
// no length would divide by zero, so it counts as light from straight above.
glm::vec3 ToLight(const DirectionalLight& light) {
    float len = glm::length(light.direction);
    return len > 1e-6f ? -light.direction / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

// Signed distance along the view direction, not straight-line distance: with the camera at the
// origin looking along +z, the point (5, 0, 10) has depth 10. Points behind the camera come out
// negative.
float DepthOf(const CameraView& camera, const glm::vec3& p) { return glm::dot(p - camera.position, camera.Forward()); }

// A batch is sorted as one item at the average of its particles, so it goes wholly before or
// wholly after another blended draw.
glm::vec3 Centroid(const ParticleBatch& batch) {
    glm::vec3 sum{0.0f};
    for (const auto& p : batch.particles) sum += p.position;
    return batch.particles.empty() ? sum : sum / static_cast<float>(batch.particles.size());
}

// Uses the two end points only; a strip that bends far to one side is still sorted by the middle
// of the straight line between its ends.
glm::vec3 MidPoint(const LineStrip& line) {
    return line.points.empty() ? glm::vec3(0.0f) : (line.points.front() + line.points.back()) * 0.5f;
}

}  // namespace

// Room made once for a busy frame (every queue entry, the largest particle system's quads, the
// longest aiming ribbon), so that a frame busier than any before it still draws without allocating.
GlRenderer::GlRenderer() {
    opaque.reserve(RESERVED_DRAWS);
    blended.reserve(RESERVED_DRAWS);
    scratch.vertices.reserve(RESERVED_STREAM_VERTICES);
    // A quad takes four vertices and six indices, so room for 4000 vertices needs room for 6000
    // indices.
    scratch.indices.reserve(RESERVED_STREAM_VERTICES / 4 * 6);
}

GlRenderer::~GlRenderer() {
    GlContext::Release(context, GlContext::Kind::VERTEX_ARRAY, emptyVao);
#if defined(GL_SAMPLES_PASSED)
    // Query names are plain numbers that another context may be using for its own queries, so they
    // are deleted only while the context that made them is current.
    if (fillQueries[0] && GlContext::IsAlive() && context == GlContext::Current())
        glDeleteQueries(FILL_QUERIES, fillQueries);
#endif
}

// Builds what the renderer needs in the current context, and can be run again after a context
// change. The old vertex array must be released before context is overwritten, because Release
// needs the number it was made under.
bool GlRenderer::Initialise() {
    GlContext::Release(context, GlContext::Kind::VERTEX_ARRAY, emptyVao);
    emptyVao = 0;
    // Query names of an older context mean nothing in this one.
    for (int i = 0; i < FILL_QUERIES; ++i) {
        fillQueries[i] = 0;
        fillQueryIssued[i] = false;
    }
    context = GlContext::Current();
    std::string fog = ShaderSources::FOG;
    bool ok = standard.Build("standard", ShaderSources::STANDARD_VERTEX, fog + ShaderSources::STANDARD_FRAGMENT);
    // Build stands before ok in the condition so that an earlier failure does not skip this
    // program: one broken shader costs only the surfaces that use it.
    ok = sky.Build("sky", ShaderSources::SKY_VERTEX, fog + ShaderSources::SKY_FRAGMENT) && ok;
    ok = sea.Build("sea", ShaderSources::SEA_VERTEX, fog + ShaderSources::SEA_FRAGMENT) && ok;
    stream = std::make_unique<GlMesh>();
    // Stands in for the texture of materials that have none, so the standard program can sample
    // without a special case.
    white = std::make_unique<GlTexture>();
    white->Upload(Bitmap::Filled(1, 1, glm::u8vec4(255)), TextureFilter::NEAREST, TextureWrap::REPEAT, false);
    if (!emptyVao) glGenVertexArrays(1, &emptyVao);
    // Locations belong to one linked program, so they are looked up again after each build.
    standardInputs.Resolve(standard);
    skyInputs.Resolve(sky);
    seaInputs.Resolve(sea);
    // Only the standard program is essential. Without sky or sea the rest of the frame still
    // draws, although Initialise returns false.
    ready = standard.IsValid();
    if (!ok) Log::Error("renderer: some built-in shaders failed; surfaces using them are not drawn");
    GlContext::CheckErrors("renderer initialisation");
    return ok;
}

// At least one pixel a side, so a window reported as 0 x 0 still gives a valid viewport.
void GlRenderer::SetOutputSize(const glm::ivec2& pixels) { outputSize = glm::max(pixels, glm::ivec2(1)); }

void GlRenderer::SetRenderResolution(const glm::ivec2& pixels) { renderResolution = glm::max(pixels, glm::ivec2(0)); }

// Zero on either side means the output's own size. Otherwise each side is capped separately: with
// a 1920 x 1080 output, 1280 x 720 stays as it is, while 2560 x 720 becomes 1920 x 720.
glm::ivec2 GlRenderer::RenderResolution() const {
    if (renderResolution.x <= 0 || renderResolution.y <= 0) return outputSize;
    return glm::min(renderResolution, outputSize);
}

void GlRenderer::Render(const RenderFrame& frame) {
    stats = {};
    ++rendered;
    // A new context (a second window, or the old one lost and remade) has none of our programs.
    if (context != 0 && GlContext::IsAlive() && context != GlContext::Current()) Initialise();
    BindTarget(frame);
    // The target is already cleared here, so a renderer without its standard program shows the
    // clear colour rather than stale pixels.
    if (!ready) return;
    // Other code may have changed GL state since the last frame. The reset also forgets which
    // materials were applied: they are compared by address, so a material edited between frames
    // would otherwise keep its old uniforms.
    state = DeviceState{};
    Queue(frame);
    SetFrameUniforms(frame);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    WarmUp(frame);
    // Started after the warm-up so that its draws stay out of the measured samples.
    BeginFillQuery();
    for (const Queued& draw : opaque) DrawQueued(frame, draw);
    // After the opaque draws, so the depth test can reject sky pixels they cover, and before the
    // blended ones, which need the sky behind them to blend with.
    DrawSky(frame);
    for (const Queued& draw : blended) DrawQueued(frame, draw);
    EndFillQuery();
    // These direct calls bypass the shadow state, which is harmless because the next frame resets
    // it before drawing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    if (RenderResolution() != outputSize && target.IsValid()) target.BlitToScreen(outputSize);
    glViewport(0, 0, outputSize.x, outputSize.y);
    GlContext::CheckErrors("frame render");
}

// Draws offscreen only when the render resolution differs from the output. If that target cannot
// be resized, the frame goes straight to the screen at full output size.
void GlRenderer::BindTarget(const RenderFrame& frame) {
    glm::ivec2 size = RenderResolution();
    bool offscreen = size != outputSize && target.Resize(size);
    if (offscreen)
        target.Bind();
    else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        size = outputSize;
    }
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the depth mask: with writes left off, the old depth values would survive and
    // hide the new frame.
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColour.x, frame.clearColour.y, frame.clearColour.z, frame.clearColour.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Queue(const RenderFrame& frame) {
    opaque.clear();
    blended.clear();
    const CameraView& camera = frame.camera;
    const glm::mat4 viewProjection = camera.ViewProjectionMatrix();
    auto add = [&](Queued::Source source, std::size_t index, const Material* material, const glm::vec3& at) {
        if (!material) return;
        // The joint size of both queues before the push is unique and rising: after three opaque
        // and two blended entries the next one gets 5.
        auto sequence = static_cast<std::uint32_t>(opaque.size() + blended.size());
        (material->IsBlended() ? blended : opaque).push_back({source, index, material, DepthOf(camera, at), sequence});
    };
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const DrawItem& item = frame.meshes[i];
        if (!item.mesh || item.mesh->Data().IsEmpty() || !item.material) continue;
        // Waves are added in the vertex shader, so the mesh bounds are flat. Without this
        // allowance a sea lying just outside the view would be dropped while its crests still
        // show.
        const float raise = item.material->shader == ShaderKind::SEA ? item.material->Inputs().waveHeight : 0.0f;
        if (!ViewCulling::MayShow(viewProjection, item.model, item.mesh->GetBounds(), raise)) {
            ++stats.culled;
            continue;
        }
        // The sort depth is taken at the centre of the bounds in world space, since a model's
        // origin may lie far from its geometry.
        add(Queued::Source::MESH, i, item.material,
            glm::vec3(item.model * glm::vec4(item.mesh->GetBounds().Centre(), 1.0f)));
    }
    for (std::size_t i = 0; i < frame.lines.size(); ++i)
        if (frame.lines[i].line) add(Queued::Source::LINE, i, frame.lines[i].material, MidPoint(*frame.lines[i].line));
    for (std::size_t i = 0; i < frame.particles.size(); ++i)
        if (frame.particles[i].batch && !frame.particles[i].batch->particles.empty())
            add(Queued::Source::PARTICLES, i, frame.particles[i].material, Centroid(*frame.particles[i].batch));
    SortQueues();
}

void GlRenderer::SortQueues() {
    // Opaque: group by shader and material to save state changes; blended: far to near. Ties
    // fall back to submission order (std::sort, unlike stable_sort, needs no scratch memory).
    std::sort(opaque.begin(), opaque.end(), [](const Queued& a, const Queued& b) {
        if (a.material->renderOrder != b.material->renderOrder)
            return a.material->renderOrder < b.material->renderOrder;
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        // The address order means nothing in itself and may differ between runs; it serves to put
        // draws with the same material next to each other.
        if (a.material != b.material) return a.material < b.material;
        return a.sequence < b.sequence;
    });
    std::sort(blended.begin(), blended.end(), [](const Queued& a, const Queued& b) {
        if (a.material->renderOrder != b.material->renderOrder)
            return a.material->renderOrder < b.material->renderOrder;
        // Within one renderOrder, an item at depth 30 is drawn before one at depth 12, so the
        // nearer one blends over it. A differing renderOrder overrides depth.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

// Starts from defaults so that no location of an earlier build survives, even when the new program
// failed. Looking the names up here spares the draws a search by string.
void GlRenderer::Uniforms::Resolve(ShaderProgram& p) {
    *this = Uniforms{};
    if (!p.IsValid()) return;
    viewProjection = p.Location("uViewProjection");
    cameraPosition = p.Location("uCameraPosition");
    toLight = p.Location("uToLight");
    lightColour = p.Location("uLightColour");
    ambient = p.Location("uAmbient");
    fogParams = p.Location("uFogParams");
    fogColour = p.Location("uFogColour");
    fogMode = p.Location("uFogMode");
    time = p.Location("uTime");
    mainTexture = p.Location("uMainTexture");
    model = p.Location("uModel");
    normalMatrix = p.Location("uNormalMatrix");
    colour = p.Location("uColour");
    wrap = p.Location("uWrap");
    lit = p.Location("uLit");
    emission = p.Location("uEmission");
    textureTransform = p.Location("uTextureTransform");
    crestColour = p.Location("uCrestColour");
    foamColour = p.Location("uFoamColour");
    waveHeight = p.Location("uWaveHeight");
    waveLength = p.Location("uWaveLength");
    waveSpeed = p.Location("uWaveSpeed");
    waveDirection = p.Location("uWaveDirection");
    specular = p.Location("uSpecular");
    inverseViewProjection = p.Location("uInverseViewProjection");
    topColour = p.Location("uTopColour");
    horizonColour = p.Location("uHorizonColour");
    groundColour = p.Location("uGroundColour");
    sunColour = p.Location("uSunColour");
    sunCos = p.Location("uSunCos");
    sunGlow = p.Location("uSunGlow");
    horizonSharpness = p.Location("uHorizonSharpness");
    skyFog = p.Location("uSkyFog");
}

// Tells the programs apart by address; whatever is neither the sea nor the sky member is treated
// as the standard program.
const GlRenderer::Uniforms& GlRenderer::UniformsOf(const ShaderProgram& program) const {
    if (&program == &sea) return seaInputs;
    if (&program == &sky) return skyInputs;
    return standardInputs;
}

void GlRenderer::Use(const ShaderProgram& program) {
    if (state.program == &program) return;
    program.Use();
    state.program = &program;
}

// Sets what is the same for the whole frame. GL keeps uniform values per program, so the same
// values are sent to each valid program, and later draws need not repeat them.
void GlRenderer::SetFrameUniforms(const RenderFrame& frame) {
    glm::mat4 viewProjection = frame.camera.ViewProjectionMatrix();
    glm::vec3 toLight = ToLight(frame.light);
    // Intensity is folded into the colour: intensity 2 with the default light colour sends (2.0,
    // 1.92, 1.76).
    glm::vec3 lightColour = frame.light.colour * frame.light.intensity;
    glm::vec4 fogParams{frame.fog.start, frame.fog.end, frame.fog.density, 0.0f};
    for (ShaderProgram* program : {&standard, &sea, &sky}) {
        if (!program->IsValid()) continue;
        const Uniforms& u = UniformsOf(*program);
        Use(*program);
        program->Set(u.viewProjection, viewProjection);
        program->Set(u.cameraPosition, frame.camera.position);
        program->Set(u.toLight, toLight);
        program->Set(u.lightColour, lightColour);
        program->Set(u.ambient, frame.light.ambient);
        program->Set(u.fogParams, fogParams);
        // The sky relies on this value as it is, while ApplyMaterial replaces it per material in
        // the standard and sea programs.
        program->Set(u.fogColour, frame.fog.colour);
        program->Set(u.time, frame.time);
    }
    if (standard.IsValid()) {
        Use(standard);
        // Texture unit 0 is where ApplyMaterial binds the material's texture; the two numbers must
        // match.
        standard.Set(standardInputs.mainTexture, 0);
    }
}

// Lines and particle batches share scratch, so each must be drawn before the next one is built.
void GlRenderer::DrawQueued(const RenderFrame& frame, const Queued& draw) {
    switch (draw.source) {
        case Queued::Source::MESH:
            DrawMesh(frame, frame.meshes[draw.index]);
            return;
        case Queued::Source::LINE:
            frame.lines[draw.index].line->BuildRibbon(frame.camera.position, scratch);
            DrawStream(frame, *draw.material);
            return;
        case Queued::Source::PARTICLES:
            frame.particles[draw.index].batch->BuildQuads(frame.camera, scratch);
            DrawStream(frame, *draw.material);
            return;
    }
}

void GlRenderer::DrawMesh(const RenderFrame& frame, const DrawItem& item) {
    ShaderProgram* program = ProgramFor(*item.material);
    if (!program) return;
    Use(*program);
    ApplyMaterial(*program, frame, *item.material);
    const Uniforms& u = UniformsOf(*program);
    program->Set(u.model, item.model);
    // Keeps normals perpendicular to their surface under uneven scale: a model stretched by (2, 1,
    // 1) scales normals by (0.5, 1, 1).
    if (program == &standard) program->Set(u.normalMatrix, glm::inverseTranspose(glm::mat3(item.model)));
    // A mirroring scale turns the winding inside out.
    ApplyState(*item.material, !item.material->doubleSided, glm::determinant(glm::mat3(item.model)) < 0.0f);
    // This may upload the mesh in the middle of the frame, on its first use in this context or
    // after its version changed.
    GlMesh& mesh = DeviceMesh(*item.mesh);
    mesh.Draw();
    ++stats.drawCalls;
    stats.triangles += mesh.IndexCount() / 3;
}

#if defined(GL_SAMPLES_PASSED)
void GlRenderer::BeginFillQuery() {
    if (!measureFill) return;
    // The slots are used in turn. Were there three, frame 7 would use slot 1, last used by frame 4
    // if measuring was on throughout.
    const int slot = static_cast<int>(rendered % FILL_QUERIES);
    if (!fillQueries[0]) glGenQueries(FILL_QUERIES, fillQueries);
    // The slot's last query, issued FILL_QUERIES frames ago, is read before the slot is used again.
    if (fillQueryIssued[slot]) {
        GLuint available = 0;
        glGetQueryObjectuiv(fillQueries[slot], GL_QUERY_RESULT_AVAILABLE, &available);
        // Asking for a result that is not ready would stall until the GPU catches up. Such a
        // result is given up instead, and the frame's fragment count stays at its reset value.
        if (available) {
            GLuint64 samples = 0;
            glGetQueryObjectui64v(fillQueries[slot], GL_QUERY_RESULT, &samples);
            stats.fragments = static_cast<std::int64_t>(samples);
            // The count belongs to an earlier frame than the other stats, so its frame number is
            // reported with it.
            stats.fragmentsFrame = fillQueryFrame[slot];
        }
    }
    glBeginQuery(GL_SAMPLES_PASSED, fillQueries[slot]);
    fillQueryIssued[slot] = true;
    fillQueryFrame[slot] = rendered;
}

void GlRenderer::EndFillQuery() {
    if (measureFill) glEndQuery(GL_SAMPLES_PASSED);
}
#else
void GlRenderer::BeginFillQuery() {}
void GlRenderer::EndFillQuery() {}
#endif

// Each item drawn once with a model of scale 0 (nothing reaches a pixel) in its material's state:
// the texture and mesh are uploaded and the driver builds the variant for that state now.
void GlRenderer::WarmUp(const RenderFrame& frame) {
    if (frame.warmUp.empty()) return;
    const RenderStats counted = stats;  // the frame's own draws are what the stats report
    const glm::mat4 nowhere(0.0f);
    for (const WarmUpItem& item : frame.warmUp) {
        if (!item.material) continue;
        if (item.mesh) {
            DrawMesh(frame, {item.mesh.get(), item.material.get(), nowhere});
            continue;
        }
        // An item without a mesh stands for a line or particle material. Three equal vertices make
        // a triangle without area, which covers no pixel even though DrawStream uses an identity
        // model.
        scratch.vertices.assign(3, Vertex{});
        scratch.indices = {0, 1, 2};
        DrawStream(frame, *item.material);
    }
    // Emptied but not freed, so the storage reserved by the constructor stays available.
    scratch.vertices.clear();
    scratch.indices.clear();
    stats = counted;
    stats.warmedUp = static_cast<int>(frame.warmUp.size());
}

void GlRenderer::DrawStream(const RenderFrame& frame, const Material& material) {
    if (scratch.IsEmpty()) return;
    ShaderProgram* program = ProgramFor(material);
    // Lines and particles are drawn by the standard program only; one with a sea or sky material
    // is skipped.
    if (!program || program != &standard) return;
    Use(*program);
    ApplyMaterial(*program, frame, material);
    // The scratch geometry is built in world space, so there is no model transform to apply.
    program->Set(standardInputs.model, glm::mat4(1.0f));
    program->Set(standardInputs.normalMatrix, glm::mat3(1.0f));
    // Ribbons and quads are thin sheets with no inside, so both faces are drawn.
    ApplyState(material, false, false);
    stream->Upload(scratch, true);
    stream->Draw();
    ++stats.drawCalls;
    stats.triangles += scratch.TriangleCount();
}

void GlRenderer::DrawSky(const RenderFrame& frame) {
    if (!frame.sky || !sky.IsValid()) return;
    const Material::ShaderInputs& m = frame.sky->Inputs();
    const Uniforms& u = skyInputs;
    Use(sky);
    sky.Set(u.inverseViewProjection, glm::inverse(frame.camera.ViewProjectionMatrix()));
    sky.Set(u.topColour, glm::vec3(m.topColour));
    sky.Set(u.horizonColour, glm::vec3(m.horizonColour));
    sky.Set(u.groundColour, glm::vec3(m.groundColour));
    sky.Set(u.sunColour, glm::vec3(m.sunColour));
    // The size is an angle in degrees, sent as its cosine so that it can be compared with a dot
    // product of directions: 60 degrees would give 0.5, and a smaller sun a value nearer 1.
    sky.Set(u.sunCos, std::cos(glm::radians(m.sunSize)));
    sky.Set(u.sunGlow, m.sunGlow);
    // Keeps zero and negative values away from the shader.
    sky.Set(u.horizonSharpness, std::max(m.horizonSharpness, 0.01f));
    sky.Set(u.skyFog, frame.sky->fog ? 1 : 0);
    // The frame's fog mode is passed whatever the material says; its own fog flag travels
    // separately in uSkyFog.
    sky.Set(u.fogMode, FogModeUniform(frame.fog, true));
    SetBlend(0);
    SetCull(false);
    SetDepthMask(false);
    // The depth buffer was cleared to the far value, and a sky drawn exactly at that depth would
    // fail GL_LESS.
    glDepthFunc(GL_LEQUAL);
    // A core profile refuses to draw without a bound vertex array, even though this triangle reads
    // no attributes.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The depth function is not part of the shadow state, so it must be put back here or the
    // blended draws would run with the sky's setting.
    glDepthFunc(GL_LESS);
    ++stats.drawCalls;
    ++stats.triangles;
}

ShaderProgram* GlRenderer::ProgramFor(const Material& material) {
    switch (material.shader) {
        case ShaderKind::UNLIT:
        case ShaderKind::LIT:
            return standard.IsValid() ? &standard : nullptr;
        case ShaderKind::SEA:
            return sea.IsValid() ? &sea : nullptr;
        case ShaderKind::SKY:
            return nullptr;  // only as the frame's background
    }
    return nullptr;
}

// A program keeps its uniforms between draws: a run of draws with one material sets them once.
void GlRenderer::ApplyMaterial(ShaderProgram& program, const RenderFrame& frame, const Material& material) {
    // One remembered material per program: a sea draw between two standard draws leaves the
    // standard program's uniforms intact, so they need not be sent again.
    const Material*& applied = &program == &sea ? state.seaMaterial : state.standardMaterial;
    if (applied == &material) return;
    applied = &material;
    const Uniforms& u = UniformsOf(program);
    const Material::ShaderInputs& inputs = material.Inputs();
    bool additive = material.blend == BlendMode::ADDITIVE;
    program.Set(u.fogMode, FogModeUniform(frame.fog, material.fog));
    // Fog fades additive light to nothing rather than adding fog colour.
    program.Set(u.fogColour, additive ? glm::vec3(0.0f) : frame.fog.colour);
    program.Set(u.colour, material.colour);
    program.Set(u.wrap, inputs.wrap);
    if (&program == &sea) {
        float angle = glm::radians(inputs.waveDirection);
        program.Set(u.crestColour, glm::vec3(inputs.crestColour));
        program.Set(u.foamColour, glm::vec3(inputs.foamColour));
        program.Set(u.waveHeight, inputs.waveHeight);
        program.Set(u.waveLength, inputs.waveLength);
        program.Set(u.waveSpeed, inputs.waveSpeed);
        // The angle is measured from the vector's second axis: 0 degrees gives (0, 1) and 90
        // degrees gives (1, 0).
        program.Set(u.waveDirection, glm::vec2(std::sin(angle), std::cos(angle)));
        program.Set(u.specular, inputs.specular);
        return;
    }
    program.Set(u.lit, material.shader == ShaderKind::LIT ? 1 : 0);
    program.Set(u.emission, glm::vec3(material.emission));
    // Packed as scale in x and y, offset in z and w.
    program.Set(u.textureTransform, glm::vec4(material.mainTextureScale, material.mainTextureOffset));
    DeviceTexture(material).Bind(0);
}

void GlRenderer::ApplyState(const Material& material, bool cull, bool mirrored) {
    SetCull(cull);
    // Front faces wind clockwise in our left-handed world.
    SetFrontFace(mirrored);
    // 0 is no blending, 1 alpha and 2 additive, as SetBlend expects.
    SetBlend(!material.IsBlended() ? 0 : material.blend == BlendMode::ADDITIVE ? 2 : 1);
    // Blended surfaces are still tested against depth but do not write it, so they cannot hide
    // what is drawn after them.
    SetDepthMask(!material.IsBlended());
}

void GlRenderer::SetCull(bool on) {
    if (state.cull == int{on}) return;
    state.cull = on;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void GlRenderer::SetFrontFace(bool counterClockwise) {
    if (state.frontFace == int{counterClockwise}) return;
    state.frontFace = counterClockwise;
    glFrontFace(counterClockwise ? GL_CCW : GL_CW);
}

void GlRenderer::SetBlend(int mode) {
    if (state.blend == mode) return;
    if (mode == 0)
        glDisable(GL_BLEND);
    else {
        // Blending is switched on only when it was not on already; going between alpha and
        // additive changes just the function.
        if (state.blend <= 0) glEnable(GL_BLEND);
        // With source 0.8 at alpha 0.5 over 0.4, alpha blending gives 0.4 + 0.2 = 0.6 and additive
        // gives 0.4 + 0.4 = 0.8.
        glBlendFunc(GL_SRC_ALPHA, mode == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    state.blend = mode;
}

void GlRenderer::SetDepthMask(bool on) {
    if (state.depthMask == int{on}) return;
    state.depthMask = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// Finds the mesh's copy for the current context. A missing copy is created, an outdated one gets
// the new data in the same GlMesh, and recording the version afterwards stops the next draw from
// uploading again.
GlMesh& GlRenderer::DeviceMesh(const Mesh& mesh) {
    GpuSlot::Copy& slot = mesh.Gpu().For(GlContext::Current(), &GlContext::IsLive);
    if (!slot.IsCurrent(mesh.Version())) {
        if (!slot.resource) slot.resource = std::make_unique<GlMesh>();
        static_cast<GlMesh&>(*slot.resource).Upload(mesh.Data());
        slot.uploadedVersion = mesh.Version();
    }
    return static_cast<GlMesh&>(*slot.resource);
}

const GlTexture& GlRenderer::DeviceTexture(const Material& material) {
    const Texture* texture = material.mainTexture.get();
    return texture ? GlTexture::Resident(*texture) : *white;
}

}  // namespace engine
