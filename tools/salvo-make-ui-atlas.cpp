// Draws the UI sprite atlas with plain code: panels, buttons, knobs, the switch, the bars and the
// reload ring as shapes that tint well (white or grey where a widget colours them), the icons (coin,
// shell, heart, star) in their own colours, the line icons (lock, gear, home, pause, shop, arrows,
// check, cross...) white in one stroke weight, and the screens' navy panel and coloured buttons.
// Every shape is a signed distance in pixels, so its edges are anti-aliased without supersampling.
// Writes the PNG and its JSON sidecar (and, with --icons, the app's icons from the emblem); the output is the same byte
// for byte on every run, so regenerating changes nothing unless this file did.
//
//   salvo-make-ui-atlas [--out DIR] [--icons DIR]  (default: the source tree's assets/UI, files
//                                                   Atlas.png/.json; the icons go to web/icons)
//
// The sprites are drawn at the 1080 x 1920 reference size: one sprite pixel is one canvas unit.
// Their order is the index inline `<sprite=N>` tags use, so new sprites go at the end.
#include <stb/stb_image_write.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using glm::vec2;
using glm::vec4;

// The strip below the first 1024 rows holds the largest sprites.
constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_HEIGHT = 1280;
constexpr float PI = std::numbers::pi_v<float>;

vec4 Hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

vec4 Mix(const vec4& a, const vec4& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Straight-alpha RGBA in floats; shapes are laid over with "over".
class Picture {
public:
    Picture(int width, int height) : width(width), height(height), pixels(static_cast<std::size_t>(width) * height) {}

    void Over(int x, int y, const vec4& colour, float coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const float a = colour.w * std::clamp(coverage, 0.0f, 1.0f);
        if (a <= 0.0f) return;
        vec4& d = pixels[static_cast<std::size_t>(y) * width + x];
        const float out = a + d.w * (1.0f - a);
        const glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(d) * d.w * (1.0f - a)) / out;
        d = vec4(rgb, out);
    }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(pixels.size() * 4);
        for (const vec4& p : pixels)
            for (int c = 0; c < 4; ++c)
                bytes.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f)));
        return bytes;
    }

    const int width;
    const int height;

private:
    std::vector<vec4> pixels;
};

using Distance = std::function<float(vec2)>;
// Colour at a point of the sprite, in 0..1 of its box (0, 0 top-left).
using Paint = std::function<vec4(vec2)>;

Paint Solid(const vec4& colour) {
    return [colour](vec2) { return colour; };
}
// Top to bottom.
Paint Vertical(const vec4& top, const vec4& bottom) {
    return [top, bottom](vec2 uv) { return Mix(top, bottom, uv.y); };
}

