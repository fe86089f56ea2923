#pragma once
// The player's vessel as parametric models: a destroyer-like hull (pointed bow, raised forecastle,
// two funnels, a mast), six armour looks that grow heavier, six gun tiers from two small single
// turrets to four big triple turrets, the shell and the aiming marker. Light grey and navy with a
// white deck line. tools/salvo-make-player-meshes writes these as OBJ files and places them in the
// vessel's template; tests check the committed files against this output.
#include <string>
#include <vector>

#include "tools/meshgen/MeshKit.h"

namespace meshgen::player {

inline const Colour GREY = Hex("#D6DBE1");
inline const Colour LIGHT = Hex("#E1E4E8");
inline const Colour NAVY = Hex("#1F2D4D");
inline const Colour DECK = Hex("#8C97A3");
inline const Colour WHITE = Hex("#FFFFFF");
inline const Colour GUNMETAL = Hex("#3A4458");
inline const Colour GLASS = Hex("#17223A");
inline const Colour SHELL = Hex("#FFC23A");
inline const Colour MARKER = Hex("#FFF4E0");
inline const Colour MARKER_CENTRE = Hex("#FF7A2E");

// Stern to bow; the deck rises to the forecastle ahead of the bridge.
inline const std::vector<HullSection>& HullSections() {
    static const std::vector<HullSection> sections{
        {-6.0f, 1.0f, 0.9f, 0.65f, -0.45f}, {-4.5f, 1.25f, 0.9f, 0.85f, -0.6f}, {1.0f, 1.3f, 0.9f, 0.85f, -0.6f},
        {2.4f, 1.25f, 1.3f, 0.75f, -0.6f},  {5.0f, 0.8f, 1.4f, 0.35f, -0.5f},   {6.9f, 0.0f, 1.55f, 0.0f, -0.2f},
    };
    return sections;
}

inline float DeckAt(float z) { return DeckHeightAt(HullSections(), z); }

inline Mesh Hull() {
    HullPaint paint;
    paint.side = GREY;
    paint.bottom = NAVY;
    paint.deck = DECK;
    // The navy runs a band above the sea so the hull reads grey over navy.
    paint.waterY = 0.4f;
    paint.stripe = WHITE;
    paint.stripeDepth = 0.16f;
    Mesh m = HullLoft(HullSections(), paint);
    // Funnels, raked back, each with a navy cap.
    for (float z : {-0.7f, -2.0f}) {
        m.Append(Frustum({0.0f, 1.75f, z}, {0.62f, 0.9f}, {0.52f, 0.75f}, 1.7f, LIGHT, {0.0f, -0.15f}));
        m.Append(Frustum({0.0f, 2.75f, z - 0.15f}, {0.54f, 0.77f}, {0.54f, 0.77f}, 0.3f, NAVY));
    }
    // The mast behind the bridge, with a yard.
    m.Append(Cylinder({0.0f, 3.4f, 0.55f}, 0.08f, 0.05f, 4.0f, Axis::Y, 6, NAVY));
    m.Append(Box({0.0f, 4.3f, 0.55f}, {1.4f, 0.07f, 0.07f}, NAVY));
    return m;
}

// Armour look `tier` (0..5): the bridge grows a level every two tiers; a belt of plating, then
// side skirts and bulwarks, make the vessel read heavier at each step.
inline Mesh Armour(int tier) {
    Mesh m;
    float t = static_cast<float>(tier);
    int levels = 1 + tier / 2;
    float base = DeckAt(1.2f);
    for (int level = 0; level < levels; ++level) {
        float w = 1.5f - 0.2f * static_cast<float>(level) + 0.06f * t, h = 0.55f;
        float y = base + h * 0.5f + h * static_cast<float>(level);
        m.Append(Frustum({0.0f, y, 1.2f}, {w, 1.6f}, {w - 0.1f, 1.45f}, h, LIGHT));
    }
    float top = base + 0.55f * static_cast<float>(levels);
    m.Append(Box({0.0f, top + 0.12f, 1.35f}, {1.3f + 0.06f * t, 0.24f, 1.2f}, GREY));
    m.Append(Box({0.0f, top + 0.12f, 1.96f}, {1.1f + 0.06f * t, 0.14f, 0.04f}, GLASS));
    if (tier >= 1) {
        float thick = 0.05f + 0.03f * t, height = 0.25f + 0.05f * t;
        for (float side : {-1.0f, 1.0f})
            m.Append(Box({side * (1.3f + thick * 0.5f), 0.2f + height * 0.5f, -1.5f}, {thick, height, 5.6f}, NAVY));
    }
    if (tier >= 3) {
        for (float side : {-1.0f, 1.0f})
            m.Append(Frustum({side * 1.2f, 0.5f, 3.6f}, {0.12f + 0.03f * t, 2.2f}, {0.12f, 1.8f}, 0.5f, GREY));
    }
    if (tier >= 4) {
        for (float side : {-1.0f, 1.0f}) m.Append(Box({side * 1.22f, 1.02f, -2.2f}, {0.08f, 0.24f, 4.8f}, LIGHT));
    }
    if (tier >= 5) m.Append(Frustum({0.0f, top + 0.45f, 1.2f}, {0.9f, 0.9f}, {0.5f, 0.5f}, 0.4f, NAVY));
    return m;
}

// One gun model of a tier: its turret size, barrels and barrel length.
struct GunSpec {
    float radius;
    int barrels;
    float barrelLength;
    float barrelRadius;
};

inline GunSpec GunOfTier(int tier) {
    static const GunSpec specs[6] = {{0.38f, 1, 1.0f, 0.07f},  {0.45f, 2, 1.1f, 0.07f}, {0.5f, 3, 1.1f, 0.07f},
                                     {0.55f, 2, 1.35f, 0.09f}, {0.6f, 3, 1.4f, 0.09f},  {0.68f, 3, 1.6f, 0.1f}};
    return specs[std::clamp(tier, 0, 5)];
}

// Heights inside a gun model: the pivot is at the deck, the barrels at BARREL_Y.
inline constexpr float TURRET_HEIGHT = 0.42f;
inline constexpr float BARREL_Y = 0.24f;

inline float BarrelX(const GunSpec& g, int i) {
    float spacing = g.barrelRadius * 3.2f;
    return (static_cast<float>(i) - 0.5f * static_cast<float>(g.barrels - 1)) * spacing;
}

// The barrel tips in the gun's own space: where its muzzles go.
inline std::vector<glm::vec3> MuzzlesOf(const GunSpec& g) {
    std::vector<glm::vec3> tips;
    for (int i = 0; i < g.barrels; ++i) tips.push_back({BarrelX(g, i), BARREL_Y, g.radius * 0.6f + g.barrelLength});
    return tips;
}

// The turret faces +z; a barbette runs down below the pivot so a raised mount stands on it.
inline Mesh Gun(int tier) {
    GunSpec g = GunOfTier(tier);
    Mesh m = Cylinder({0.0f, -0.3f, 0.0f}, g.radius * 0.85f, g.radius * 0.85f, 0.6f, Axis::Y, 10, GREY);
    m.Append(Frustum({0.0f, TURRET_HEIGHT * 0.5f, 0.0f}, {g.radius * 1.9f, g.radius * 2.2f},
                     {g.radius * 1.5f, g.radius * 1.4f}, TURRET_HEIGHT, LIGHT, {0.0f, 0.12f}));
    m.Append(Box({0.0f, TURRET_HEIGHT + 0.02f, -g.radius * 0.45f}, {g.radius * 1.2f, 0.05f, g.radius * 0.6f}, NAVY));
    for (int i = 0; i < g.barrels; ++i) {
        float length = g.barrelLength + g.radius * 0.2f;
        m.Append(Cylinder({BarrelX(g, i), BARREL_Y, g.radius * 0.4f + length * 0.5f}, g.barrelRadius,
                          g.barrelRadius * 0.85f, length, Axis::Z, 6, GUNMETAL));
    }
    return m;
}

// The weapon looks the shop sells, on every tier's guns: the same barrels as the tier's plain gun (a
// look changes no volley), in a shape of its own that reads apart at a glance.
// Look 1 (brass): a round turret under a tall dome, long slim barrels ending in muzzle brakes.
// Look 2 (gunmetal): a wide, low, dark slab-sided turret with a sloped face, short heavy barrels on a
// mantlet and the light arms of a rangefinder across its back, wider than the turret.
inline constexpr int GUN_LOOK_COUNT = 2;

struct GunLookBarrels {
    float y;        // height of the barrels' axis
    float start;    // where the barrels leave the turret, in turret radii
    float length;   // barrel length, in the plain barrel's lengths
    float radius;   // barrel radius, in the plain barrel's radii
    float spacing;  // between barrel axes, in plain barrel radii
};

inline GunLookBarrels BarrelsOfLook(int look) {
    if (look == 1) return {0.28f, 0.9f, 1.45f, 0.85f, 3.8f};
    return {0.2f, 1.0f, 0.62f, 1.6f, 4.4f};
}

inline float LookBarrelX(const GunSpec& g, const GunLookBarrels& b, int i) {
    return (static_cast<float>(i) - 0.5f * static_cast<float>(g.barrels - 1)) * b.spacing * g.barrelRadius;
}

// The barrel ends of look `look` on tier `tier`'s gun, in the gun's own space: where its muzzles go.
inline std::vector<glm::vec3> LookMuzzlesOf(int look, int tier) {
    const GunSpec g = GunOfTier(tier);
    const GunLookBarrels b = BarrelsOfLook(look);
    std::vector<glm::vec3> tips;
    for (int i = 0; i < g.barrels; ++i)
        tips.push_back({LookBarrelX(g, b, i), b.y, g.radius * b.start + g.barrelLength * b.length});
    return tips;
}

inline Mesh GunLookOfTier(int look, int tier) {
    const GunSpec g = GunOfTier(tier);
    const GunLookBarrels b = BarrelsOfLook(look);
    const float r = g.radius, barrelRadius = g.barrelRadius * b.radius;
    // The same barbette as the plain gun: it stands on the same mounts.
    Mesh m = Cylinder({0.0f, -0.3f, 0.0f}, r * 0.85f, r * 0.85f, 0.6f, Axis::Y, 10, GREY);
    const std::vector<glm::vec3> tips = LookMuzzlesOf(look, tier);
    const float rootZ = r * b.start - 0.1f;
    if (look == 1) {
        m.Append(Cylinder({0.0f, 0.19f, 0.0f}, r * 1.3f, r * 1.3f, 0.38f, Axis::Y, 14, LIGHT));
        m.Append(Cylinder({0.0f, 0.38f + 0.19f, 0.0f}, r * 1.3f, r * 0.5f, 0.38f, Axis::Y, 14, LIGHT));
        m.Append(Cylinder({0.0f, 0.79f, 0.0f}, r * 0.5f, r * 0.5f, 0.06f, Axis::Y, 14, NAVY));
        const float brake = 0.1f + 0.08f * g.barrelLength;
        for (const glm::vec3& tip : tips) {
            const float length = tip.z - rootZ;
            m.Append(Cylinder({tip.x, tip.y, rootZ + length * 0.5f}, barrelRadius, barrelRadius * 0.9f, length, Axis::Z,
                              6, GUNMETAL));
            m.Append(Cylinder({tip.x, tip.y, tip.z - brake * 0.5f}, barrelRadius * 2.0f, barrelRadius * 2.0f, brake,
                              Axis::Z, 6, LIGHT));
        }
        return m;
    }
    // The slab, its top drawn back so the face slopes; a navy roof plate; the rangefinder's arms.
    m.Append(
        Frustum({0.0f, 0.15f, 0.0f}, {r * 2.9f, r * 2.7f}, {r * 2.5f, r * 1.7f}, 0.3f, GUNMETAL, {0.0f, -r * 0.4f}));
    m.Append(Box({0.0f, 0.32f, -r * 0.4f}, {r * 2.0f, 0.04f, r * 1.1f}, NAVY));
    // The rangefinder stands on a post above the roof, so it shows from astern and from the side.
    const float arms = std::min(r * 4.4f, 2.5f), armsY = 0.5f;
    m.Append(Box({0.0f, 0.41f, -r * 0.95f}, {r * 0.5f, 0.18f, r * 0.35f}, GREY));
    m.Append(Box({0.0f, armsY, -r * 0.95f}, {arms, 0.09f, 0.12f}, LIGHT));
    for (float side : {-1.0f, 1.0f})
        m.Append(Cylinder({side * arms * 0.5f, armsY, -r * 0.95f}, 0.11f, 0.11f, 0.3f, Axis::Z, 8, LIGHT));
    const float mantlet = std::max(LookBarrelX(g, b, g.barrels - 1) * 2.0f + barrelRadius * 3.0f, r * 1.2f);
    m.Append(Box({0.0f, b.y, r * 1.1f}, {mantlet, barrelRadius * 2.6f, 0.16f}, GREY));
    for (const glm::vec3& tip : tips) {
        const float length = tip.z - rootZ;
        m.Append(Cylinder({tip.x, tip.y, rootZ + length * 0.5f}, barrelRadius, barrelRadius * 0.88f, length, Axis::Z, 8,
                          GUNMETAL));
    }
    return m;
}

// Where a tier's guns stand: z along the deck and how far a raised mount stands above it. The
// first two entries are the guns that turn toward the aim.
struct Mount {
    float z;
    float raise;
};

inline std::vector<Mount> MountsOfTier(int tier) {
    static const Mount A{4.4f, 0.0f}, B{3.05f, 0.42f}, C{-3.3f, 0.0f}, D{-4.85f, 0.0f};
    static const int counts[6] = {2, 2, 2, 3, 3, 4};
    std::vector<Mount> all{A, C, B, D};
    all.resize(static_cast<std::size_t>(counts[std::clamp(tier, 0, 5)]));
    return all;
}

inline Mesh ShellModel() {
    Mesh m = Cylinder({0.0f, 0.0f, 0.0f}, 0.13f, 0.13f, 0.4f, Axis::Z, 8, SHELL);
    m.Append(Cylinder({0.0f, 0.0f, 0.35f}, 0.13f, 0.0f, 0.3f, Axis::Z, 8, SHELL));
    m.Append(Cylinder({0.0f, 0.0f, -0.22f}, 0.135f, 0.135f, 0.06f, Axis::Z, 8, NAVY));
    return m;
}

// Drawn in its own x–y plane (thin along z): lying flat on the sea its up axis points forward.
inline Mesh CrosshairModel() {
    Mesh m;
    const int segments = 20;
    const float radius = 1.3f, band = 0.16f, tau = 6.28318530718f;
    for (int i = 0; i < segments; ++i) {
        float a0 = tau * static_cast<float>(i) / segments, a1 = tau * static_cast<float>(i + 1) / segments;
        float r0 = radius - band, r1 = radius;
        std::vector<glm::vec3> top{{r0 * std::cos(a0), r0 * std::sin(a0), -0.03f},
                                   {r1 * std::cos(a0), r1 * std::sin(a0), -0.03f},
                                   {r1 * std::cos(a1), r1 * std::sin(a1), -0.03f},
                                   {r0 * std::cos(a1), r0 * std::sin(a1), -0.03f}};
        m.AddFaceOutward(top, MARKER, {top[0].x, top[0].y, 1.0f});
        for (auto& p : top) p.z = 0.03f;
        m.AddFaceOutward(top, MARKER, {top[0].x, top[0].y, -1.0f});
    }
    for (int i = 0; i < 4; ++i) {
        glm::mat4 turn = RotateZ(90.0f * static_cast<float>(i));
        m.Append(Box({0.0f, radius + 0.1f, 0.0f}, {0.14f, 0.6f, 0.06f}, MARKER).Transformed(turn));
        m.Append(Box({0.0f, 0.55f, 0.0f}, {0.1f, 0.4f, 0.06f}, MARKER_CENTRE).Transformed(turn));
    }
    m.Append(Box({0.0f, 0.0f, 0.0f}, {0.22f, 0.22f, 0.07f}, MARKER_CENTRE));
    return m;
}

}  // namespace meshgen::player
