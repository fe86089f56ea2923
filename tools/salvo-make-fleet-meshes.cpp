// Writes the opponents' and the scenery's models: enemy vessels, the boss and its legs, the cargo
// vessel with its three loads, the crate, the shell, and the nine kinds of sea-tile scenery. Every
// model is built from the mesh kit's parts with vertex colours, so one white lit material serves
// them all; running it again writes the same bytes.
//
//   salvo-make-fleet-meshes [ASSETS_DIR]      (default: assets)
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/meshgen/MeshKit.h"
#include "tools/meshgen/ObjWriter.h"

using namespace meshgen;

namespace {

// Foe: dark hulls with a red-brown waterline stripe; cargo: white and yellow with bright loads.
const Colour HULL = Hex("#2f343b");
const Colour STRIPE = Hex("#8c3a22");
const Colour DECK = Hex("#545960");
const Colour UPPER = Hex("#3d434b");
const Colour GUN = Hex("#23262b");
const Colour BARREL = Hex("#17191c");
const Colour RED = Hex("#c0392b");
const Colour STEEL = Hex("#8a9098");
const Colour GLASS = Hex("#9fc6d8");
const Colour WHITE = Hex("#f1f0ea");
const Colour YELLOW = Hex("#f2c230");
const Colour WOOD = Hex("#a8733e");

// The stripe shows above the sea: the waterline split is raised over the sea surface (y = 0).
constexpr float STRIPE_TOP = 0.35f;

// Lofts a hull from five stations, stern to bow, each giving z, half width and height at the deck,
// then half width and height at the keel. The sides change from boot to side colour at STRIPE_TOP,
// so the deck has to lie above 0.35 and the keel below it for both bands to appear. The origin is
// amidships at sea level and the bow points to +z, which the other vessel parts rely on for their
// positions.
Mesh Hull(float length, float beam, float deckY, float keelY, float bowShare, const Colour& side, const Colour& boot,
          const Colour& deck) {
    const float half = length * 0.5f, w = beam * 0.5f;
    // bowShare is the part of the whole length that tapers. With length 9 and share 0.25 the
    // stations are at z -4.5, -2.7, 2.25, 3.375 and 4.5, so the last 2.25 units narrow to a point.
    // The share must stay below 0.8, or the third station would fall behind the second. The deck
    // rises by 0.1 and then 0.25 towards the bow, so anything placed far forward has to allow for
    // that.
    std::vector<HullSection> s{{-half, w * 0.8f, deckY, w * 0.5f, keelY},
                               {-half * 0.6f, w, deckY, w * 0.65f, keelY},
                               {half * (1.0f - 2.0f * bowShare), w, deckY, w * 0.6f, keelY},
                               {half * (1.0f - bowShare), w * 0.7f, deckY + 0.1f, w * 0.3f, keelY},
                               {half, 0.0f, deckY + 0.25f, 0.0f, keelY + 0.2f}};
    return HullLoft(s, STRIPE_TOP, side, boot, deck);
}

// A turret at `at` (deck height) with `barrels` barrels pointing forward.
Mesh Turret(const glm::vec3& at, float size, int barrels, const Colour& body = GUN) {
    // Every measure is a multiple of size, so a turret scales as a whole from its one position.
    Mesh m = Frustum(at, {size, size * 1.2f}, {size * 0.8f, size * 0.8f}, size * 0.5f, body);
    const float spacing = size * 0.3f;
    for (int i = 0; i < barrels; ++i) {
        // Centres the row of barrels on the turret whatever their number: three barrels of a size
        // 1.4 turret stand at x -0.42, 0 and 0.42, two stand half a spacing to either side, and a
        // single one stands at 0.
        const float x = (static_cast<float>(i) - static_cast<float>(barrels - 1) * 0.5f) * spacing;
        // The cylinder is placed by its middle, so a barrel runs from 0.4 to 1.8 sizes ahead of
        // the turret's centre. Keep that reach free of superstructure when placing a turret.
        m.Append(Cylinder(at + glm::vec3(x, size * 0.3f, size * 1.1f), size * 0.09f, size * 0.07f, size * 1.4f, Axis::Z,
                          6, BARREL));
    }
    return m;
}

// Here `at` is the foot of the funnel, not its middle, so callers pass the height of the roof it
// stands on.
Mesh Funnel(const glm::vec3& at, float radius, float height) {
    Mesh m = Cylinder(at + glm::vec3(0, height * 0.5f, 0), radius, radius * 0.85f, height, Axis::Y, 8, UPPER);
    // The red band covers 81 to 99 percent of the height. The tapering pipe has shrunk to about
    // 0.88 of its radius at the band's lower edge, so a band of 0.9 stands just outside it, and
    // ending below the rim keeps the two top faces from coinciding.
    m.Append(
        Cylinder(at + glm::vec3(0, height * 0.9f, 0), radius * 0.9f, radius * 0.9f, height * 0.18f, Axis::Y, 8, RED));
    return m;
}

Mesh Gunboat() {
    Mesh m = Hull(9.0f, 2.8f, 0.8f, -0.6f, 0.25f, HULL, STRIPE, DECK);
    // The deckhouse spans y 0.8 to 1.8: its floor is the hull's deck height and its roof is the
    // foot of the funnel below. These are plain numbers, so a new deck height means moving each
    // part by hand.
    m.Append(Box({0, 1.3f, -0.6f}, {1.8f, 1.0f, 2.2f}, UPPER));
    m.Append(Box({0, 2.0f, -0.2f}, {1.4f, 0.5f, 1.2f}, GLASS));
    m.Append(Funnel({0, 1.8f, -1.6f}, 0.35f, 1.4f));
    m.Append(Turret({0, 0.8f, 2.3f}, 1.1f, 2));
    // The after turret also fires forward, as Turret takes no heading. Its muzzle ends at z -3.3 +
    // 1.44 = -1.86, just short of the deckhouse's back wall at -1.7.
    m.Append(Turret({0, 0.8f, -3.3f}, 0.8f, 1));
    return m;
}

Mesh HeavyGunboat() {
    Mesh m = Hull(14.0f, 3.6f, 1.0f, -0.8f, 0.2f, HULL, STRIPE, DECK);
    m.Append(Box({0, 1.7f, -0.4f}, {2.4f, 1.4f, 3.4f}, UPPER));
    m.Append(Box({0, 2.8f, 0.3f}, {1.8f, 0.9f, 1.6f}, UPPER));
    // The wheelhouse ends at z 1.1 and the glass at 1.15, so the window stands 0.05 proud and does
    // not share a plane with the wall.
    m.Append(Box({0, 3.0f, 1.0f}, {1.7f, 0.4f, 0.3f}, GLASS));
    m.Append(Cylinder({0, 4.3f, 0.0f}, 0.1f, 0.06f, 2.4f, Axis::Y, 5, STEEL));
    m.Append(Funnel({0, 2.4f, -2.4f}, 0.5f, 2.0f));
    m.Append(Turret({0, 1.0f, 3.8f}, 1.4f, 3));
    m.Append(Turret({0, 1.9f, 2.0f}, 1.1f, 2));
    m.Append(Turret({0, 1.0f, -4.6f}, 1.3f, 2));
    return m;
}

Mesh Submarine() {
    Mesh m = Cylinder({0, 0.2f, 0}, 0.9f, 0.9f, 8.0f, Axis::Z, 10, HULL);
    m.Append(Cylinder({0, 0.2f, 4.6f}, 0.9f, 0.0f, 1.3f, Axis::Z, 10, HULL));
    m.Append(Cylinder({0, 0.2f, -4.5f}, 0.5f, 0.9f, 1.0f, Axis::Z, 10, HULL).Transformed(RotateY(180)));
    // The slab is 1.95 wide against a body 1.8 across, so only its edges show as a stripe on
    // either side. Its top is at y 0.35, level with STRIPE_TOP on the lofted hulls, but it does
    // not follow that constant.
    m.Append(Box({0, 0.2f, 0}, {1.95f, 0.3f, 8.2f}, STRIPE));
    // A frustum is placed by its middle: this one runs from y 0.2 to 1.8, and its lower part is
    // hidden inside the body, whose top is at 1.1.
    m.Append(Frustum({0, 1.0f, 0.4f}, {1.0f, 2.2f}, {0.7f, 1.6f}, 1.6f, UPPER));
    // The periscope stands on the tower (top at y 1.8), a little sunk into it so no gap shows.
    m.Append(Cylinder({0, 2.3f, 0.7f}, 0.07f, 0.05f, 1.2f, Axis::Y, 5, STEEL));
    m.Append(Turret({0, 1.0f, 2.4f}, 0.7f, 1));
    m.Append(Box({0, 0.2f, -4.3f}, {3.0f, 0.15f, 0.6f}, UPPER));
    return m;
}

Mesh Rammer() {
    // A wedge: broad at the stern, the whole length narrowing to a steel ram.
    std::vector<HullSection> s{{-4.0f, 1.5f, 0.9f, 1.0f, -0.6f},
                               {-1.0f, 1.6f, 1.0f, 1.0f, -0.6f},
                               {2.0f, 1.0f, 1.1f, 0.5f, -0.6f},
                               {4.5f, 0.0f, 1.3f, 0.0f, -0.3f}};
    // The sections are given directly because Hull keeps its full beam up to the bow share, while
    // this shape narrows from z -1 onwards. The waterline split is the same, so the stripe matches
    // the other vessels.
    Mesh m = HullLoft(s, STRIPE_TOP, HULL, STRIPE, DECK);
    m.Append(Frustum({0, 1.0f, 4.6f}, {0.6f, 1.4f}, {0.1f, 0.3f}, 0.4f, STEEL).Transformed(RotateX(0)));
    for (float side : {-1.0f, 1.0f})
        m.Append(
            Cylinder({side * 0.9f, 0.9f, 2.8f}, 0.22f, 0.0f, 1.2f, Axis::Z, 5, STEEL).Transformed(RotateY(side * 25)));
    m.Append(Box({0, 1.5f, -2.2f}, {1.6f, 1.0f, 1.6f}, UPPER));
    m.Append(Box({0, 1.6f, -1.4f}, {1.3f, 0.35f, 0.1f}, GLASS));
    m.Append(Box({0, 1.05f, 4.0f}, {0.2f, 0.3f, 1.2f}, RED));
    return m;
}

Mesh Fortress() {
    Mesh m = Hull(30.0f, 9.0f, 1.6f, -1.2f, 0.18f, HULL, STRIPE, DECK);
    // The three storeys stack without gaps: 1.6 to 4.4, 4.4 to 6.8 and 6.8 to 9.2. Changing the
    // height of one means shifting those above it, and the mast, which is sunk 0.2 into the top
    // one.
    m.Append(Box({0, 3.0f, -1.5f}, {6.0f, 2.8f, 9.0f}, UPPER));
    m.Append(Box({0, 5.6f, 0.0f}, {4.0f, 2.4f, 4.0f}, UPPER));
    m.Append(Box({0, 6.2f, 2.05f}, {3.6f, 0.6f, 0.1f}, GLASS));
    m.Append(Box({0, 8.0f, -0.4f}, {2.2f, 2.4f, 2.2f}, UPPER));
    m.Append(Cylinder({0, 11.0f, -0.4f}, 0.2f, 0.1f, 4.0f, Axis::Y, 6, STEEL));
    m.Append(Funnel({0, 4.4f, -5.5f}, 1.2f, 4.0f));
    m.Append(Funnel({0, 4.4f, -8.5f}, 1.0f, 3.4f));
    m.Append(Turret({0, 1.6f, 9.0f}, 3.0f, 3));
    m.Append(Turret({0, 4.4f, 5.2f}, 2.4f, 3));
    m.Append(Turret({0, 1.6f, -11.5f}, 2.8f, 3).Transformed(RotateY(180)));
    // Four small turrets line the sides. At x 3.6 with a width of 1.2 each fills the strip from
    // 3.0, the superstructure's wall, to 4.2, inside the hull's half beam of 4.5.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-3.0f, 2.0f}) m.Append(Turret({side * 3.6f, 1.6f, z}, 1.2f, 2));
    m.Append(Box({0, 1.62f, 12.5f}, {2.0f, 0.05f, 1.2f}, RED));
    return m;
}

Mesh GunPlatform() {
    Mesh m = Cylinder({0, 0.2f, 0}, 3.0f, 3.2f, 1.6f, Axis::Y, 8, HULL);
    // The stripe's radius of 3.25 exceeds the body's widest 3.2, so it stays visible all round.
    // Both have eight sides, which keeps their corners in line.
    m.Append(Cylinder({0, 0.3f, 0}, 3.25f, 3.25f, 0.5f, Axis::Y, 8, STRIPE));
    m.Append(Cylinder({0, 1.1f, 0}, 2.8f, 2.8f, 0.2f, Axis::Y, 8, DECK));
    m.Append(Turret({0, 1.2f, 0.4f}, 2.0f, 2));
    m.Append(Box({0, 2.4f, -1.6f}, {1.2f, 1.4f, 1.0f}, UPPER));
    m.Append(Cylinder({0, 4.0f, -1.6f}, 0.08f, 0.05f, 2.0f, Axis::Y, 5, RED));
    return m;
}

Mesh Freighter() {
    Mesh m = Hull(13.0f, 3.4f, 1.1f, -0.8f, 0.22f, WHITE, RED, Hex("#c9c3b4"));
    m.Append(Box({0, 2.2f, -4.2f}, {3.0f, 2.2f, 2.4f}, YELLOW));
    m.Append(Box({0, 3.2f, -3.0f}, {2.6f, 0.5f, 0.1f}, GLASS));
    m.Append(Cylinder({0, 4.3f, -5.0f}, 0.45f, 0.4f, 1.6f, Axis::Y, 8, YELLOW));
    m.Append(Cylinder({0, 3.2f, 2.8f}, 0.1f, 0.08f, 4.0f, Axis::Y, 5, STEEL));
    return m;
}

// Six boxes in two columns of three, built in the freighter's own coordinates so that a load fits
// at the same origin. The boxes stand on y 1.1, the freighter's deck, and fill z -2.0 to 2.2,
// between its bridge front at -3.0 and its mast at 2.8. Move them if either changes.
Mesh LoadOfCrates(const Colour& box, const Colour& mark, bool cross) {
    Mesh m;
    for (int i = 0; i < 3; ++i)
        for (float x : {-0.7f, 0.7f}) {
            const glm::vec3 at{x, 1.65f + (i == 1 ? 0.0f : 0.0f), -1.4f + 1.5f * static_cast<float>(i)};
            m.Append(Box(at, {1.2f, 1.1f, 1.2f}, box));
            if (cross) {
                // The two bars lie on the lid: the box top is 0.55 above its middle and the bars
                // fill 0.55 to 0.57. They overlap in one plane where they cross, which does not
                // show because both have the same colour.
                m.Append(Box(at + glm::vec3(0, 0.56f, 0), {0.8f, 0.02f, 0.25f}, mark));
                m.Append(Box(at + glm::vec3(0, 0.56f, 0), {0.25f, 0.02f, 0.8f}, mark));
            } else {
                // The band is 0.02 wider than the box, so it stands 0.01 outside each wall instead
                // of sharing its plane.
                m.Append(Box(at + glm::vec3(0, 0.2f, 0), {1.22f, 0.15f, 1.22f}, mark));
            }
        }
    return m;
}

Mesh Machinery() {
    // Like the crates, the block stands on the freighter's deck, from y 1.1 up to 2.5, where the
    // pipe begins.
    Mesh m = Box({0, 1.8f, -0.5f}, {2.4f, 1.4f, 2.0f}, Hex("#8d9299"));
    m.Append(Cylinder({0, 1.9f, 1.6f}, 0.8f, 0.8f, 2.0f, Axis::Z, 8, Hex("#6f747b")));
    m.Append(Box({0.9f, 2.7f, -0.5f}, {0.3f, 0.6f, 0.3f}, YELLOW));
    m.Append(Cylinder({-0.6f, 3.0f, -0.5f}, 0.2f, 0.2f, 1.0f, Axis::Y, 6, Hex("#5b6067")));
    return m;
}

Mesh Crate() {
    // The crate's origin is at the middle of its base, unlike the shell's, which is at the middle
    // of its body.
    Mesh m = Box({0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}, WOOD);
    m.Append(Box({0, 0.45f, 0}, {0.92f, 0.18f, 0.92f}, Hex("#2f80d0")));
    m.Append(Box({0, 0.91f, 0}, {0.6f, 0.02f, 0.6f}, Hex("#8a5a2b")));
    return m;
}

Mesh Shell() {
    Mesh m = Cylinder({0, 0, 0}, 0.22f, 0.22f, 0.5f, Axis::Z, 8, Hex("#3b3f45"));
    // The nose cone begins at z 0.25, exactly where the body ends, and tapers to a point at 0.55,
    // so the shell flies towards +z.
    m.Append(Cylinder({0, 0, 0.4f}, 0.22f, 0.0f, 0.3f, Axis::Z, 8, Hex("#d9a441")));
    return m;
}

// Scenery. Each model is one piece of a tile; the tiles place several of them away from the lane.
Mesh Buoy(const Colour& body) {
    Mesh m = Cylinder({0, 0.3f, 0}, 0.9f, 0.7f, 1.0f, Axis::Y, 8, body);
    m.Append(Cylinder({0, 1.6f, 0}, 0.35f, 0.1f, 1.8f, Axis::Y, 6, body));
    m.Append(Box({0, 1.3f, 0}, {0.75f, 0.2f, 0.75f}, WHITE));
    m.Append(Cylinder({0, 2.7f, 0}, 0.18f, 0.18f, 0.3f, Axis::Y, 6, Hex("#fff3a0")));
    return m;
}

// Two overlapping blocks, `a` the main one and `b` a lower shoulder. The shoulder reaches past the
// main block on +x and +z: at size 8 the base goes from x -4 to 5.2, so `size` is not the whole
// footprint.
Mesh Rock(float size, const Colour& a, const Colour& b) {
    Mesh m =
        Frustum({0, -0.5f, 0}, {size, size * 0.8f}, {size * 0.45f, size * 0.35f}, size * 0.7f, a, {size * 0.1f, 0.0f});
    m.Append(Frustum({size * 0.35f, -0.5f, size * 0.3f}, {size * 0.6f, size * 0.5f}, {size * 0.2f, size * 0.2f},
                     size * 0.45f, b));
    return m;
}

Mesh Lighthouse() {
    Mesh m = Rock(9.0f, Hex("#7b7f86"), Hex("#6a6e74"));
    for (int band = 0; band < 4; ++band) {
        // Each band's top radius is the next one's bottom radius (1.6 to 1.4, 1.4 to 1.2 and so on
        // down to 0.8), and the bands are 2.5 high and 2.5 apart, so the tower tapers without
        // steps.
        const float r0 = 1.6f - 0.2f * static_cast<float>(band), r1 = r0 - 0.2f;
        m.Append(Cylinder({0, 5.0f + 2.5f * static_cast<float>(band), 0}, r0, r1, 2.5f, Axis::Y, 10,
                          band % 2 ? RED : WHITE));
    }
    m.Append(Cylinder({0, 15.6f, 0}, 0.9f, 0.9f, 1.2f, Axis::Y, 10, Hex("#fff0a0")));
    m.Append(Cylinder({0, 16.8f, 0}, 1.1f, 0.0f, 1.2f, Axis::Y, 10, RED));
    return m;
}

Mesh PalmIsland() {
    Mesh m = Cylinder({0, -0.2f, 0}, 7.0f, 5.0f, 1.2f, Axis::Y, 12, Hex("#e8d49a"));
    m.Append(Cylinder({1.5f, 0.5f, -1.0f}, 3.0f, 1.5f, 1.0f, Axis::Y, 8, Hex("#7cb342")));
    for (int i = 0; i < 3; ++i) {
        // Steps of 2.1 radians, about 120 degrees, spread the three palms evenly round the island.
        // Their feet are at y 0.4, the top of the sand.
        const float a = 2.1f * static_cast<float>(i);
        const glm::vec3 base{2.5f * std::cos(a), 0.4f, 2.5f * std::sin(a)};
        const float lean = 12.0f + 6.0f * static_cast<float>(i);
        Mesh palm = Cylinder({0, 2.5f, 0}, 0.3f, 0.2f, 5.0f, Axis::Y, 6, Hex("#8d6e4a"));
        for (int f = 0; f < 5; ++f)
            palm.Append(Box({0, 5.0f, 1.3f}, {0.9f, 0.12f, 2.8f}, Hex("#2e8b3e"))
                            .Transformed(RotateY(72.0f * static_cast<float>(f)) * Translate({0, 5.0f, 0}) *
                                         RotateX(18.0f) * Translate({0, -5.0f, 0})));
        // The palm is finished upright with its foot at the origin, then leaned, turned and only
        // then moved. In another order the lean would swing the foot away from its base.
        m.Append(palm.Transformed(Translate(base) * RotateY(57.0f * static_cast<float>(i)) * RotateX(-lean)));
    }
    return m;
}

Mesh Reef() {
    Mesh m;
    const Colour tones[] = {Hex("#ff7f6e"), Hex("#f2a65a"), Hex("#3fc1b0")};
    for (int i = 0; i < 7; ++i) {
        const float a = 0.9f * static_cast<float>(i);
        // The added i stretches the ring along x, so the rock centres run from about -0.6 to 8.5
        // and the origin is not the middle of the reef.
        const glm::vec3 at{4.0f * std::cos(a) + static_cast<float>(i), -0.3f, 3.0f * std::sin(a)};
        // Size and tone both follow i % 3, so rocks of one tone also share one size: 1.5, 1.8 or
        // 2.1.
        m.Append(
            Rock(1.5f + 0.3f * static_cast<float>(i % 3), tones[i % 3], Hex("#e0f2ef")).Transformed(Translate(at)));
    }
    return m;
}

Mesh Wreck() {
    Mesh hull = Hull(16.0f, 4.0f, 1.4f, -1.2f, 0.2f, Hex("#6d4c3d"), Hex("#4a3428"), Hex("#8b6b52"));
    hull.Append(Box({0, 2.6f, -2.0f}, {2.6f, 2.2f, 3.0f}, Hex("#7a5a48")));
    hull.Append(Cylinder({0, 4.6f, -4.5f}, 0.6f, 0.55f, 2.4f, Axis::Y, 8, Hex("#5b4033")));
    hull.Append(Cylinder({0, 5.0f, 3.0f}, 0.14f, 0.1f, 6.0f, Axis::Y, 5, Hex("#5b4033")));
    // Tilting comes after all parts are joined, so house, funnel, mast and waterline stripe lean
    // with the hull. The pitch is applied first, then the list, and last the sinking by 0.8
    // straight down.
    return hull.Transformed(Translate({0, -0.8f, 0}) * RotateZ(18.0f) * RotateX(-6.0f));
}

Mesh Iceberg(float size) {
    Mesh m = Frustum({0, -1.0f, 0}, {size, size * 0.8f}, {size * 0.4f, size * 0.3f}, size * 1.1f, Hex("#eef6fb"),
                     {size * 0.12f, -size * 0.05f});
    m.Append(Frustum({size * 0.3f, -1.0f, -size * 0.25f}, {size * 0.6f, size * 0.6f}, {size * 0.1f, size * 0.15f},
                     size * 0.8f, Hex("#bfe0f0")));
    m.Append(Frustum({-size * 0.35f, -1.0f, size * 0.2f}, {size * 0.5f, size * 0.4f}, {size * 0.2f, size * 0.2f},
                     size * 0.5f, Hex("#d7ecf6")));
    return m;
}

Mesh IceFloes() {
    Mesh m;
    for (int i = 0; i < 6; ++i) {
        const float a = 1.1f * static_cast<float>(i);
        const glm::vec3 at{5.0f * std::cos(a), 0.0f, 6.0f * std::sin(a) + static_cast<float>(i)};
        const float s = 2.0f + static_cast<float>(i % 3);
        // The floe is already built at its place, so it is moved to the origin, turned and moved
        // back. A plain RotateY would carry it round the tile's centre instead of turning it on
        // the spot.
        m.Append(Frustum(at + glm::vec3(0, -0.3f, 0), {s, s * 0.7f}, {s * 0.9f, s * 0.6f}, 0.6f,
                         i % 2 ? Hex("#f4f9fc") : Hex("#dcecf5"))
                     .Transformed(Translate(at) * RotateY(30.0f * static_cast<float>(i)) * Translate(-at)));
    }
    return m;
}

Mesh OilRig() {
    Mesh m;
    for (float x : {-4.0f, 4.0f})
        for (float z : {-4.0f, 4.0f}) m.Append(Cylinder({x, 2.5f, z}, 0.6f, 0.5f, 7.0f, Axis::Y, 8, Hex("#e0a030")));
    m.Append(Box({0, 6.5f, 0}, {11.0f, 1.2f, 11.0f}, Hex("#5f646b")));
    m.Append(Box({-2.0f, 8.2f, -2.0f}, {4.0f, 2.2f, 4.0f}, Hex("#f2f0ea")));
    m.Append(Frustum({2.5f, 7.1f, 2.5f}, {2.4f, 2.4f}, {0.5f, 0.5f}, 9.0f, Hex("#c0392b")));
    m.Append(Box({-4.8f, 9.0f, 4.2f}, {0.5f, 4.0f, 0.5f}, Hex("#8a9098")));
    // The flame widens upwards from 0.2 to 0.9 and starts 0.2 below the top of its post.
    m.Append(Cylinder({-4.8f, 11.4f, 4.2f}, 0.2f, 0.9f, 1.2f, Axis::Y, 6, Hex("#ff9a2e")));
    return m;
}

// One output file: `path` is relative to the asset folder and has no extension, `comment` goes
// into the file's text, and `build` is a std::function so that both plain builders and lambdas
// with fixed arguments fit.
struct Model {
    const char* path;
    const char* comment;
    std::function<Mesh()> build;
};

// The table is built on the first call and shared afterwards. A new model needs only a row here,
// with a path of its own, because main would overwrite the earlier file of a repeated path.
const std::vector<Model>& Models() {
    static const std::vector<Model> models{
        {"Meshes/Fleet/Gunboat", "Enemy gunboat: small hull, bridge, funnel, twin and single turrets.", Gunboat},
        {"Meshes/Fleet/HeavyGunboat", "Enemy heavy gunboat: long hull, three turrets, tall bridge.", HeavyGunboat},
        {"Meshes/Fleet/Submarine", "Enemy submarine: cigar hull, conning tower, deck gun.", Submarine},
        {"Meshes/Fleet/Rammer", "Enemy rammer: wedge hull, steel ram and spikes, no guns.", Rammer},
        {"Meshes/Fleet/Fortress", "Boss: a sea fortress several times the vessel's size.", Fortress},
        {"Meshes/Fleet/GunPlatform", "Boss leg: a round armoured gun platform.", GunPlatform},
        {"Meshes/Fleet/Freighter", "Cargo vessel: white hull, yellow bridge aft.", Freighter},
        {"Meshes/Fleet/LoadMedical", "Cargo load: medical crates with a red cross.",
         [] { return LoadOfCrates(WHITE, RED, true); }},
        {"Meshes/Fleet/LoadGold", "Cargo load: gold containers.",
         [] { return LoadOfCrates(YELLOW, Hex("#b8860b"), false); }},
        {"Meshes/Fleet/LoadMachinery", "Cargo load: grey machinery.", Machinery},
        {"Meshes/Fleet/Crate", "The crate a sunk vessel leaves: wood with a blue band.", Crate},
        {"Meshes/Fleet/Shell", "A hostile shell.", Shell},
        {"Meshes/Scenery/BuoyRed", "Temperate: red channel buoy.", [] { return Buoy(RED); }},
        {"Meshes/Scenery/BuoyGreen", "Temperate: green channel buoy.", [] { return Buoy(Hex("#2e9e4f")); }},
        {"Meshes/Scenery/RockIslet", "Temperate: a rocky islet.",
         [] { return Rock(8.0f, Hex("#7d8288"), Hex("#5f8f4e")); }},
        {"Meshes/Scenery/Lighthouse", "Temperate: a lighthouse on its rock.", Lighthouse},
        {"Meshes/Scenery/PalmIsland", "Tropical: a sandy island with palms.", PalmIsland},
        {"Meshes/Scenery/Reef", "Tropical: a coral reef breaking the surface.", Reef},
        {"Meshes/Scenery/Wreck", "Tropical: a listing wreck.", Wreck},
        {"Meshes/Scenery/Iceberg", "Arctic: an iceberg.", [] { return Iceberg(9.0f); }},
        {"Meshes/Scenery/IceFloes", "Arctic: a field of ice floes.", IceFloes},
        {"Meshes/Scenery/OilRig", "Arctic: an oil rig with its flare.", OilRig},
    };
    return models;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : "assets";
    int failures = 0;
    for (const Model& model : Models()) {
        const std::filesystem::path file = root / (std::string(model.path) + ".obj");
        // Existing folders are no error here. A folder that cannot be made throws and ends the
        // run, unlike a failed write below.
        std::filesystem::create_directories(file.parent_path());
        const Mesh mesh = model.build();
        // The object is named after the last part of the path, so Meshes/Fleet/Gunboat becomes
        // Gunboat.
        const std::string name = file.stem().string();
        if (!ObjWriter::WriteFile(file.string(), ObjWriter::Write(mesh, name, model.comment))) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            // A failed write is counted and the loop goes on, so one run reports each file it
            // could not write, and the exit code is 1 at the end.
            ++failures;
            continue;
        }
        std::printf("%-32s %5zu triangles\n", model.path, mesh.TriangleCount());
    }
    return failures == 0 ? 0 : 1;
}
