/*
 * Reads OBJ text into a mesh in one pass. ObjReader collects positions, colours, texture
 * coordinates and normals in lists; a face line looks its corners up in what has been read so far,
 * is fanned into triangles and is added to the mesh. A bad line reports through Fail, and the
 * failure travels back to Read, which returns an empty mesh. The reader holds the state of one
 * text, so Parse makes a new one for each call.
 */
#include "engine/render/ObjParser.h"

#include <charconv>
#include <glm/geometric.hpp>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Zero-based indices into the reader's lists; -1 marks a part that the face token left out.
struct Corner {
    int position = -1;
    int uv = -1;
    int normal = -1;
};

// Splits on spaces and tabs, skipping empty pieces.
std::vector<std::string_view> Tokens(std::string_view line) {
    // The pieces are views into the line, so the text must outlive them.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ParseFloat(std::string_view s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole piece must be consumed, so "1.5x" fails. from_chars takes no leading plus sign, so
    // "+1" fails as well.
    return ec == std::errc() && end == s.data() + s.size();
}

// Resolves a 1-based (or negative, from the end) OBJ index against a count; -1 when out of range.
int ResolveIndex(std::string_view s, std::size_t count) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value == 0) return -1;
    // With a count of 8, "1" gives 0, "-1" gives 7, and both "9" and "-9" give -1.
    long long resolved = value > 0 ? value - 1 : static_cast<long long>(count) + value;
    return resolved >= 0 && resolved < static_cast<long long>(count) ? static_cast<int>(resolved) : -1;
}

class ObjReader {
public:
    explicit ObjReader(std::string_view source) : source(source) {}

    MeshData Read(std::string_view text);

private:
    bool ReadLine(const std::vector<std::string_view>& tokens);
    bool ReadVector(const std::vector<std::string_view>& tokens, std::size_t minCount, std::vector<float>& out);
    bool ReadFace(const std::vector<std::string_view>& tokens);
    std::optional<Corner> ReadCorner(std::string_view token);
    std::uint32_t AddCorner(const Corner& corner);
    void AddTriangle(const Corner& a, const Corner& b, const Corner& c);
    bool Fail(const std::string& why);

    std::string_view source;
    int lineNumber = 0;
    std::vector<glm::vec3> positions;
    // One entry per position at the same index, so the two lists must grow together.
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    // Finds the vertex already made for a position, uv and normal combination, so that faces can
    // share it.
    std::map<std::tuple<int, int, int>, std::uint32_t> shared;
    MeshData mesh;
};

// Returns false so that a caller can log and give up in one statement.
bool ObjReader::Fail(const std::string& why) {
    Log::Warning("mesh '" + std::string(source) + "' line " + std::to_string(lineNumber) + ": " + why +
                 "; the mesh is left empty");
    return false;
}

MeshData ObjReader::Read(std::string_view text) {
    std::size_t pos = 0;
    // With <=, empty text or text ending in a newline yields one more empty line, which ReadLine
    // skips. Setting pos to end + 1 then passes the size and ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        if (!ReadLine(Tokens(line))) return {};
        pos = end + 1;
    }
    if (mesh.IsEmpty()) {
        Log::Warning("mesh '" + std::string(source) + "' has no faces; the mesh is left empty");
        return {};
    }
    // The mesh is a member, so without std::move it would be copied. The move leaves the reader
    // spent: call Read once.
    return std::move(mesh);
}

bool ObjReader::ReadLine(const std::vector<std::string_view>& tokens) {
    if (tokens.empty() || tokens[0].front() == '#') return true;
    std::string_view key = tokens[0];
    std::vector<float> values;
    if (key == "v") {
        if (!ReadVector(tokens, 3, values)) return false;
        // Normals below have z negated in the same way, so both stay in the same mirrored space.
        positions.push_back({values[0], values[1], -values[2]});
        // Colour needs all six numbers; a line with four or five keeps white and its extra numbers
        // are ignored.
        colours.push_back(values.size() >= 6 ? glm::vec4(values[3], values[4], values[5], 1.0f) : glm::vec4(1.0f));
        return true;
    }
    if (key == "vt") {
        if (!ReadVector(tokens, 2, values)) return false;
        uvs.push_back({values[0], values[1]});
        return true;
    }
    if (key == "vn") {
        if (!ReadVector(tokens, 3, values)) return false;
        glm::vec3 n{values[0], values[1], -values[2]};
        float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f));
        return true;
    }
    if (key == "f") return ReadFace(tokens);
    // Groups, objects, smoothing groups, materials, lines and points carry nothing we draw.
    return true;
}

