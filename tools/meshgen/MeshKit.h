#pragma once
// A header-only kit for the game's low-poly models: vertex-coloured polygons built from boxes,
// cylinders, frustums (wedges), lofted hulls, placed with transforms and written as OBJ text that
// is the same, byte for byte, on every run.
//
// Everything here is in the game's world convention: left-handed, x right, y up, z forward (a
// ship's bow points to +z). ObjWriter converts to OBJ's right-handed space, which the game's
// loader mirrors back, so what is built here is what the game shows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace meshgen {

using Colour = glm::vec3;

// Colours as "#RRGGBB" so models read like the palette in the art notes.
inline Colour Hex(const char* text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    const char* p = text[0] == '#' ? text + 1 : text;
    auto channel = [&](int i) { return static_cast<float>(digit(p[2 * i]) * 16 + digit(p[2 * i + 1])) / 255.0f; };
    return Colour(channel(0), channel(1), channel(2));
}

// Polygons with their own corners (nothing shared), so every face shades flat. A face's corners
// run so that (b − a) × (c − a) points out of the solid: the engine's front-face rule.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<Colour> colours;
    std::vector<std::vector<std::uint32_t>> faces;

    std::size_t TriangleCount() const {
        std::size_t n = 0;
        for (const auto& f : faces) n += f.size() >= 3 ? f.size() - 2 : 0;
        return n;
    }

    // Adds a convex polygon as given.
    void AddFace(const std::vector<glm::vec3>& corners, const Colour& colour) {
        std::vector<std::uint32_t> face;
        for (const glm::vec3& p : corners) {
            face.push_back(static_cast<std::uint32_t>(positions.size()));
            positions.push_back(p);
            colours.push_back(colour);
        }
        faces.push_back(std::move(face));
    }

    // Adds a convex polygon turned so its front faces away from `inside` (a point inside the solid
    // it bounds): primitives need not think about winding.
    void AddFaceOutward(std::vector<glm::vec3> corners, const Colour& colour, const glm::vec3& inside) {
        if (glm::dot(Normal(corners), Centroid(corners) - inside) < 0.0f) std::reverse(corners.begin(), corners.end());
        AddFace(corners, colour);
    }

    void Append(const Mesh& other) {
        auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), other.positions.begin(), other.positions.end());
        colours.insert(colours.end(), other.colours.begin(), other.colours.end());
        for (auto face : other.faces) {
            for (auto& i : face) i += base;
            faces.push_back(std::move(face));
        }
    }

    // Moves every corner by the matrix; a mirroring matrix also reverses the faces so their fronts
    // stay outside.
    Mesh Transformed(const glm::mat4& m) const {
        Mesh out = *this;
        for (auto& p : out.positions) p = glm::vec3(m * glm::vec4(p, 1.0f));
        if (glm::determinant(glm::mat3(m)) < 0.0f)
            for (auto& f : out.faces) std::reverse(f.begin(), f.end());
        return out;
    }

    static glm::vec3 Newell(const std::vector<glm::vec3>& c) {
        glm::vec3 n(0.0f);
        for (std::size_t i = 0; i < c.size(); ++i) n += glm::cross(c[i], c[(i + 1) % c.size()]);
        return n;
    }
    // Front normal by the engine's rule (for a convex polygon, the same side as (b−a)×(c−a)).
    static glm::vec3 Normal(const std::vector<glm::vec3>& c) { return Newell(c); }
    static glm::vec3 Centroid(const std::vector<glm::vec3>& c) {
        glm::vec3 sum(0.0f);
        for (const auto& p : c) sum += p;
        return sum / static_cast<float>(c.size());
    }
};

// Transforms, composed left to right as written: Translate(...) * RotateY(...) * Scale(...).
inline glm::mat4 Translate(const glm::vec3& t) { return glm::translate(glm::mat4(1.0f), t); }
// Degrees; positive y turns +z toward +x, as the game's Euler angles do.
inline glm::mat4 RotateY(float degrees) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 1, 0));
}
// Degrees; positive x pitches +z down toward −y, as the game's Euler angles do.
inline glm::mat4 RotateX(float degrees) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(1, 0, 0));
}
inline glm::mat4 RotateZ(float degrees) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 0, 1));
}
inline glm::mat4 Scale(const glm::vec3& s) { return glm::scale(glm::mat4(1.0f), s); }
inline glm::mat4 MirrorX() { return Scale(glm::vec3(-1.0f, 1.0f, 1.0f)); }