float RoundedBox(vec2 p, vec2 centre, vec2 half, float radius) {
    const vec2 q = glm::abs(p - centre) - (half - radius);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(vec2 p, vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// Signed distance to a closed polygon (negative inside), by the crossing rule.
float Polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

struct SpriteBox {
    std::string name;
    int x, y, width, height;
    int border[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

// Draws shapes into one sprite's box of the atlas, in the sprite's own pixel coordinates.
class SpritePainter {
public:
    SpritePainter(Picture& picture, const SpriteBox& box) : picture(picture), box(box) {}

    // Fills where `distance` < 0 (half a pixel of soft edge each way), coloured by `paint`.
    void Fill(const Distance& distance, const Paint& paint, float grow = 0.0f) {
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const vec2 p{x + 0.5f, y + 0.5f};
                const float coverage = 0.5f - (distance(p) - grow);
                if (coverage <= 0.0f) continue;
                const vec2 uv{p.x / box.width, p.y / box.height};
                picture.Over(box.x + x, box.y + y, paint(uv), coverage);
            }
    }
    // A soft shadow: coverage falls off over `blur` pixels outside the shape.
    void Shadow(const Distance& distance, const vec4& colour, float blur) {
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const float d = distance({x + 0.5f, y + 0.5f});
                const float t = std::clamp(1.0f - d / blur, 0.0f, 1.0f);
                picture.Over(box.x + x, box.y + y, colour, t * t);
            }
    }
    vec2 Centre() const { return {box.width * 0.5f, box.height * 0.5f}; }

private:
    Picture& picture;
    const SpriteBox& box;
};

std::vector<vec2> StarPoints(vec2 centre, float outer, float inner) {
    std::vector<vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = -PI / 2.0f + i * PI / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(centre + vec2(std::cos(angle), std::sin(angle)) * r);
    }
    return points;
}

std::vector<vec2> HeartPoints(vec2 centre, float size) {
    std::vector<vec2> points;
    for (int i = 0; i < 120; ++i) {
        const float t = 2.0f * PI * i / 120.0f;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        points.push_back(centre + vec2(x, -y) * (size / 32.0f));
    }
    return points;
}

// The nose of a shell standing upright: from the left of its base over a rounded point to the right.
std::vector<vec2> ShellHeadPoints(vec2 base, float halfWidth, float length) {
    std::vector<vec2> points;
    for (int i = 0; i <= 32; ++i) {
        const float u = -std::cos(PI * static_cast<float>(i) / 32.0f);
        points.push_back({base.x + u * halfWidth, base.y - length * std::pow(1.0f - u * u, 0.65f)});
    }
    return points;
}

void DrawWhite(SpritePainter& p, const SpriteBox& box) {
    p.Fill([&](vec2 q) { return RoundedBox(q, p.Centre(), vec2(box.width, box.height), 0.0f); }, Solid(vec4(1.0f)));
}

void DrawCoin(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Shadow([&](vec2 q) { return Circle(q, c + vec2(0, 3), 40); }, Hex(0x000000, 0.35f), 5);
    p.Fill([&](vec2 q) { return Circle(q, c, 42); }, Solid(Hex(0x8a5a00)));
    p.Fill([&](vec2 q) { return Circle(q, c, 39); }, Vertical(Hex(0xffe27a), Hex(0xe39a0b)));
    p.Fill([&](vec2 q) { return std::abs(Circle(q, c, 30)) - 1.8f; }, Solid(Hex(0xb87503, 0.9f)));
    auto star = StarPoints(c + vec2(0, 1), 20, 8.5f);
    p.Fill([&](vec2 q) { return Polygon(q, star); }, Solid(Hex(0xb87503)));
    auto highlight = StarPoints(c + vec2(0, -0.5f), 18, 7.5f);
    p.Fill([&](vec2 q) { return Polygon(q, highlight); }, Vertical(Hex(0xfff3b8), Hex(0xf4b526)));
    // A glint along the upper left of the rim: the ring cut by a diagonal half-plane.
    p.Fill(
        [&](vec2 q) { return std::max(std::abs(Circle(q, c, 34.5f)) - 1.5f, (q.x + q.y - 80.0f) / std::sqrt(2.0f)); },
        Solid(Hex(0xffffff, 0.6f)));
}

void DrawShell(SpritePainter& p) {
    const float cx = 48.0f, halfWidth = 17.0f;
    auto head = ShellHeadPoints({cx, 46}, halfWidth, 38);
    auto outline = [&](vec2 q) { return std::min({Polygon(q, head), RoundedBox(q, {cx, 64}, {halfWidth, 20}, 3)}); };
    p.Shadow([&](vec2 q) { return outline(q - vec2(0, 3)); }, Hex(0x000000, 0.35f), 5);
    p.Fill(outline, Solid(Hex(0x3a2a12)), 3.0f);
    auto horizontal = [](const vec4& edge, const vec4& middle) {
        return [edge, middle](vec2 uv) { return Mix(middle, edge, std::abs(uv.x - 0.45f) * 4.5f); };
    };
    p.Fill(
        [&](vec2 q) {
            return RoundedBox(q, {cx, 64}, {halfWidth, 20}, 3);
        },
        horizontal(Hex(0xb07a1e), Hex(0xffe08a)));
    p.Fill([&](vec2 q) { return Polygon(q, head); }, horizontal(Hex(0x5f6b7d), Hex(0xdfe6ef)));
    p.Fill(
        [&](vec2 q) {
            return RoundedBox(q, {cx, 49}, {halfWidth + 1.5f, 3.5f}, 1.5f);
        },
        horizontal(Hex(0x8a3b12), Hex(0xe88a4a)));
    p.Fill(
        [&](vec2 q) {
            return RoundedBox(q, {cx, 82}, {halfWidth + 2.0f, 3.0f}, 1.5f);
        },
        horizontal(Hex(0x8d5f12), Hex(0xf5c96a)));
}

void DrawHeart(SpritePainter& p) {
    auto heart = HeartPoints(p.Centre() + vec2(0, -4), 78);
    auto shape = [&](vec2 q) { return Polygon(q, heart); };
    p.Shadow([&](vec2 q) { return shape(q - vec2(0, 3)); }, Hex(0x000000, 0.35f), 5);
    p.Fill(shape, Solid(Hex(0x5a0714)), 3.0f);
    p.Fill(shape, Vertical(Hex(0xff6b7a), Hex(0xc8102e)));
    p.Fill([&](vec2 q) { return Circle(q, {30, 30}, 7); }, Solid(Hex(0xffffff, 0.55f)));
}

void DrawStar(SpritePainter& p) {
    auto star = StarPoints(p.Centre() + vec2(0, 3), 44, 19);
    auto shape = [&](vec2 q) { return Polygon(q, star) + 2.5f; };  // slightly round points
    p.Shadow([&](vec2 q) { return shape(q - vec2(0, 3)); }, Hex(0x000000, 0.35f), 5);
    p.Fill(shape, Solid(Hex(0x7a3d00)), 3.5f);
    p.Fill(shape, Vertical(Hex(0xfff07a), Hex(0xff9f00)));
    auto shine = StarPoints(p.Centre() + vec2(0, 3), 26, 11);
    p.Fill([&](vec2 q) { return std::max(Polygon(q, shine) + 2.0f, q.y - 46.0f); }, Solid(Hex(0xffffff, 0.35f)));
}

// A dark glassy panel with a light rim: drawn in its own colours, tinted white.
void DrawPanel(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {47, 47}, 28); }, Solid(Hex(0xa9dcff, 0.95f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {43, 43}, 24); }, Vertical(Hex(0x1d3c63, 0.9f), Hex(0x0c1c33, 0.9f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, -30), {36, 6}, 6); }, Solid(Hex(0xffffff, 0.06f)));
}

// White to light grey with a darker lip at the bottom: takes the button's colour as a tint.
void DrawButton(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, 1), {46, 45}, 28); }, Solid(Hex(0x000000, 0.45f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, 3), {44, 42}, 26); }, Solid(Hex(0x8c8c8c)));
    p.Fill(
        [&](vec2 q) {
            return RoundedBox(q, c + vec2(0, -1), {44, 41}, 26);
        },
        Vertical(Hex(0xffffff), Hex(0xc9c9c9)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, -24), {36, 10}, 9); }, Solid(Hex(0xffffff, 0.35f)));
}

void DrawKnob(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Shadow([&](vec2 q) { return Circle(q, c + vec2(0, 4), 56); }, Hex(0x000000, 0.35f), 6);
    p.Fill([&](vec2 q) { return Circle(q, c, 58); }, Solid(Hex(0x000000, 0.3f)));
    p.Fill([&](vec2 q) { return Circle(q, c, 56); }, Vertical(Hex(0xffffff), Hex(0xcfd3d8)));
    p.Fill([&](vec2 q) { return std::max(Circle(q, c + vec2(0, -18), 34), q.y - 44.0f); }, Solid(Hex(0xffffff, 0.5f)));
}

void DrawSwitchTrack(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {79, 39}, 39); }, Solid(Hex(0x000000, 0.35f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {77, 37}, 37); }, Vertical(Hex(0xb9bfc8), Hex(0xffffff)));
}

// The switch when on: green track with the knob at the right, one picture, so that the toggle's one
// graphic shows the whole on state over the grey track and its left knob.
void DrawSwitchOn(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {79, 39}, 39); }, Solid(Hex(0x0b4d22, 0.6f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {77, 37}, 37); }, Vertical(Hex(0x2fb85c), Hex(0x5fe68c)));
    const vec2 knob{120, 40};
    p.Shadow([&](vec2 q) { return Circle(q, knob + vec2(0, 3), 30); }, Hex(0x000000, 0.3f), 5);
    p.Fill([&](vec2 q) { return Circle(q, knob, 31); }, Vertical(Hex(0xffffff), Hex(0xdde1e6)));
}

void DrawRing(SpritePainter& p) {
    p.Fill([&](vec2 q) { return std::abs(Circle(q, p.Centre(), 70)) - 9.0f; }, Solid(vec4(1.0f)));
}

