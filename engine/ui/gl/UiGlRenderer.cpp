/*
 * Draws a list of textured, coloured triangles with one shader program and one vertex array.
 * Render has UiSystem fill the list for the frame and passes it to Draw, which sets the GL state,
 * uploads the geometry and issues the draw calls. Initialise has to build the program before this,
 * since Draw leaves at once while `ready` is false. The statistics returned by reference are a
 * member that the next call overwrites.
 */
#include "engine/ui/gl/UiGlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlTexture.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Maps canvas coordinates to clip space: on a canvas 1920 wide, x = 480 becomes 480 / 1920 * 2 - 1
// = -0.5.
const char* const VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;

uniform vec2 uCanvasSize;

out vec2 vUv;
out vec4 vColour;

void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uCanvasSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program serves pictures and text. With uCoverage at 1, a red value of 0.5 becomes (1, 1, 1,
// 0.5) and then takes the vertex colour.
const char* const FRAGMENT = R"(
in vec2 vUv;
in vec4 vColour;

uniform sampler2D uTexture;
// 1 while the texture is a coverage atlas (one channel, sampled as red): white with that alpha.
uniform float uCoverage;

out vec4 fragColour;

void main() {
    vec4 texel = texture(uTexture, vUv);
    fragColour = mix(texel, vec4(1.0, 1.0, 1.0, texel.r), uCoverage) * vColour;
}
)";

}  // namespace

UiGlRenderer::UiGlRenderer() = default;

// GL names can be deleted only while their context exists; once it is gone, its objects went with
// it.
UiGlRenderer::~UiGlRenderer() {
    if (!GlContext::IsAlive()) return;
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

bool UiGlRenderer::Initialise() {
    ready = program.Build("ui", VERTEX, FRAGMENT);
    if (!ready) return false;
    white = std::make_unique<GlTexture>();
    // Sampling white leaves the vertex colour unchanged, so untextured quads need no shader of
    // their own.
    white->Upload(Bitmap::Filled(1, 1, glm::u8vec4(255)), TextureFilter::NEAREST, TextureWrap::CLAMP, false);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array records this index buffer binding, so it must be bound first. Upload relies
    // on that record.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return GlContext::CheckErrors("UI renderer set-up");
}

const UiDrawStats& UiGlRenderer::Render(const Engine& engine, glm::ivec2 outputPixels) {
    // Draw is not reached when there is nothing to build, so the last frame's statistics are
    // cleared here.
    if (!UiSystem::BuildFrame(engine, list)) {
        stats = UiDrawStats{};
        return stats;
    }
    const Screen& screen = engine.GetDevice().screen;
    return Draw(list, {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())}, outputPixels);
}

const UiDrawStats& UiGlRenderer::Draw(const UiDrawList& source, glm::vec2 canvasPixels, glm::ivec2 outputPixels) {
    stats = UiDrawStats{};
    if (!ready || source.Commands().empty()) return stats;
    SetState(canvasPixels, outputPixels);
    Upload(source);
    for (const UiDrawCommand& command : source.Commands()) {
        if (command.indexCount == 0) continue;
        DeviceTexture(command.texture).Bind(0);
        SetCoverage(command.texture && command.texture->Pixels().IsCoverage());
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 means byte
        // 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(command.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += command.indexCount / 3;
    }
    stats.vertices = source.Vertices().size();
    glBindVertexArray(0);
    GlContext::CheckErrors("UI draw");
    return stats;
}

// Targets the default framebuffer, whatever was bound before. None of this state is restored
// afterwards, so later passes must set what they need; a depth clear, for example, has no effect
// while the depth mask is off.
void UiGlRenderer::SetState(glm::vec2 canvasPixels, glm::ivec2 outputPixels) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(outputPixels.x, 1), std::max(outputPixels.y, 1));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of ONE so that it adds up as coverage: 0.5 drawn over 0
    // stores 0.5, where GL_SRC_ALPHA would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    program.Set("uCanvasSize", glm::max(canvasPixels, glm::vec2(1.0f)));
    program.Set("uTexture", 0);
    program.Set("uCoverage", 0.0f);
    // Must match the uniform set just above, because SetCoverage skips the GL call when the value
    // seems unchanged.
    coverage = false;
}

void UiGlRenderer::SetCoverage(bool on) {
    if (on == coverage) return;
    coverage = on;
    program.Set("uCoverage", on ? 1.0f : 0.0f);
}

void UiGlRenderer::Upload(const UiDrawList& source) {
    // Binding the vertex array brings back its index buffer. The GL_ARRAY_BUFFER binding is not
    // part of that state, so the vertex buffer is bound separately.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.Vertices().size() * sizeof(UiVertex)),
                 source.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.Indices().size() * sizeof(std::uint32_t)),
                 source.Indices().data(), GL_STREAM_DRAW);
}

const GlTexture& UiGlRenderer::DeviceTexture(const Texture* texture) {
    if (!texture || texture->Pixels().IsEmpty()) return *white;
    return GlTexture::Resident(*texture);
}

}  // namespace engine
