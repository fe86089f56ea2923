#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A checked, normalised path of an asset inside the resource store: relative, '/'-separated, without
// the file extension (the asset kind adds it), e.g. "Prefabs/Stages/Stage7".
//
// Parse refuses text that could name a file outside the store or mean different things on different
// platforms: empty, absolute ("/etc/passwd"), a ".." segment, a backslash, a drive letter or any other
// ':', a NUL byte. "." and empty segments are dropped, so "a/./b" and "a//b" both become "a/b".
// Whether the file it names really lies inside the store (symlinks followed) needs the file system:
// see IsInside.
class AssetPath {
public:
    // The normalised path, or nothing with the reason in `why` (e.g. "contains a '..' segment").
    static std::optional<AssetPath> Parse(std::string_view text, std::string* why = nullptr);

    // Text safe to print in a log line: NUL and other control bytes are shown as \xNN.
    static std::string Printable(std::string_view text);

    // Whether `file`, resolved through every symlink, lies inside `canonicalRoot` (itself canonical).
    // A file that does not exist is judged by its existing ancestors (weakly canonical).
    static bool IsInside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& file);

    const std::string& Str() const { return text; }

    // root/<path><extension>, built lexically (no file system access).
    std::filesystem::path FileUnder(const std::filesystem::path& root, std::string_view extension) const;

    bool operator==(const AssetPath& other) const = default;

private:
    explicit AssetPath(std::string normalised) : text(std::move(normalised)) {}

    std::string text;
};

}  // namespace engine