void DrawGlow(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return Circle(q, c, 64); },
           [](vec2 uv) {
               const float r = glm::length(uv - vec2(0.5f)) * 2.0f;
               return vec4(1.0f, 1.0f, 1.0f, std::exp(-4.0f * r * r) * std::clamp(1.0f - r, 0.0f, 1.0f));
           });
}

void DrawBarFrame(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {23, 23}, 14); }, Solid(Hex(0xe8f4ff, 0.95f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {20, 20}, 11); }, Solid(Hex(0x0a1626, 0.85f)));
}

// White with a shine on top, drawn larger than its rect so that filtering at the rect's edges
// samples the same white, not the empty atlas around it.
void DrawBarFill(SpritePainter& p, const SpriteBox& box) {
    p.Fill([&](vec2 q) { return RoundedBox(q, p.Centre(), vec2(box.width, box.height), 0.0f); },
           [&](vec2 uv) {
               const float y = (uv.y * box.height - 4.0f) / (box.height - 8.0f);
               return y < 0.35f ? Mix(Hex(0xffffff), Hex(0xe9e9e9), y / 0.35f)
                                : Mix(Hex(0xd8d8d8), Hex(0xbdbdbd), (y - 0.35f) / 0.65f);
           });
}

// The line icons share one stroke: white (a widget tints them) over a soft dark shadow, so they read
// on the sea as well as on a panel.
constexpr float STROKE = 9.0f;

float Segment(vec2 p, vec2 a, vec2 b) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Distance to a path through `points` (open), minus half the stroke.
Distance Stroked(std::vector<vec2> points, float weight = STROKE) {
    return [points = std::move(points), weight](vec2 q) {
        float d = 1e9f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, Segment(q, points[i], points[i + 1]));
        return d - weight * 0.5f;
    };
}

// A circular arc from angle `from` to `to` (radians, y down, clockwise from +x), stroked.
Distance Arc(vec2 centre, float radius, float from, float to, float weight = STROKE) {
    std::vector<vec2> points;
    for (int i = 0; i <= 48; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / 48.0f;
        points.push_back(centre + vec2(std::cos(a), std::sin(a)) * radius);
    }
    return Stroked(std::move(points), weight);
}

Distance Union(std::vector<Distance> parts) {
    return [parts = std::move(parts)](vec2 q) {
        float d = 1e9f;
        for (const Distance& part : parts) d = std::min(d, part(q));
        return d;
    };
}

void DrawIcon(SpritePainter& p, const Distance& shape) {
    p.Shadow([&](vec2 q) { return shape(q - vec2(0, 3)); }, Hex(0x000000, 0.35f), 5);
    p.Fill(shape, Solid(Hex(0x06121f, 0.55f)), 2.0f);
    p.Fill(shape, Solid(vec4(1.0f)));
}

void DrawLock(SpritePainter& p) {
    const Distance body = [](vec2 q) {
        const float box = RoundedBox(q, {48, 62}, {27, 21}, 6);
        const float hole = std::min(Circle(q, {48, 58}, 5.5f), Segment(q, {48, 58}, {48, 70}) - 3.0f);
        return std::max(box, -hole);
    };
    DrawIcon(p, Union({body, Arc({48, 40}, 16, PI, 2.0f * PI), Stroked({{32, 40}, {32, 44}}),
                       Stroked({{64, 40}, {64, 44}})}));
}

void DrawGear(SpritePainter& p) {
    const vec2 c = p.Centre();
    const Distance shape = [c](vec2 q) {
        float d = Circle(q, c, 27);
        for (int i = 0; i < 8; ++i) {
            const float a = i * PI / 4.0f;
            const vec2 axis{std::cos(a), std::sin(a)};
            const vec2 local{glm::dot(q - c, axis), glm::dot(q - c, vec2(-axis.y, axis.x))};
            d = std::min(d, RoundedBox(local, {32, 0}, {9, 7}, 2.5f));
        }
        return std::max(d, -Circle(q, c, 11));
    };
    DrawIcon(p, shape);
}

void DrawHome(SpritePainter& p) {
    const Distance door = [](vec2 q) { return RoundedBox(q, {48, 66}, {8, 11}, 2); };
    DrawIcon(p,
             Union({Stroked({{16, 48}, {48, 20}, {80, 48}}), Stroked({{26, 44}, {26, 76}, {70, 76}, {70, 44}}), door}));
}

void DrawPause(SpritePainter& p) {
    DrawIcon(p, Union({Stroked({{36, 26}, {36, 70}}, STROKE * 1.6f), Stroked({{60, 26}, {60, 70}}, STROKE * 1.6f)}));
}

void DrawShop(SpritePainter& p) {
    const Distance bag = [](vec2 q) { return RoundedBox(q, {48, 60}, {28, 24}, 6); };
    DrawIcon(p, Union({bag, Arc({48, 38}, 13, PI, 2.0f * PI), Stroked({{35, 38}, {35, 44}}),
                       Stroked({{61, 38}, {61, 44}})}));
}

void DrawArrowLeft(SpritePainter& p) { DrawIcon(p, Stroked({{58, 22}, {32, 48}, {58, 74}}, STROKE * 1.3f)); }
void DrawArrowRight(SpritePainter& p) { DrawIcon(p, Stroked({{38, 22}, {64, 48}, {38, 74}}, STROKE * 1.3f)); }
void DrawArrowUp(SpritePainter& p) { DrawIcon(p, Stroked({{22, 58}, {48, 32}, {74, 58}}, STROKE * 1.3f)); }
void DrawArrowDown(SpritePainter& p) { DrawIcon(p, Stroked({{22, 38}, {48, 64}, {74, 38}}, STROKE * 1.3f)); }
void DrawCheck(SpritePainter& p) { DrawIcon(p, Stroked({{22, 50}, {40, 68}, {74, 30}}, STROKE * 1.3f)); }

void DrawCross(SpritePainter& p) {
    DrawIcon(p, Union({Stroked({{28, 28}, {68, 68}}, STROKE * 1.3f), Stroked({{68, 28}, {28, 68}}, STROKE * 1.3f)}));
}

void DrawPlay(SpritePainter& p) {
    const std::vector<vec2> triangle{{36, 26}, {36, 70}, {72, 48}};
    DrawIcon(p, [triangle](vec2 q) { return Polygon(q, triangle) - 3.0f; });
}

void DrawSound(SpritePainter& p) {
    const std::vector<vec2> speaker{{16, 38}, {30, 38}, {48, 22}, {48, 74}, {30, 58}, {16, 58}};
    DrawIcon(p, Union({[speaker](vec2 q) { return Polygon(q, speaker) - 1.5f; },
                       Arc({50, 48}, 14, -PI / 4.0f, PI / 4.0f), Arc({50, 48}, 27, -PI / 4.0f, PI / 4.0f)}));
}

