#pragma once
// The shop's display: the vessel's gun looks as models of their own, so each reads apart from the
// plain guns by its shape, and the stand the vessel is shown on: a round pier deck on pilings.
// tools/salvo-make-player-meshes writes them; the shop's template places them.
#include <cmath>
#include <map>
#include <string>

#include "tools/meshgen/ObjWriter.h"
#include "tools/meshgen/PlayerModels.h"

namespace meshgen::shop {

inline const Colour PLANK = Hex("#C0946A");
inline const Colour PLANK_DARK = Hex("#A87C52");
inline const Colour TIMBER = Hex("#8A6644");
inline const Colour PILING = Hex("#7A5A3C");
inline const Colour BOLLARD = Hex("#2B3440");

// The stand in the turntable's own space. The shop's camera sees it almost edge-on, so what reads is
// its rim and what stands on it and below it: a round pier deck just under the hull's keel, a navy
// trim like the vessel's own, bollards on the rim and pilings down to the sea under the turntable.
inline constexpr float DECK_TOP = 0.0f;
inline constexpr float DECK_RADIUS = 3.7f;
inline constexpr float DECK_DEPTH = 0.3f;
inline constexpr float PILING_DEPTH = 6.0f;
inline constexpr int SEGMENTS = 24;

inline glm::vec3 OnCircle(float radius, int i, float y) {
    const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(SEGMENTS);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A flat ring between two radii at height y, facing up or down; every other segment in `alternate`.
inline void Ring(Mesh& m, float inner, float outer, float y, const Colour& colour, const Colour& alternate, bool up) {
    for (int i = 0; i < SEGMENTS; ++i) {
        std::vector<glm::vec3> face{OnCircle(inner, i, y), OnCircle(outer, i, y), OnCircle(outer, i + 1, y),
                                    OnCircle(inner, i + 1, y)};
        if (inner <= 0.0f) face.erase(face.begin());
        const glm::vec3 mid = Mesh::Centroid(face);
        m.AddFaceOutward(face, i % 2 == 0 ? colour : alternate, mid + glm::vec3(0.0f, up ? -1.0f : 1.0f, 0.0f));
    }
}

// An upright band of the circle from y0 to y1, facing out.
inline void Wall(Mesh& m, float radius, float y0, float y1, const Colour& colour) {
    for (int i = 0; i < SEGMENTS; ++i) {
        std::vector<glm::vec3> face{OnCircle(radius, i, y0), OnCircle(radius, i + 1, y0), OnCircle(radius, i + 1, y1),
                                    OnCircle(radius, i, y1)};
        const glm::vec3 mid = Mesh::Centroid(face);
        m.AddFaceOutward(face, colour, mid - glm::normalize(glm::vec3(mid.x, 0.0f, mid.z)));
    }
}

inline Mesh Dock() {
    Mesh m;
    // Planks of two tones in rings, the deck's edge in timber under a navy trim.
    const float bottom = DECK_TOP - DECK_DEPTH;
    Ring(m, 0.0f, DECK_RADIUS * 0.5f, DECK_TOP, PLANK, PLANK_DARK, true);
    Ring(m, DECK_RADIUS * 0.5f, DECK_RADIUS, DECK_TOP, PLANK_DARK, PLANK, true);
    Wall(m, DECK_RADIUS, DECK_TOP - 0.09f, DECK_TOP, player::NAVY);
    Wall(m, DECK_RADIUS, bottom, DECK_TOP - 0.09f, TIMBER);
    Ring(m, 0.0f, DECK_RADIUS, bottom, TIMBER, TIMBER, false);
    // Pilings down into the sea, and between them bollards on the rim.
    for (int k = 0; k < 6; ++k) {
        const glm::vec3 at = OnCircle(DECK_RADIUS - 0.45f, k * SEGMENTS / 6, 0.0f);
        m.Append(Cylinder({at.x, bottom - PILING_DEPTH * 0.5f, at.z}, 0.13f, 0.13f, PILING_DEPTH, Axis::Y, 6, PILING));
        const glm::vec3 post = OnCircle(DECK_RADIUS - 0.22f, k * SEGMENTS / 6 + SEGMENTS / 12, 0.0f);
        m.Append(Cylinder({post.x, DECK_TOP + 0.11f, post.z}, 0.1f, 0.08f, 0.22f, Axis::Y, 8, BOLLARD));
        m.Append(Cylinder({post.x, DECK_TOP + 0.25f, post.z}, 0.14f, 0.14f, 0.06f, Axis::Y, 8, BOLLARD));
    }
    return m;
}

// Gun look 1 and 2 in the vessel's own units (scaled like the other parts), facing +z like the plain
// gun, on the same pivot. Look 1: a round turret under a dome, two long barrels with muzzle brakes.
// Look 2: a wide, flat, slab-sided turret with a sloped face, three short heavy barrels and the arms of a
// rangefinder across its back. The materials give their colour; the plain gun has one thin barrel.
inline Mesh GunLook(int look) {
    using namespace player;
    Mesh m = Cylinder({0.0f, -0.3f, 0.0f}, 0.34f, 0.34f, 0.6f, Axis::Y, 10, GREY);
    if (look == 1) {
        m.Append(Cylinder({0.0f, 0.2f, 0.0f}, 0.5f, 0.5f, 0.4f, Axis::Y, 12, LIGHT));
        m.Append(Cylinder({0.0f, 0.55f, 0.0f}, 0.5f, 0.22f, 0.3f, Axis::Y, 12, LIGHT));
        m.Append(Cylinder({0.0f, 0.72f, 0.0f}, 0.22f, 0.22f, 0.05f, Axis::Y, 12, NAVY));
        for (float x : {-0.17f, 0.17f}) {
            m.Append(Cylinder({x, 0.26f, 0.4f + 0.95f}, 0.07f, 0.06f, 1.9f, Axis::Z, 6, GUNMETAL));
            m.Append(Cylinder({x, 0.26f, 0.4f + 1.9f}, 0.12f, 0.12f, 0.2f, Axis::Z, 6, LIGHT));
        }
        return m;
    }
    // Dark as the battle's look 2 turrets (PlayerModels.h), under light rangefinder arms.
    m.Append(Frustum({0.0f, 0.22f, -0.05f}, {1.3f, 1.1f}, {1.1f, 0.7f}, 0.44f, GUNMETAL, {0.0f, -0.12f}));
    m.Append(Box({0.0f, 0.46f, -0.2f}, {1.0f, 0.05f, 0.5f}, NAVY));
    m.Append(Box({0.0f, 0.4f, -0.45f}, {1.9f, 0.1f, 0.12f}, LIGHT));
    for (float side : {-1.0f, 1.0f})
        m.Append(Cylinder({side * 0.95f, 0.4f, -0.45f}, 0.1f, 0.1f, 0.24f, Axis::Z, 8, LIGHT));
    for (float x : {-0.3f, 0.0f, 0.3f})
        m.Append(Cylinder({x, 0.22f, 0.5f + 0.45f}, 0.11f, 0.1f, 0.9f, Axis::Z, 6, GUNMETAL));
    return m;
}

inline std::map<std::string, Mesh> Models() {
    std::map<std::string, Mesh> models;
    models["Dock"] = Dock();
    return models;
}

inline std::string ObjText(const std::string& name, const Mesh& mesh) {
    return ObjWriter::Write(
        mesh, name,
        "Shop display part '" + name + "', generated by tools/salvo-make-player-meshes; vertex colours r g b.");
}

}  // namespace meshgen::shop
