#include "engine/render/gl/GlContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Pending {
    std::uint32_t context;
    GlContext::Kind kind;
    unsigned name;
};

struct Registry {
    std::uint32_t next = 1;
    std::uint32_t current = 0;
    std::vector<std::uint32_t> live;
    std::vector<Pending> pending;
};

Registry& State() {
    static Registry registry;
    return registry;
}

const char* Text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "?";
}

void Free(GlContext::Kind kind, GLuint name) {
    switch (kind) {
        case GlContext::Kind::BUFFER:
            glDeleteBuffers(1, &name);
            return;
        case GlContext::Kind::VERTEX_ARRAY:
            glDeleteVertexArrays(1, &name);
            return;
        case GlContext::Kind::TEXTURE:
            glDeleteTextures(1, &name);
            return;
        case GlContext::Kind::PROGRAM:
            glDeleteProgram(name);
            return;
        case GlContext::Kind::FRAMEBUFFER:
            glDeleteFramebuffers(1, &name);
            return;
        case GlContext::Kind::RENDERBUFFER:
            glDeleteRenderbuffers(1, &name);
            return;
    }
}

void DropPending(std::uint32_t context) {
    auto& pending = State().pending;
    std::erase_if(pending, [&](const Pending& p) { return p.context == context; });
}

}  // namespace

std::uint32_t GlContext::Created() {
    Registry& state = State();
    const std::uint32_t context = state.next++;
    state.live.push_back(context);
    state.current = context;
    return context;
}

void GlContext::Destroyed(std::uint32_t context) {
    Registry& state = State();
    std::erase(state.live, context);
    DropPending(context);
    if (state.current == context) state.current = 0;
}

void GlContext::MadeCurrent(std::uint32_t context) {
    Registry& state = State();
    state.current = IsLive(context) ? context : 0;
    if (state.current == 0) return;
    for (const Pending& p : state.pending)
        if (p.context == context) Free(p.kind, p.name);
    DropPending(context);
}

std::uint32_t GlContext::Current() { return State().current; }

bool GlContext::IsLive(std::uint32_t context) {
    const auto& live = State().live;
    return context != 0 && std::find(live.begin(), live.end(), context) != live.end();
}

void GlContext::Release(std::uint32_t context, Kind kind, unsigned name) {
    if (name == 0 || !IsLive(context)) return;
    if (context == Current())
        Free(kind, name);
    else
        State().pending.push_back({context, kind, name});
}

std::size_t GlContext::PendingReleases() { return State().pending.size(); }

bool GlContext::CheckErrors(const char* where) {
    if (!IsAlive()) return true;
#ifdef __EMSCRIPTEN__
    // WebGL answers glGetError only once the GPU process has run every command sent before it, which
    // stalls each frame for as long as drawing it takes (30 ms of a 33 ms frame of the range scene in
    // headless Chromium, 0.5 ms without). The browser reports every GL error on its console itself, so
    // past the set-up the engine asks only every 300th time.
    static unsigned calls = 0;
    if (++calls > 8 && calls % 300 != 0) return true;
#endif
    bool clean = true;
    // Bounded: a lost context can report errors forever.
    for (int i = 0; i < 16; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", error);
        Log::Error(std::string("GL error ") + code + " at " + where);
        clean = false;
    }
    return clean;
}

std::string GlContext::Describe() { return std::string("OpenGL ") + Text(GL_VERSION) + " on " + Text(GL_RENDERER); }

}  // namespace engine