void DrawMusic(SpritePainter& p) {
    const Distance heads = [](vec2 q) { return std::min(Circle(q, {32, 70}, 10), Circle(q, {66, 62}, 10)); };
    DrawIcon(p, Union({heads, Stroked({{40, 70}, {40, 24}}), Stroked({{74, 62}, {74, 16}}),
                       Stroked({{40, 24}, {74, 16}}, STROKE * 1.4f)}));
}

void DrawVibrate(SpritePainter& p) {
    const Distance phone = [](vec2 q) { return std::abs(RoundedBox(q, {48, 48}, {15, 27}, 6)) - STROKE * 0.5f; };
    DrawIcon(p, Union({phone, Stroked({{20, 36}, {20, 60}}), Stroked({{76, 36}, {76, 60}}), Stroked({{8, 42}, {8, 54}}),
                       Stroked({{88, 42}, {88, 54}})}));
}

void DrawRetry(SpritePainter& p) {
    const vec2 c = p.Centre();
    const float end = -PI * 0.2f;
    const vec2 tip = c + vec2(std::cos(end), std::sin(end)) * 25.0f;
    const std::vector<vec2> head{tip + vec2(-14, -6), tip + vec2(12, -10), tip + vec2(4, 14)};
    DrawIcon(p, Union({Arc(c, 25, PI * 0.05f, PI * 1.75f), [head](vec2 q) { return Polygon(q, head) - 1.0f; }}));
}

// The transition's emblem: an anchor in a ring, white so the overlay tints it.
// An anchor, 1 = the logo's size (192 px box), centred on `c`.
Distance Anchor(vec2 c, float k) {
    const float w = 12.0f * k;
    const std::vector<vec2> left{c + vec2(-50, 20) * k, c + vec2(-62, 14) * k, c + vec2(-52, 34) * k};
    const std::vector<vec2> right{c + vec2(50, 20) * k, c + vec2(62, 14) * k, c + vec2(52, 34) * k};
    return Union({
        [c, k](vec2 q) { return std::abs(Circle(q, c + vec2(0, -44) * k, 11 * k)) - 5.0f * k; },
        Stroked({c + vec2(0, -33) * k, c + vec2(0, 58) * k}, w),
        Stroked({c + vec2(-28, -16) * k, c + vec2(28, -16) * k}, w),
        Arc(c + vec2(0, 4) * k, 54 * k, PI * 0.12f, PI * 0.88f, w),
        [left, k](vec2 q) { return Polygon(q, left) - 2.0f * k; },
        [right, k](vec2 q) { return Polygon(q, right) - 2.0f * k; },
    });
}

// The game's emblem: an anchor in a ring, white so a widget tints it.
void DrawLogo(SpritePainter& p) {
    const vec2 c = p.Centre();
    const Distance ring = [c](vec2 q) { return std::abs(Circle(q, c, 88)) - 5.0f; };
    DrawIcon(p, Union({Anchor(c, 1.0f), ring}));
}

// The emblem on a solid navy disk, in its own colours, `k` times its sprite's size (240 px across).
void DrawEmblemAt(SpritePainter& p, vec2 c, float k) {
    const vec4 gold = Hex(0xffc94a);
    p.Fill([&](vec2 q) { return Circle(q, c, 118 * k); }, Solid(Hex(0x0f2f52)));
    p.Fill([&](vec2 q) { return std::abs(Circle(q, c, 104 * k)) - 6.0f * k; }, Vertical(Hex(0xffe08a), Hex(0xe8a21a)));
    const Distance anchor = Anchor(c, 1.05f * k);
    p.Fill(anchor, Solid(Hex(0x06121f, 0.5f)), 2.0f * k);
    p.Fill(anchor, Vertical(Hex(0xffe08a), gold));
}

// The transition shows the emblem in the cover's hole.
void DrawEmblem(SpritePainter& p) { DrawEmblemAt(p, p.Centre(), 1.0f); }

// A rounded, dark-navy, translucent panel with a faint light rim: the one panel every screen uses.
void DrawNavyPanel(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {47, 47}, 30); }, Solid(Hex(0x7fb0e8, 0.55f)));
    p.Fill(
        [&](vec2 q) {
            return RoundedBox(q, c, {44, 44}, 27);
        },
        Vertical(Hex(0x15355c, 0.86f), Hex(0x0a1b33, 0.86f)));
}

// A button face in its own colour, lighter at the top, with a darker lip below.
void DrawColouredButton(SpritePainter& p, std::uint32_t top, std::uint32_t bottom, std::uint32_t lip) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, 1), {46, 45}, 30); }, Solid(Hex(0x000000, 0.4f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, 3), {44, 42}, 28); }, Solid(Hex(lip)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, -1), {44, 41}, 28); }, Vertical(Hex(top), Hex(bottom)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c + vec2(0, -24), {34, 9}, 9); }, Solid(Hex(0xffffff, 0.28f)));
}

void DrawButtonOrange(SpritePainter& p) { DrawColouredButton(p, 0xffab3d, 0xf26b0f, 0xa8430a); }
void DrawButtonGreen(SpritePainter& p) { DrawColouredButton(p, 0x5fe07f, 0x22a64a, 0x136b2e); }
void DrawButtonRed(SpritePainter& p) { DrawColouredButton(p, 0xff6a5e, 0xd7262b, 0x8c1319); }
void DrawButtonGrey(SpritePainter& p) { DrawColouredButton(p, 0xa7b0bd, 0x717b89, 0x474f5a); }

// The switch's "on" track, without a knob: it fades in over the grey track while the knob slides.
void DrawSwitchBackground(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {79, 39}, 39); }, Solid(Hex(0x0b4d22, 0.6f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {77, 37}, 37); }, Vertical(Hex(0x2fb85c), Hex(0x5fe68c)));
}

void DrawSwitchHandle(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Shadow([&](vec2 q) { return Circle(q, c + vec2(0, 3), 29); }, Hex(0x000000, 0.3f), 5);
    p.Fill([&](vec2 q) { return Circle(q, c, 31); }, Solid(Hex(0x000000, 0.25f)));
    p.Fill([&](vec2 q) { return Circle(q, c, 29.5f); }, Vertical(Hex(0xffffff), Hex(0xdde1e6)));
}

