// The timing gauge reads without colour: in the grey-scale pixels of each shipped gauge (both
// palettes, with and without the timing assist) the perfect zone is found by its shape alone, the
// tab that rises above the arc, and it spans the rule's zone; it is also the brightest zone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/PngDecoder.h"
#include "game/battle/DamageRules.h"
#include "tools/colour/ColourVision.h"

namespace {

namespace fs = std::filesystem;

constexpr float CENTRE_X = 156.0f, CENTRE_Y = 184.0f;  // the arc's centre, below the sprite
constexpr float ARC_OUTER = 177.0f;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;  // RGBA, grey
};

Picture GreyAtlas() {
    std::ifstream file(fs::path(SALVO_SOURCE_ASSETS) / "UI/Atlas.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Picture p;
    std::vector<std::uint8_t> rgba;
    std::string problem;
    EXPECT_TRUE(engine::PngDecoder::Decode(bytes, p.width, p.height, rgba, problem)) << problem;
    p.grey = colour::Convert(rgba, colour::View::GREY);
    return p;
}

struct Zone {
    float from = 999.0f, to = -999.0f;  // degrees, left negative
    double brightness = 0;
    int pixels = 0;
};

TEST(GaugeLook, ThePerfectZoneIsFoundByShapeInGreyScale) {
    const Picture atlas = GreyAtlas();
    ASSERT_GT(atlas.width, 0);
    std::ifstream sidecar(fs::path(SALVO_SOURCE_ASSETS) / "UI/Atlas.json");
    const nlohmann::json sprites = nlohmann::json::parse(sidecar)["sprites"];
    struct Case {
        const char* sprite;
        float bound;
    };
    const Case cases[] = {{"gauge", game::DamageRules::PERFECT_BOUND},
                          {"gauge_safe", game::DamageRules::PERFECT_BOUND},
                          {"gauge_wide", game::DamageRules::ASSISTED_PERFECT_BOUND},
                          {"gauge_safe_wide", game::DamageRules::ASSISTED_PERFECT_BOUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        std::vector<int> rect;
        for (const auto& s : sprites)
            if (s["name"] == c.sprite) rect = s["rect"].get<std::vector<int>>();
        ASSERT_EQ(rect.size(), 4u) << "the atlas has it";
        Zone tab, rest;
        for (int y = 0; y < rect[3]; ++y)
            for (int x = 0; x < rect[2]; ++x) {
                const std::size_t at = (static_cast<std::size_t>(rect[1] + y) * atlas.width + rect[0] + x) * 4;
                const std::uint8_t grey = atlas.grey[at], alpha = atlas.grey[at + 3];
                if (alpha < 200) continue;
                const float dx = x + 0.5f - CENTRE_X, dy = CENTRE_Y - (y + 0.5f);
                const float r = std::hypot(dx, dy), angle = std::atan2(dx, dy) * 180.0f / 3.14159265f;
                // Fill pixels only (the rim and the ticks are dark), away from the edges' blend.
                if (grey < 120) continue;
                Zone& zone = r > ARC_OUTER + 1.5f ? tab : rest;
                if (r > ARC_OUTER + 1.5f || (r > 155.0f && r < 173.0f)) {
                    zone.from = std::min(zone.from, angle);
                    zone.to = std::max(zone.to, angle);
                    zone.brightness += grey;
                    ++zone.pixels;
                }
            }
        ASSERT_GT(tab.pixels, 20) << "a tab stands above the arc";
        EXPECT_NEAR(tab.from, -c.bound, 1.5f);
        EXPECT_NEAR(tab.to, c.bound, 1.5f);
        EXPECT_GT(tab.brightness / tab.pixels, rest.brightness / rest.pixels + 20.0) << "the brightest part";
    }
}

}  // namespace
