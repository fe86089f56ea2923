/*
 * Turns raw text into a normalised relative path and decides whether a file on disk lies under a
 * root. Parse works on the text alone: checks on the whole string come first, then each segment is
 * examined, and an AssetPath is built only if no refusal was recorded. IsInside asks the file
 * system to resolve symlinks, which the text checks cannot see, so a path accepted by Parse may
 * still lead elsewhere.
 */
#include "engine/data/AssetPath.h"

#include <cstdio>
#include <system_error>
#include <vector>

namespace engine {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The first reason the raw text is refused, checked before splitting; empty when none.
std::string RefusalOfText(std::string_view text) {
    if (text.empty()) return "is empty";
    if (text.find('\0') != std::string_view::npos) return "contains a NUL byte";
    if (text.find('\\') != std::string_view::npos) return "contains a backslash";
    if (text.front() == '/') return "is absolute";
    // Tested before the general ':' check so that "C:/x" gets the more specific reason.
    if (text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':') return "starts with a drive letter";
    if (text.find(':') != std::string_view::npos) return "contains ':'";
    return "";
}

std::vector<std::string_view> Segments(std::string_view text) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // With <= a trailing slash still yields its empty last segment: "a/" gives "a" and "". The
    // views point into the caller's text.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        segments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

}  // namespace

std::optional<AssetPath> AssetPath::Parse(std::string_view text, std::string* why) {
    std::string refusal = RefusalOfText(text);
    std::string normalised;
    if (refusal.empty()) {
        for (std::string_view segment : Segments(text)) {
            if (segment.empty() || segment == ".") continue;
            if (segment == "..") {
                refusal = "contains a '..' segment";
                break;
            }
            // The separator goes in only between kept segments, so "./a//b/" becomes "a/b".
            if (!normalised.empty()) normalised += '/';
            normalised += segment;
        }
        // Text such as "." or "./." passes every earlier check yet leaves nothing to name.
        if (refusal.empty() && normalised.empty()) refusal = "names no file";
    }
    if (!refusal.empty()) {
        if (why) *why = refusal;
        return std::nullopt;
    }
    return AssetPath(std::move(normalised));
}

std::string AssetPath::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // bytes without this cast.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool AssetPath::IsInside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    if (error) return false;
    auto rootIt = canonicalRoot.begin();
    auto fileIt = resolved.begin();
    // Comparing whole path elements rather than characters keeps "/data/store2" from counting as
    // inside "/data/store".
    for (; rootIt != canonicalRoot.end(); ++rootIt, ++fileIt) {
        // A trailing separator in the root shows up as an empty last element.
        if (rootIt->empty() && std::next(rootIt) == canonicalRoot.end()) break;
        if (fileIt == resolved.end() || *rootIt != *fileIt) return false;
    }
    // Something must remain after the root's elements, so the root itself is not inside.
    return fileIt != resolved.end();
}

std::filesystem::path AssetPath::FileUnder(const std::filesystem::path& root, std::string_view extension) const {
    // Appended as text, so a dot already in the name stays: "Stage.7" plus ".json" gives
    // "Stage.7.json".
    std::string name = text;
    name.append(extension);
    return root / std::filesystem::path(name);
}

}  // namespace engine