// A ribbon for screen titles, with notched ends; sliced so it stretches to its title.
void DrawBanner(SpritePainter& p) {
    const std::vector<vec2> ribbon{{4, 14}, {188, 14}, {170, 48}, {188, 82}, {4, 82}, {22, 48}};
    const Distance shape = [ribbon](vec2 q) { return Polygon(q, ribbon); };
    p.Shadow([&](vec2 q) { return shape(q - vec2(0, 3)); }, Hex(0x000000, 0.3f), 5);
    p.Fill(shape, Vertical(Hex(0xffffff), Hex(0xd6dbe2)));
    p.Fill([&](vec2 q) { return std::max(shape(q) + 6.0f, -(shape(q) + 9.0f)); }, Solid(Hex(0x000000, 0.12f)));
}

// A sunburst of soft rays behind a celebration.
void DrawRays(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return Circle(q, c, 95); },
           [](vec2 uv) {
               const vec2 d = uv - vec2(0.5f);
               const float r = glm::length(d) * 2.0f;
               const float rays = 0.5f + 0.5f * std::cos(std::atan2(d.y, d.x) * 12.0f);
               const float wedge = std::clamp((rays - 0.45f) * 4.0f, 0.0f, 1.0f);
               return vec4(1.0f, 1.0f, 1.0f, wedge * std::clamp(1.0f - r, 0.0f, 1.0f) * 0.9f);
           });
}

// The main menu's level marks: a disc with a rim, and a sign on it drawn in the icons' stroke.
void DrawMarkDisc(SpritePainter& p, float radius, std::uint32_t rim, std::uint32_t top, std::uint32_t bottom) {
    const vec2 c = p.Centre();
    p.Shadow([&](vec2 q) { return Circle(q, c + vec2(0, 3), radius - 2); }, Hex(0x000000, 0.35f), 5);
    p.Fill([&](vec2 q) { return Circle(q, c, radius); }, Solid(Hex(rim)));
    p.Fill([&](vec2 q) { return Circle(q, c, radius - 5); }, Vertical(Hex(top), Hex(bottom)));
}

void DrawMarkAhead(SpritePainter& p) {
    DrawMarkDisc(p, 30, 0x7fb0e8, 0x1d3c63, 0x0c1c33);
    p.Fill([&](vec2 q) { return Circle(q, p.Centre(), 7); }, Solid(Hex(0x7fb0e8, 0.8f)));
}

void DrawMarkPassed(SpritePainter& p) {
    DrawMarkDisc(p, 30, 0x136b2e, 0x5fe07f, 0x22a64a);
    p.Fill(Stroked({{23, 37}, {32, 46}, {50, 27}}, STROKE * 0.9f), Solid(vec4(1.0f)));
}

void DrawMarkCurrent(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return Circle(q, c, 35); }, Solid(Hex(0xffd54a, 0.45f)));
    DrawMarkDisc(p, 31, 0xffffff, 0xffab3d, 0xf26b0f);
    p.Fill([&](vec2 q) { return Circle(q, c, 10); }, Solid(vec4(1.0f)));
}

// The tenth level of a group, the boss: a red disc with a star.
void DrawMarkBoss(SpritePainter& p) {
    DrawMarkDisc(p, 42, 0xffc2b8, 0x9c2a2a, 0x5a1010);
    auto star = StarPoints(p.Centre() + vec2(0, 2), 24, 10);
    p.Fill([&](vec2 q) { return Polygon(q, star) + 1.5f; }, Solid(Hex(0xffd0c8)));
}

void DrawMarkBossCurrent(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return Circle(q, c, 47); }, Solid(Hex(0xffd54a, 0.5f)));
    DrawMarkDisc(p, 43, 0xffffff, 0xff6a5e, 0xd7262b);
    auto star = StarPoints(c + vec2(0, 2), 26, 11);
    p.Fill([&](vec2 q) { return Polygon(q, star) + 1.5f; }, Vertical(Hex(0xfff07a), Hex(0xffb000)));
}

// The shop's cells: a rounded square in four looks (owned, chosen, locked, and the draw's highlight).
void DrawCellFace(SpritePainter& p, std::uint32_t rim, float rimAlpha, std::uint32_t top, std::uint32_t bottom) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {98, 98}, 34); }, Solid(Hex(rim, rimAlpha)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {91, 91}, 28); }, Vertical(Hex(top, 0.92f), Hex(bottom, 0.92f)));
}

void DrawCellLock(SpritePainter& p, const vec4& colour) {
    const vec2 c = p.Centre() + vec2(0, 6);
    const Distance body = [c](vec2 q) { return RoundedBox(q, c + vec2(0, 14), {40, 32}, 9); };
    const Distance shackle = Arc(c + vec2(0, -16), 24, PI, 2.0f * PI, 13.0f);
    const Distance sides = Union({Stroked({{c.x - 24, c.y - 16}, {c.x - 24, c.y - 6}}, 13.0f),
                                  Stroked({{c.x + 24, c.y - 16}, {c.x + 24, c.y - 6}}, 13.0f)});
    const Distance lock = Union({body, shackle, sides});
    p.Shadow([&](vec2 q) { return lock(q - vec2(0, 4)); }, Hex(0x000000, 0.35f), 6);
    p.Fill(lock, Solid(colour));
    p.Fill(
        [&](vec2 q) {
            return std::min(Circle(q, c + vec2(0, 10), 7), Segment(q, c + vec2(0, 10), c + vec2(0, 26)) - 3.5f);
        },
        Solid(Hex(0x06121f, 0.75f)));
}

void DrawCell(SpritePainter& p) { DrawCellFace(p, 0x7fb0e8, 0.6f, 0x1d3c63, 0x0c1c33); }

void DrawCellChosen(SpritePainter& p) {
    const vec2 c = p.Centre();
    DrawCellFace(p, 0xffd54a, 1.0f, 0x2a5386, 0x12284a);
    p.Fill([&](vec2 q) { return std::abs(RoundedBox(q, c, {86, 86}, 24)) - 3.0f; }, Solid(Hex(0xfff3b8, 0.8f)));
    p.Fill([&](vec2 q) { return Circle(q, {166, 34}, 22); }, Solid(Hex(0x22a64a)));
    p.Fill(Stroked({{155, 34}, {163, 42}, {178, 26}}, 7.0f), Solid(vec4(1.0f)));
}

