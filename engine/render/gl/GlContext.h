#pragma once
#include <string>

namespace engine {

// Tracks whether a GL context is current on the frame thread, so device copies that outlive the
// window (cached meshes and textures) skip their GL deletes instead of calling into nothing.
class GlContext {
public:
    static void SetAlive(bool alive);
    static bool IsAlive();
    // Logs any pending GL errors with where they were noticed; true when there were none.
    static bool CheckErrors(const char* where);
    static std::string Describe();  // version and renderer strings
};

}  // namespace engine