// A frustum with an axis-aligned rectangular bottom (size bottom.x by bottom.y, in x and z) at
// y = centre.y − height/2 and a top rectangle (top.x by top.y) at y = centre.y + height/2,
// shifted by topShift in x and z. A zero top extent makes a wedge; equal sizes make a box.
inline Mesh Frustum(const glm::vec3& centre, const glm::vec2& bottom, const glm::vec2& top, float height,
                    const Colour& colour, const glm::vec2& topShift = glm::vec2(0.0f)) {
    float y0 = centre.y - height * 0.5f, y1 = centre.y + height * 0.5f;
    auto ring = [&](const glm::vec2& size, float y, const glm::vec2& shift) {
        glm::vec2 h = size * 0.5f;
        float x = centre.x + shift.x, z = centre.z + shift.y;
        return std::vector<glm::vec3>{
            {x - h.x, y, z - h.y}, {x + h.x, y, z - h.y}, {x + h.x, y, z + h.y}, {x - h.x, y, z + h.y}};
    };
    std::vector<glm::vec3> lo = ring(bottom, y0, glm::vec2(0.0f)), hi = ring(top, y1, topShift);
    glm::vec3 inside = (Mesh::Centroid(lo) + Mesh::Centroid(hi)) * 0.5f;
    Mesh m;
    m.AddFaceOutward(lo, colour, inside);
    m.AddFaceOutward(hi, colour, inside);
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        std::vector<glm::vec3> side{lo[i], lo[j], hi[j], hi[i]};
        // A collapsed edge leaves a triangle; drop the repeated corner.
        side.erase(std::unique(side.begin(), side.end(),
                               [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-6f; }),
                   side.end());
        if (side.size() >= 3 && glm::length(side.front() - side.back()) < 1e-6f) side.pop_back();
        if (side.size() >= 3) m.AddFaceOutward(side, colour, inside);
    }
    return m;
}

inline Mesh Box(const glm::vec3& centre, const glm::vec3& size, const Colour& colour) {
    return Frustum(centre, glm::vec2(size.x, size.z), glm::vec2(size.x, size.z), size.y, colour);
}

enum class Axis { X, Y, Z };

// A cylinder (or a cone: radius1 different from radius0) of `segments` sides along an axis,
// centred on `centre`, running from −length/2 (radius0) to +length/2 (radius1), with caps.
inline Mesh Cylinder(const glm::vec3& centre, float radius0, float radius1, float length, Axis axis, int segments,
                     const Colour& colour) {
    segments = std::max(3, segments);
    auto place = [&](float along, float a, float radius) {
        float u = radius * std::cos(a), v = radius * std::sin(a);
        switch (axis) {
            case Axis::X:
                return centre + glm::vec3(along, u, v);
            case Axis::Y:
                return centre + glm::vec3(u, along, v);
            default:
                return centre + glm::vec3(u, v, along);
        }
    };
    std::vector<glm::vec3> cap0, cap1;
    const float tau = 6.28318530718f;
    for (int i = 0; i < segments; ++i) {
        float a = tau * static_cast<float>(i) / static_cast<float>(segments);
        cap0.push_back(place(-length * 0.5f, a, radius0));
        cap1.push_back(place(length * 0.5f, a, radius1));
    }
    Mesh m;
    if (radius0 > 0.0f) m.AddFaceOutward(cap0, colour, centre);
    if (radius1 > 0.0f) m.AddFaceOutward(cap1, colour, centre);
    for (int i = 0; i < segments; ++i) {
        int j = (i + 1) % segments;
        std::vector<glm::vec3> side{cap0[i], cap0[j]};
        if (radius1 > 0.0f)
            side.insert(side.end(), {cap1[j], cap1[i]});
        else
            side.push_back(cap1[i]);
        if (radius0 <= 0.0f) side.erase(side.begin());
        m.AddFaceOutward(side, colour, centre);
    }
    return m;
}

// One cross-section of a lofted hull at depth z: a deck edge at ±deckHalfWidth, deckY and a
// bottom edge at ±keelHalfWidth, keelY. Zero widths close the hull to a stem line (a bow).
struct HullSection {
    float z;
    float deckHalfWidth;
    float deckY;
    float keelHalfWidth;
    float keelY;
};

// How a lofted hull is painted: `bottom` below waterY, `side` above it, a `stripe` of
// stripeDepth along the top of the sides (none when 0), and the deck.
struct HullPaint {
    Colour side;
    Colour bottom;
    Colour deck;
    float waterY = 0.0f;
    Colour stripe{1.0f};
    float stripeDepth = 0.0f;
};