void DrawCellLocked(SpritePainter& p) {
    DrawCellFace(p, 0xa7b0bd, 0.7f, 0x566170, 0x39424f);
    DrawCellLock(p, Hex(0xc9d0d9));
}

void DrawCellHop(SpritePainter& p) {
    const vec2 c = p.Centre();
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {99, 99}, 36); }, Solid(Hex(0xfff3b8)));
    p.Fill([&](vec2 q) { return RoundedBox(q, c, {92, 92}, 29); }, Vertical(Hex(0xffd54a), Hex(0xf28a0f)));
    DrawCellLock(p, vec4(1.0f));
}

// A warship side on, white with a dark outline so that a cell's paint colour tints it and it still
// reads when the paint is light.
void DrawHullIcon(SpritePainter& p) {
    const std::vector<vec2> hull{{6, 58}, {152, 58}, {140, 80}, {22, 80}};
    const Distance ship = Union({[&](vec2 q) { return Polygon(q, hull); },
                                 [](vec2 q) {
                                     return RoundedBox(q, {76, 46}, {26, 13}, 3);
                                 },
                                 [](vec2 q) {
                                     return RoundedBox(q, {98, 32}, {7, 16}, 2);
                                 },
                                 [](vec2 q) {
                                     return RoundedBox(q, {40, 51}, {13, 8}, 4);
                                 },
                                 [](vec2 q) {
                                     return RoundedBox(q, {124, 51}, {13, 8}, 4);
                                 },
                                 Stroked({{28, 49}, {8, 44}}, 6.0f), Stroked({{136, 49}, {154, 44}}, 6.0f),
                                 Stroked({{66, 34}, {66, 12}}, 4.0f)});
    p.Shadow([&](vec2 q) { return ship(q - vec2(0, 3)); }, Hex(0x000000, 0.35f), 5);
    p.Fill(ship, Solid(Hex(0x0c1c33)), 3.0f);
    p.Fill(ship, Solid(vec4(1.0f)));
    p.Fill([&](vec2 q) { return RoundedBox(q, {79, 66}, {70, 2}, 1); }, Solid(Hex(0x0c1c33, 0.6f)));
}

// A twin-barrelled turret three-quarters on, white with a dark outline, tinted by the cell.
void DrawGunIcon(SpritePainter& p) {
    const Distance turret = Union({[](vec2 q) {
                                       return RoundedBox(q, {52, 62}, {36, 20}, 10);
                                   },
                                   [](vec2 q) {
                                       return RoundedBox(q, {52, 82}, {44, 7}, 3);
                                   },
                                   Stroked({{74, 50}, {122, 30}}, 10.0f), Stroked({{74, 64}, {122, 44}}, 10.0f)});
    p.Shadow([&](vec2 q) { return turret(q - vec2(0, 3)); }, Hex(0x000000, 0.35f), 5);
    p.Fill(turret, Solid(Hex(0x0c1c33)), 3.0f);
    p.Fill(turret, Solid(vec4(1.0f)));
    p.Fill([&](vec2 q) { return Circle(q, {44, 58}, 6); }, Solid(Hex(0x0c1c33, 0.5f)));
}

// A square with a round hole: the transition's cover closes over the screen as it shrinks.
void DrawIris(SpritePainter& p, const SpriteBox& box) {
    const vec2 c = p.Centre();
    p.Fill(
        [&](vec2 q) {
            return std::max(RoundedBox(q, c, vec2(box.width, box.height), 0.0f),
                            -Circle(q, c, 0.5f * box.width - 8.0f));
        },
        Solid(vec4(1.0f)));
}

// The timing gauge of the in-battle display: an arc swept by the knob's needle from -55 to +55
// degrees about a centre below the sprite, coloured by how good a release there is. The zones also
// differ by shape, so the gauge reads without colour: dark ticks stand at every zone boundary, the
// perfect zone is the brightest and rises above the arc as a tab with a notch at the centre line.
// Two palettes (standard: green, lime, orange, red; red-green safe: light blue, blue, orange, brown)
// and two perfect zones (the rule's, and twice as wide for the timing assist).
constexpr vec2 GAUGE_SIZE{312, 104};
constexpr vec2 GAUGE_CENTRE{156, 184};
constexpr float GAUGE_INNER = 151.0f, GAUGE_OUTER = 177.0f, GAUGE_TAB = 184.0f;

struct GaugePalette {
    unsigned perfect, near, mid, far;
};
constexpr GaugePalette STANDARD_GAUGE{0x7dffa0, 0xc4e84a, 0xffb02e, 0xe8503a};
constexpr GaugePalette RED_GREEN_GAUGE{0xc8eeff, 0x3d8bff, 0xf0a030, 0x8a4a14};

float GaugeAngle(vec2 q) { return std::atan2(q.x - GAUGE_CENTRE.x, GAUGE_CENTRE.y - q.y) * 180.0f / PI; }

float GaugeBand(vec2 q, float inner, float outer, float halfAngle = 55.0f) {
    const float r = glm::length(q - GAUGE_CENTRE);
    const float radial = std::abs(r - (inner + outer) * 0.5f) - (outer - inner) * 0.5f;
    const float angular = (std::abs(GaugeAngle(q)) - halfAngle) * PI / 180.0f * r;
    return std::max(radial, angular);
}

// The arc with the perfect zone's tab, less the notch at the centre line.
float GaugeShape(vec2 q, float perfect, float inner, float outer, float tab) {
    const float arc = std::min(GaugeBand(q, inner, outer), GaugeBand(q, inner, tab, perfect));
    const float notch = std::abs(GaugeAngle(q)) * PI / 180.0f * glm::length(q - GAUGE_CENTRE) - 3.0f;
    const float notchDepth = tab - 5.0f - glm::length(q - GAUGE_CENTRE);
    return std::max(arc, -std::max(notch, notchDepth));
}

void DrawGauge(SpritePainter& p, const GaugePalette& palette, float perfect) {
    p.Fill([=](vec2 q) { return GaugeShape(q, perfect, GAUGE_INNER - 5, GAUGE_OUTER + 5, GAUGE_TAB + 4); },
           Solid(Hex(0x0a1626, 0.9f)));
    p.Fill([=](vec2 q) { return GaugeShape(q, perfect, GAUGE_INNER, GAUGE_OUTER, GAUGE_TAB); },
           [=](vec2 uv) {
               const float a = std::abs(GaugeAngle(uv * GAUGE_SIZE));
               const unsigned zone = a < perfect ? palette.perfect
                                     : a < 18.0f ? palette.near
                                     : a < 35.0f ? palette.mid
                                                 : palette.far;
               return Mix(Hex(zone), Hex(0xffffff), 0.12f);
           });
    // Ticks at the zone boundaries, across the arc.
    for (float bound : {perfect, 18.0f, 35.0f})
        for (float side : {-1.0f, 1.0f})
            p.Fill(
                [=](vec2 q) {
                    const float r = glm::length(q - GAUGE_CENTRE);
                    const float across = std::abs(GaugeAngle(q) - side * bound) * PI / 180.0f * r - 1.5f;
                    return std::max(across, std::abs(r - (GAUGE_INNER + GAUGE_OUTER) * 0.5f) - 15.0f);
                },
                Solid(Hex(0x0a1626)));
}

