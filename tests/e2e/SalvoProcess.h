#pragma once
// Running the real salvo binary from a test, and reading back what it wrote.
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <iterator>
#include <span>
#include <string>

#include "engine/render/Bitmap.h"

namespace e2e {

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

// Standard output and errors together; `env` goes in front of the command (variables, or `env -u`).
inline ChildRun RunSalvo(const std::string& args, const std::string& env = "") {
    std::string command = env + " " SALVO_BIN " " + args + " 2>&1";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The window on SDL's offscreen driver, silent. Mesa keeps allocations until exit that a leak check
// would blame on the child, so it runs without one.
inline ChildRun RunSalvoOffscreen(const std::string& args) {
    return RunSalvo(args, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline engine::Bitmap LoadPng(const std::filesystem::path& file) {
    std::string bytes = ReadFile(file);
    auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return engine::Bitmap::Decode(span, file.string());
}

inline glm::ivec3 ColourAt(const engine::Bitmap& shot, const glm::ivec2& at) { return glm::ivec3(shot.At(at.x, at.y)); }

inline std::string Describe(const glm::ivec3& c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

}  // namespace e2e
