#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

// Whole-file reads for the UI loaders; callers log the failure with their own context.
class FileBytes {
public:
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);
};

}  // namespace engine
