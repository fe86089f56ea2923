// The timing gauge in grey scale, on the game's own picture: a battle drawn offscreen with the gauge
// up, turned grey, and the perfect zone found by its shape alone (the tab that rises above the arc)
// in each palette and with the timing assist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "GameCopy.h"
#include "SalvoProcess.h"
#include "engine/data/PreferenceStore.h"
#include "game/core/UserData.h"
#include "tools/colour/ColourVision.h"

namespace {

namespace fs = std::filesystem;

struct Grey {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int At(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The columns of the perfect zone and its brightness beside the rest of the gauge's fill.
struct Found {
    int left = -1, right = -1;  // screen columns of the tab
    int arcLeft = -1, arcRight = -1;
    double tabGrey = 0, arcGrey = 0;
    glm::dvec2 centre{0.0};  // the outline's circle
    double radius = 0;
    std::string edge;  // the outline's top edge, column:row, for a failure's message
};

// The circle through `points` in the least-squares sense (x² + y² + Dx + Ey + F = 0).
bool FitCircle(const std::vector<glm::dvec2>& points, glm::dvec2& centre, double& radius) {
    if (points.size() < 10) return false;
    glm::dmat3 m(0.0);
    glm::dvec3 v(0.0);
    for (const glm::dvec2& p : points) {
        const glm::dvec3 row(p.x, p.y, 1.0);
        const double rhs = -(p.x * p.x + p.y * p.y);
        m += glm::outerProduct(row, row);
        v += row * rhs;
    }
    if (std::abs(glm::determinant(m)) < 1e-9) return false;
    const glm::dvec3 d = glm::inverse(m) * v;
    centre = {-d.x / 2.0, -d.y / 2.0};
    radius = std::sqrt(std::max(0.0, glm::dot(centre, centre) - d.z));
    return radius > 0;
}

// Rows are counted from the top of the picture. The gauge is outlined by a dark rim with its fill
// below; the perfect zone's tab rises over that outline, so in its columns fill stands where the
// rim runs elsewhere. Ticks at the zones' boundaries break the outline for a few columns, and the
// notch at the centre line is a short dip of rim inside the tab.
Found FindPerfectZone(const Grey& g) {
    constexpr int RIM = 50, FILL = 70, RAISED = 170, MAX_RIM = 8, MAX_GAP = 30, MAX_STEP = 6;
    // For each column, the first fill pixel right below a short run of rim, in the picture's middle.
    std::vector<int> top(static_cast<std::size_t>(g.width), -1);
    for (int x = 0; x < g.width; ++x)
        for (int y = g.height / 3; y < g.height * 3 / 4; ++y) {
            if (g.At(x, y) >= RIM || g.At(x, y - 1) < RIM) continue;
            int below = y;
            while (below < g.height - 1 && g.At(x, below) < RIM) ++below;
            if (below - y > MAX_RIM || g.At(x, below) < FILL) continue;
            top[static_cast<std::size_t>(x)] = below;
            break;
        }
    // The widest chain of columns whose tops follow on from each other: the arc's outline. A column
    // far from the chain's last one (a mast, a tick's inside, the tab's inner rim) is left out.
    std::vector<int> best, chain;
    auto close = [&] {
        if (chain.empty() || (!best.empty() && chain.back() - chain.front() <= best.back() - best.front())) {
            chain.clear();
            return;
        }
        best = chain;
        chain.clear();
    };
    for (int x = 0; x < g.width; ++x) {
        const int y = top[static_cast<std::size_t>(x)];
        if (y < 0) continue;
        if (!chain.empty()) {
            const int lastX = chain.back(), lastY = top[static_cast<std::size_t>(lastX)];
            if (x - lastX > MAX_GAP)
                close();
            else if (std::abs(y - lastY) > MAX_STEP + (x - lastX) / 2)
                continue;
        }
        chain.push_back(x);
    }
    close();
    Found f;
    for (int x : best) {
        f.edge += std::to_string(x) + ":" + std::to_string(top[static_cast<std::size_t>(x)]) + " ";
    }
    if (best.size() < 60) return f;
    f.arcLeft = best.front();
    f.arcRight = best.back();
    // The outline's circle, fitted to the chain outside its middle (where the tab may stand): the
    // row where the fill would start in each column if the arc ran on without a tab.
    const int quarter = (f.arcRight - f.arcLeft) / 4;
    const int middleFrom = f.arcLeft + (f.arcRight - f.arcLeft) * 3 / 10,
              middleTo = f.arcRight - (f.arcRight - f.arcLeft) * 3 / 10;
    std::vector<glm::dvec2> outer;
    for (int x : best)
        if (x < middleFrom || x > middleTo) outer.emplace_back(x, top[static_cast<std::size_t>(x)]);
    if (!FitCircle(outer, f.centre, f.radius)) return f;
    // Raised: bright fill just above that row, where the outline would be dark elsewhere.
    for (int x = f.arcLeft + quarter; x <= f.arcRight - quarter; ++x) {
        const double dx = x - f.centre.x;
        const int line =
            static_cast<int>(std::lround(f.centre.y - std::sqrt(std::max(0.0, f.radius * f.radius - dx * dx))));
        bool raised = true;
        for (int y = line - 3; y < line && raised; ++y) raised = g.At(x, y) >= RAISED;
        if (!raised) continue;
        if (f.left < 0) f.left = x;
        f.right = x;
    }
    if (f.left < 0 || f.right - f.left < 2) {
        f.left = f.right = -1;
        return f;
    }
    double tab = 0, arc = 0;
    int tabCount = 0, arcCount = 0;
    for (int x : best) {
        const int y = top[static_cast<std::size_t>(x)] + 2;  // inside the fill, below the outline
        if (x > f.left && x < f.right) tab += g.At(x, y), ++tabCount;
        if (x < f.left - 6 || x > f.right + 6) arc += g.At(x, y), ++arcCount;
    }
    f.tabGrey = tab / std::max(tabCount, 1);
    f.arcGrey = arc / std::max(arcCount, 1);
    return f;
}

class GaugeScreenshot : public e2e::GameCopyTest {
protected:
    GaugeScreenshot() : GameCopyTest("gauge-shot") {}

    // A player past the tutorial with `palette` and the timing assist as given, pressing on the sea:
    // the frame 0.2 s after the press (the knob near the gauge's end, clear of the middle), in grey.
    Grey Shoot(const std::string& name, int palette, bool assist) {
        fs::remove_all(data);
        fs::create_directories(data);
        {
            engine::PreferenceStore prefs;
            EXPECT_TRUE(prefs.Open(data.string()));
            // A whole record (one with fields missing is repaired with a notice on screen).
            const std::string record =
                R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":false,"skinUsed":0,"weaponUsed":0,)"
                R"("totalSkin":0,"totalWeapon":0,"level":1,"money":100,"upgradeIncome":1,"upgradeHP":1,)"
                R"("upgradeReload":1,"palette":)" +
                std::to_string(palette) + R"(,"timingAssist":)" + (assist ? "true" : "false") + "}";
            prefs.SetString(game::UserData::KEY, record);
            EXPECT_TRUE(prefs.Flush());
        }
        const fs::path script = dir / (name + ".input");
        // Dragged to the right, the gauge stands over open sea, clear of the mast and the shell's path.
        std::ofstream(script) << "3.5 confirm\n7 down 270 400\n7.03 move 320 405\n7.07 move 370 410\n";
        const fs::path shot = dir / (name + ".png");
        const std::string args = "--fixed-dt 0.0333333 --window 540x960 --seed 7 --frames 216 --assets " +
                                 store.string() + " --data-dir " + data.string() + " --input " + script.string() +
                                 " --screenshot " + shot.string();
        const e2e::ChildRun run = e2e::RunSalvoOffscreen(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const engine::Bitmap picture = e2e::LoadPng(shot);
        Grey g;
        g.width = picture.width;
        g.height = picture.height;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(g.width) * g.height * 4);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // The bitmap's rows count from the bottom; the search counts from the top.
                const glm::u8vec4 c = picture.At(x, g.height - 1 - y);
                for (int k = 0; k < 4; ++k) rgba[(static_cast<std::size_t>(y) * g.width + x) * 4 + k] = c[k];
            }
        g.rgba = colour::Convert(rgba, colour::View::GREY);
        return g;
    }
};

TEST_F(GaugeScreenshot, InGreyScaleThePerfectZoneIsFoundByShapeAlone) {
    struct Case {
        const char* name;
        int palette;
        bool assist;
    };
    const Case cases[] = {{"standard", game::UserData::PALETTE_STANDARD, false},
                          {"red-green-safe", game::UserData::PALETTE_RED_GREEN, false},
                          {"red-green-safe-assist", game::UserData::PALETTE_RED_GREEN, true}};
    int plainWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grey grey = Shoot(c.name, c.palette, c.assist);
        ASSERT_EQ(grey.width, 540);
        const Found zone = FindPerfectZone(grey);
        ASSERT_GE(zone.left, 0) << "no tab rises above the gauge's arc: " << zone.edge;
        const int width = zone.right - zone.left + 1;
        const int arc = zone.arcRight - zone.arcLeft + 1;
        ASSERT_GT(arc, 120) << "the whole arc is seen: " << zone.edge;
        std::cout << c.name << ": tab " << zone.left << ".." << zone.right << " on the arc " << zone.arcLeft << ".."
                  << zone.arcRight << " round " << zone.centre.x << ", grey " << zone.tabGrey << " beside "
                  << zone.arcGrey << "\n";
        // The tab stands in the gauge's middle, over the outline's centre.
        EXPECT_NEAR((zone.left + zone.right) / 2.0, zone.centre.x, 3.0) << zone.edge;
        EXPECT_GT(width, 4);
        EXPECT_LT(width, arc / 2);
        EXPECT_GT(zone.tabGrey, zone.arcGrey + 20) << "the perfect zone is the brightest";
        if (!c.assist && c.palette == game::UserData::PALETTE_STANDARD) plainWidth = width;
        if (c.assist && plainWidth > 0) {
            EXPECT_GT(width, plainWidth * 3 / 2) << "the assist's zone is about twice as wide";
        }
    }
}

}  // namespace