// The knob's needle: a tapered pointer with a dark rim, standing on a round hub at its pivot.
void DrawNeedle(SpritePainter& p) {
    const std::vector<vec2> blade{{14, 2}, {21, 86}, {7, 86}};
    p.Fill([&](vec2 q) { return std::min(Polygon(q, blade), Circle(q, {14, 90}, 13)); }, Solid(Hex(0x0a1626)));
    p.Fill(
        [&](vec2 q) {
            return std::min(Polygon(q, blade) + 2.5f, Circle(q, {14, 90}, 10));
        },
        Vertical(Hex(0xffffff), Hex(0xdfe6ee)));
}

struct Entry {
    SpriteBox box;
    std::function<void(SpritePainter&, const SpriteBox&)> draw;
    // Pixels of the drawing beyond the sprite's rect on every side (bleed for filtering).
    int bleed = 0;
};

std::vector<Entry> Entries() {
    auto simple = [](void (*f)(SpritePainter&)) { return [f](SpritePainter& p, const SpriteBox&) { f(p); }; };
    return {
        {{"white", 396, 4, 8, 8}, DrawWhite, 4},
        {{"coin", 0, 0, 96, 96}, simple(DrawCoin)},
        {{"shell", 96, 0, 96, 96}, simple(DrawShell)},
        {{"heart", 192, 0, 96, 96}, simple(DrawHeart)},
        {{"star", 288, 0, 96, 96}, simple(DrawStar)},
        {{"panel", 0, 100, 96, 96, {32, 32, 32, 32}}, simple(DrawPanel)},
        {{"button", 100, 100, 96, 96, {34, 34, 34, 34}}, simple(DrawButton)},
        {{"knob", 200, 100, 128, 128}, simple(DrawKnob)},
        {{"switch_track", 0, 232, 160, 80}, simple(DrawSwitchTrack)},
        {{"switch_on", 164, 232, 160, 80}, simple(DrawSwitchOn)},
        {{"ring", 332, 232, 160, 160}, simple(DrawRing)},
        {{"glow", 332, 100, 128, 128}, simple(DrawGlow)},
        {{"bar_frame", 0, 320, 48, 48, {16, 16, 16, 16}}, simple(DrawBarFrame)},
        {{"bar_fill", 60, 324, 16, 40}, DrawBarFill, 4},
        {{"lock", 0, 520, 96, 96}, simple(DrawLock)},
        {{"gear", 100, 520, 96, 96}, simple(DrawGear)},
        {{"home", 200, 520, 96, 96}, simple(DrawHome)},
        {{"pause", 300, 520, 96, 96}, simple(DrawPause)},
        {{"shop", 400, 520, 96, 96}, simple(DrawShop)},
        {{"arrow_left", 500, 520, 96, 96}, simple(DrawArrowLeft)},
        {{"arrow_right", 600, 520, 96, 96}, simple(DrawArrowRight)},
        {{"check", 700, 520, 96, 96}, simple(DrawCheck)},
        {{"cross", 800, 520, 96, 96}, simple(DrawCross)},
        {{"play", 900, 520, 96, 96}, simple(DrawPlay)},
        {{"panel_navy", 0, 620, 96, 96, {36, 36, 36, 36}}, simple(DrawNavyPanel)},
        {{"button_orange", 100, 620, 96, 96, {36, 36, 36, 36}}, simple(DrawButtonOrange)},
        {{"button_green", 200, 620, 96, 96, {36, 36, 36, 36}}, simple(DrawButtonGreen)},
        {{"button_red", 300, 620, 96, 96, {36, 36, 36, 36}}, simple(DrawButtonRed)},
        {{"button_grey", 400, 620, 96, 96, {36, 36, 36, 36}}, simple(DrawButtonGrey)},
        {{"switch_bg", 500, 620, 160, 80}, simple(DrawSwitchBackground)},
        {{"switch_handle", 664, 620, 72, 72}, simple(DrawSwitchHandle)},
        // Index 31: the coin that labels draw inline with <sprite=31>.
        {{"coin_text", 740, 620, 96, 96}, simple(DrawCoin)},
        {{"sound", 840, 620, 96, 96}, simple(DrawSound)},
        {{"music", 0, 720, 96, 96}, simple(DrawMusic)},
        {{"vibrate", 100, 720, 96, 96}, simple(DrawVibrate)},
        {{"arrow_up", 200, 720, 96, 96}, simple(DrawArrowUp)},
        {{"arrow_down", 300, 720, 96, 96}, simple(DrawArrowDown)},
        {{"logo", 500, 720, 192, 192}, simple(DrawLogo)},
        {{"banner", 700, 720, 192, 96, {60, 0, 60, 0}}, simple(DrawBanner)},
        {{"rays", 0, 820, 192, 192}, simple(DrawRays)},
        {{"retry", 400, 720, 96, 96}, simple(DrawRetry)},
        {{"mark_ahead", 500, 0, 72, 72}, simple(DrawMarkAhead)},
        {{"mark_passed", 580, 0, 72, 72}, simple(DrawMarkPassed)},
        {{"mark_current", 660, 0, 72, 72}, simple(DrawMarkCurrent)},
        {{"mark_boss", 740, 0, 96, 96}, simple(DrawMarkBoss)},
        {{"mark_boss_current", 840, 0, 96, 96}, simple(DrawMarkBossCurrent)},
        {{"cell", 500, 100, 200, 200}, simple(DrawCell)},
        {{"cell_chosen", 704, 100, 200, 200}, simple(DrawCellChosen)},
        {{"cell_locked", 500, 304, 200, 200}, simple(DrawCellLocked)},
        {{"cell_hop", 704, 304, 200, 200}, simple(DrawCellHop)},
        {{"hull_icon", 200, 920, 160, 96}, simple(DrawHullIcon)},
        {{"gun_icon", 364, 920, 128, 96}, simple(DrawGunIcon)},
        {{"gauge", 508, 918, 312, 104}, [](SpritePainter& p, const SpriteBox&) { DrawGauge(p, STANDARD_GAUGE, 5.0f); }},
        {{"gauge_safe", 250, 1034, 312, 104},
         [](SpritePainter& p, const SpriteBox&) { DrawGauge(p, RED_GREEN_GAUGE, 5.0f); }},
        {{"gauge_wide", 570, 1034, 312, 104},
         [](SpritePainter& p, const SpriteBox&) { DrawGauge(p, STANDARD_GAUGE, 10.0f); }},
        {{"gauge_safe_wide", 250, 1144, 312, 104},
         [](SpritePainter& p, const SpriteBox&) { DrawGauge(p, RED_GREEN_GAUGE, 10.0f); }},
        {{"needle", 830, 918, 28, 104}, simple(DrawNeedle)},
        {{"iris", 224, 400, 104, 104}, DrawIris, 4},
        {{"emblem", 0, 1030, 240, 240}, simple(DrawEmblem)},
    };
}