bool ObjReader::ReadVector(const std::vector<std::string_view>& tokens, std::size_t minCount, std::vector<float>& out) {
    // The extra one is the keyword in tokens[0].
    if (tokens.size() < minCount + 1)
        return Fail("'" + std::string(tokens[0]) + "' needs " + std::to_string(minCount) + " numbers");
    // Reads past minCount so that a position's optional colour gets through. It also means that
    // any trailing piece that is not a number fails the line.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        float value = 0.0f;
        if (!ParseFloat(tokens[i], value)) return Fail("bad number '" + std::string(tokens[i]) + "'");
        out.push_back(value);
    }
    return true;
}

// Accepts "p", "p/t", "p//n" and "p/t/n". An empty uv or normal stays at -1, while one that is
// given but out of range rejects the corner.
std::optional<Corner> ObjReader::ReadCorner(std::string_view token) {
    Corner corner;
    std::size_t slash1 = token.find('/');
    corner.position = ResolveIndex(token.substr(0, slash1), positions.size());
    if (corner.position < 0) return std::nullopt;
    if (slash1 == std::string_view::npos) return corner;
    std::size_t slash2 = token.find('/', slash1 + 1);
    std::string_view uv =
        token.substr(slash1 + 1, slash2 == std::string_view::npos ? std::string_view::npos : slash2 - slash1 - 1);
    if (!uv.empty() && (corner.uv = ResolveIndex(uv, uvs.size())) < 0) return std::nullopt;
    if (slash2 == std::string_view::npos) return corner;
    std::string_view normal = token.substr(slash2 + 1);
    if (!normal.empty() && (corner.normal = ResolveIndex(normal, normals.size())) < 0) return std::nullopt;
    return corner;
}

bool ObjReader::ReadFace(const std::vector<std::string_view>& tokens) {
    if (tokens.size() < 4) return Fail("a face needs at least three corners");
    std::vector<Corner> corners;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        std::optional<Corner> corner = ReadCorner(tokens[i]);
        if (!corner) return Fail("bad face corner '" + std::string(tokens[i]) + "'");
        corners.push_back(*corner);
    }
    // Corners 0, 1, 2, 3 become triangles 0, 1, 2 and 0, 2, 3.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) AddTriangle(corners[0], corners[i], corners[i + 1]);
    return true;
}

// The caller must make sure the corner has a normal, since the normal index is used here without a
// test for -1.
std::uint32_t ObjReader::AddCorner(const Corner& corner) {
    auto key = std::make_tuple(corner.position, corner.uv, corner.normal);
    auto found = shared.find(key);
    if (found != shared.end()) return found->second;
    Vertex v;
    v.position = positions[corner.position];
    v.colour = colours[corner.position];
    if (corner.uv >= 0) v.uv = uvs[corner.uv];
    v.normal = normals[corner.normal];
    auto index = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(v);
    shared.emplace(key, index);
    return index;
}

void ObjReader::AddTriangle(const Corner& a, const Corner& b, const Corner& c) {
    // Mirroring z turns counter-clockwise OBJ faces clockwise, our front-face winding, once the
    // order is reversed.
    const Corner* order[3] = {&a, &c, &b};
    // One corner without a normal is enough to send the whole triangle down the face-normal path.
    if (a.normal >= 0 && b.normal >= 0 && c.normal >= 0) {
        for (const Corner* corner : order) mesh.indices.push_back(AddCorner(*corner));
        return;
    }
    // The second and third corners are swapped to match the order written out, so the normal
    // points out of the front face.
    glm::vec3 pa = positions[a.position], pb = positions[c.position], pc = positions[b.position];
    glm::vec3 n = glm::cross(pb - pa, pc - pa);
    glm::vec3 normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
    for (const Corner* corner : order) {
        Vertex v;
        v.position = positions[corner->position];
        v.colour = colours[corner->position];
        if (corner->uv >= 0) v.uv = uvs[corner->uv];
        v.normal = normal;
        // These vertices stay out of the shared map because their normal belongs to this triangle
        // alone.
        mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
        mesh.vertices.push_back(v);
    }
}

}  // namespace

MeshData ObjParser::Parse(std::string_view text, std::string_view sourceName) {
    return ObjReader(sourceName).Read(text);
}

}  // namespace engine