namespace detail {
inline void DropRepeats(std::vector<glm::vec3>& q) {
    q.erase(std::unique(q.begin(), q.end(),
                        [](const glm::vec3& p, const glm::vec3& r) { return glm::length(p - r) < 1e-6f; }),
            q.end());
    if (q.size() >= 3 && glm::length(q.front() - q.back()) < 1e-6f) q.pop_back();
}

inline glm::vec3 HullPoint(const HullSection& s, float sign, float y) {
    float span = s.deckY - s.keelY;
    float f = span > 1e-6f ? (y - s.keelY) / span : 1.0f;
    float w = s.keelHalfWidth + (s.deckHalfWidth - s.keelHalfWidth) * f;
    return glm::vec3(sign * w, y, s.z);
}

// The heights where a section's side changes colour, keel to deck, and the colour of each band.
inline std::vector<float> HullCuts(const HullSection& s, const HullPaint& paint) {
    float water = std::clamp(paint.waterY, s.keelY, s.deckY);
    float stripe = std::clamp(s.deckY - paint.stripeDepth, water, s.deckY);
    return {s.keelY, water, stripe, s.deckY};
}
}  // namespace detail

// A closed hull lofted through sections ordered from stern to bow, each side band split where
// the paint changes so colours stay flat, with a deck, a keel face and stern and bow caps.
inline Mesh HullLoft(const std::vector<HullSection>& sections, const HullPaint& paint) {
    Mesh m;
    if (sections.size() < 2) return m;
    const Colour bands[3] = {paint.bottom, paint.side, paint.stripe};
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const HullSection &a = sections[i], &b = sections[i + 1];
        glm::vec3 inside(0.0f, (a.deckY + a.keelY + b.deckY + b.keelY) * 0.25f, (a.z + b.z) * 0.5f);
        std::vector<float> ca = detail::HullCuts(a, paint), cb = detail::HullCuts(b, paint);
        for (float sign : {-1.0f, 1.0f}) {
            for (int band = 0; band < 3; ++band) {
                std::vector<glm::vec3> q{detail::HullPoint(a, sign, ca[band]), detail::HullPoint(b, sign, cb[band]),
                                         detail::HullPoint(b, sign, cb[band + 1]),
                                         detail::HullPoint(a, sign, ca[band + 1])};
                detail::DropRepeats(q);
                if (q.size() >= 3) m.AddFaceOutward(q, bands[band], inside);
            }
        }
        for (bool top : {true, false}) {
            float ya = top ? a.deckY : a.keelY, yb = top ? b.deckY : b.keelY;
            std::vector<glm::vec3> q{detail::HullPoint(a, -1, ya), detail::HullPoint(b, -1, yb),
                                     detail::HullPoint(b, 1, yb), detail::HullPoint(a, 1, ya)};
            detail::DropRepeats(q);
            if (q.size() >= 3) m.AddFaceOutward(q, top ? paint.deck : paint.bottom, inside);
        }
    }
    glm::vec3 middle(0.0f, 0.0f, (sections.front().z + sections.back().z) * 0.5f);
    for (const HullSection* end : {&sections.front(), &sections.back()}) {
        if (end->deckHalfWidth <= 0.0f && end->keelHalfWidth <= 0.0f) continue;
        std::vector<float> cuts = detail::HullCuts(*end, paint);
        glm::vec3 inside(0.0f, (end->deckY + end->keelY) * 0.5f, middle.z);
        for (int band = 0; band < 3; ++band) {
            std::vector<glm::vec3> q{detail::HullPoint(*end, -1, cuts[band]), detail::HullPoint(*end, 1, cuts[band]),
                                     detail::HullPoint(*end, 1, cuts[band + 1]),
                                     detail::HullPoint(*end, -1, cuts[band + 1])};
            detail::DropRepeats(q);
            if (q.size() >= 3) m.AddFaceOutward(q, bands[band], inside);
        }
    }
    return m;
}

// The two-colour form: sides `side` above waterY and `bottom` below, deck `deck`.
inline Mesh HullLoft(const std::vector<HullSection>& sections, float waterY, const Colour& side, const Colour& bottom,
                     const Colour& deck) {
    HullPaint paint;
    paint.side = side;
    paint.bottom = bottom;
    paint.deck = deck;
    paint.waterY = waterY;
    return HullLoft(sections, paint);
}

// The deck height of a lofted hull at depth z, between the sections around it.
inline float DeckHeightAt(const std::vector<HullSection>& sections, float z) {
    if (sections.empty()) return 0.0f;
    if (z <= sections.front().z) return sections.front().deckY;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const HullSection &a = sections[i], &b = sections[i + 1];
        if (z <= b.z) return a.deckY + (b.deckY - a.deckY) * (z - a.z) / std::max(1e-6f, b.z - a.z);
    }
    return sections.back().deckY;
}

}  // namespace meshgen