std::string SidecarJson(const std::vector<Entry>& entries) {
    std::string json = "{\n  \"sprites\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpriteBox& b = entries[i].box;
        json += "    {\"name\": \"" + b.name + "\", \"rect\": [" + std::to_string(b.x) + ", " + std::to_string(b.y) +
                ", " + std::to_string(b.width) + ", " + std::to_string(b.height) + "]";
        if (b.border[0] || b.border[1] || b.border[2] || b.border[3])
            json += ", \"border\": [" + std::to_string(b.border[0]) + ", " + std::to_string(b.border[1]) + ", " +
                    std::to_string(b.border[2]) + ", " + std::to_string(b.border[3]) + "]";
        json += i + 1 < entries.size() ? "},\n" : "}\n";
    }
    return json + "  ]\n}\n";
}

Picture DrawAtlas(const std::vector<Entry>& entries) {
    Picture picture(ATLAS_WIDTH, ATLAS_HEIGHT);
    for (const Entry& entry : entries) {
        SpriteBox drawn = entry.box;
        drawn.x -= entry.bleed;
        drawn.y -= entry.bleed;
        drawn.width += 2 * entry.bleed;
        drawn.height += 2 * entry.bleed;
        SpritePainter painter(picture, drawn);
        entry.draw(painter, drawn);
    }
    return picture;
}

// The app's icons, from the same emblem on the navy panel colour. `emblem` is the emblem's share of the
// icon's width; a full-bleed icon is navy to its edges (a maskable one keeps the emblem inside the
// middle 80 % that every mask shape leaves), the others a rounded tile, the favicon the emblem alone.
// The page's own loading screen shows the emblem alone too, as the game's loading screen does, before
// the atlas has arrived (drawn at 288 px: the loading screen's logo on a phone's screen).
struct AppIcon {
    const char* file;
    int size;
    float emblem;
    enum class Ground { TILE, FULL_BLEED, NONE } ground;
};

constexpr AppIcon APP_ICONS[] = {
    {"icon-192.png", 192, 0.84f, AppIcon::Ground::TILE},
    {"icon-512.png", 512, 0.84f, AppIcon::Ground::TILE},
    {"icon-maskable-512.png", 512, 0.66f, AppIcon::Ground::FULL_BLEED},
    {"apple-touch-icon.png", 180, 0.78f, AppIcon::Ground::FULL_BLEED},
    {"favicon-32.png", 32, 1.0f, AppIcon::Ground::NONE},
    {"cover-emblem.png", 288, 1.0f, AppIcon::Ground::NONE},
};

bool WriteAppIcons(const std::string& out) {
    for (const AppIcon& icon : APP_ICONS) {
        Picture picture(icon.size, icon.size);
        const SpriteBox box{icon.file, 0, 0, icon.size, icon.size};
        SpritePainter painter(picture, box);
        const vec2 c = painter.Centre();
        const float half = icon.size * 0.5f;
        const Paint navy = Vertical(Hex(0x15355c), Hex(0x0a1b33));
        if (icon.ground == AppIcon::Ground::TILE)
            painter.Fill([&](vec2 q) { return RoundedBox(q, c, {half - 1, half - 1}, icon.size * 0.18f); }, navy);
        else if (icon.ground == AppIcon::Ground::FULL_BLEED)
            painter.Fill([&](vec2 q) { return RoundedBox(q, c, {half + 2, half + 2}, 0.0f); }, navy);
        DrawEmblemAt(painter, c, icon.size * icon.emblem / 240.0f);
        const std::vector<std::uint8_t> bytes = picture.Bytes();
        const std::string path = out + "/" + icon.file;
        if (!stbi_write_png(path.c_str(), icon.size, icon.size, 4, bytes.data(), icon.size * 4)) {
            std::fprintf(stderr, "salvo-make-ui-atlas: cannot write %s\n", path.c_str());
            return false;
        }
    }
    std::printf("wrote %zu app icons in %s\n", std::size(APP_ICONS), out.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the UI sprite atlas (Atlas.png and its Atlas.json sidecar)."};
    std::string out = std::string(SALVO_SOURCE_ASSETS) + "/UI";
    std::string icons;
    app.add_option("--out", out, "folder to write the atlas into")->capture_default_str();
    app.add_option("--icons", icons, "also write the app's icons (web/icons) into this folder");
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    std::filesystem::create_directories(out, error);
    const std::vector<Entry> entries = Entries();
    const Picture picture = DrawAtlas(entries);
    const std::vector<std::uint8_t> bytes = picture.Bytes();
    const std::string png = out + "/Atlas.png";
    if (!stbi_write_png(png.c_str(), picture.width, picture.height, 4, bytes.data(), picture.width * 4)) {
        std::fprintf(stderr, "salvo-make-ui-atlas: cannot write %s\n", png.c_str());
        return 1;
    }
    std::ofstream sidecar(out + "/Atlas.json", std::ios::binary | std::ios::trunc);
    sidecar << SidecarJson(entries);
    if (!sidecar) {
        std::fprintf(stderr, "salvo-make-ui-atlas: cannot write %s/Atlas.json\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s and Atlas.json (%zu sprites)\n", png.c_str(), entries.size());
    if (!icons.empty()) {
        std::filesystem::create_directories(icons, error);
        if (!WriteAppIcons(icons)) return 1;
    }
    return 0;
}
