#pragma once
#include <cstdint>
#include <string>

namespace engine {

// GL object names mean something only in the context that made them. Every context gets a number
// that is never reused, and every device copy remembers the number it was made under, so a copy
// from a closed (or lost and remade) context is dropped and made again instead of being drawn with
// dead names, and a copy freed while another context is current is freed later in its own.
class GlContext {
public:
    enum class Kind { BUFFER, VERTEX_ARRAY, TEXTURE, PROGRAM, FRAMEBUFFER, RENDERBUFFER };

    // A context was just made and is current; its number (never 0).
    static std::uint32_t Created();
    // The context is about to be deleted: its names are gone with it, nothing of it is freed later.
    static void Destroyed(std::uint32_t context);
    // The context was made current; frees what was released for it while it was not.
    static void MadeCurrent(std::uint32_t context);
    static std::uint32_t Current();  // 0 when none is
    static bool IsLive(std::uint32_t context);
    // Whether any context is current, so GL may be called at all.
    static bool IsAlive() { return Current() != 0; }

    // Frees a name made in `context`: at once when it is current, when next made current when it is
    // another live context, never when it is gone. Name 0 is ignored.
    static void Release(std::uint32_t context, Kind kind, unsigned name);
    // Names released for contexts that were not current and are still waiting to be freed.
    static std::size_t PendingReleases();

    // Logs any pending GL errors with where they were noticed; true when there were none.
    static bool CheckErrors(const char* where);
    static std::string Describe();  // version and renderer strings
};

}  // namespace engine
