#include "engine/render/gl/GlContext.h"

#include <epoxy/gl.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool contextAlive = false;

const char* Text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

void GlContext::SetAlive(bool alive) { contextAlive = alive; }

bool GlContext::IsAlive() { return contextAlive; }

bool GlContext::CheckErrors(const char* where) {
    if (!contextAlive) return true;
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
