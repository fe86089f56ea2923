/*
 * Owns a framebuffer with a colour and a depth renderbuffer, all tied to the context that was
 * current when Resize made them. A frame calls Resize, then Bind to draw into the buffers, then
 * BlitToScreen to show the colour. Without buffers the framebuffer id is 0, GL's default
 * framebuffer, so Bind then selects the window itself.
 */
#include "engine/render/gl/RenderTarget.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/GlContext.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    GlContext::Release(context, GlContext::Kind::FRAMEBUFFER, framebuffer);
    GlContext::Release(context, GlContext::Kind::RENDERBUFFER, colour);
    GlContext::Release(context, GlContext::Kind::RENDERBUFFER, depth);
    // Zeroed ids stop a second Release from naming the same buffers and make the next Resize build
    // new ones.
    framebuffer = colour = depth = 0;
    size = glm::ivec2(0);
}

bool RenderTarget::Resize(const glm::ivec2& newSize) {
    // An equal size is not enough: in another context the stored ids do not refer to these
    // buffers.
    if (newSize == size && framebuffer && context == GlContext::Current()) return true;
    Release();
    context = GlContext::Current();
    if (newSize.x <= 0 || newSize.y <= 0) return false;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, newSize.x, newSize.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, newSize.x, newSize.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is judged, so success and failure both leave the default
    // framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("offscreen target " + std::to_string(newSize.x) + "x" + std::to_string(newSize.y) +
                   " is incomplete; drawing at full resolution instead");
        Release();
        return false;
    }
    // Set only on success, so Size stays zero after a failure and the next call tries again.
    size = newSize;
    return true;
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

void RenderTarget::BlitToScreen(const glm::ivec2& screenSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches the whole target over the given area. GL permits linear filtering for colour only,
    // so depth could not be added to this mask.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, screenSize.x, screenSize.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
