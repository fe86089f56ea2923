// Draws the particle texture sheet with plain code: 4 x 2 frames of 64 x 64 pixels, white with the
// shape in the alpha (the particle colour tints them), so one sheet serves additive and alpha
// materials alike.
//   top row:    0 soft puff, 1 spark (a streak along v, for stretched particles), 2 flare (a star),
//               3 droplet (pointing along v)
//   bottom row: 4..7 the puff growing and breaking up, played over a smoke particle's life
// The noise is a fixed hash, so the output is the same byte for byte on every run.
//
//   salvo-make-particle-sheet [--out FILE]   (default: the source tree's assets/Materials/Textures/Particles.png)
#include <stb/stb_image_write.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace {

using glm::vec2;

constexpr int TILE = 64;
constexpr int COLUMNS = 4;
constexpr int ROWS = 2;

// A pixel's brightness (rgb) and coverage (alpha), both 0..1.
struct Ink {
    float light = 1.0f;
    float alpha = 0.0f;
};

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Hash(int x, int y, int seed) {
    auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise on a lattice of `cell` pixels.
float Noise(vec2 p, float cell, int seed) {
    vec2 q = p / cell;
    int x = static_cast<int>(std::floor(q.x)), y = static_cast<int>(std::floor(q.y));
    float fx = Smooth(0.0f, 1.0f, q.x - static_cast<float>(x)), fy = Smooth(0.0f, 1.0f, q.y - static_cast<float>(y));
    float a = Hash(x, y, seed), b = Hash(x + 1, y, seed), c = Hash(x, y + 1, seed), d = Hash(x + 1, y + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Cloud(vec2 p, int seed) {
    return 0.55f * Noise(p, 16.0f, seed) + 0.3f * Noise(p, 8.0f, seed + 1) + 0.15f * Noise(p, 4.0f, seed + 2);
}

// `p` runs over the tile in pixels from its centre, y up (toward v = 1).
Ink Puff(vec2 p, float age) {
    float radius = 22.0f + 6.0f * age;
    float body = 1.0f - Smooth(radius * 0.35f, radius, glm::length(p));
    float cloud = Cloud(p + vec2(40.0f * age), 11);
    // Older puffs lose their thin parts first: the noise eats into the body.
    float eaten = Smooth(0.1f + 0.3f * age, 0.4f + 0.3f * age, cloud * (0.7f + 0.3f * body));
    float alpha = body * (age == 0.0f ? 0.7f + 0.3f * cloud : eaten) * (1.0f - 0.35f * age);
    float light = 0.78f + 0.22f * Smooth(-radius, radius, p.y + 6.0f);
    return {light, alpha};
}

Ink Spark(vec2 p) {
    float across = std::exp(-(p.x * p.x) / (2.0f * 2.2f * 2.2f));
    float along = 1.0f - Smooth(6.0f, 30.0f, std::abs(p.y));
    float core = std::exp(-(p.x * p.x) / 2.0f) * (1.0f - Smooth(0.0f, 24.0f, std::abs(p.y)));
    return {1.0f, std::clamp(across * along * 0.85f + core * 0.4f, 0.0f, 1.0f)};
}

Ink Flare(vec2 p) {
    float r = glm::length(p);
    float glow = std::exp(-r * r / (2.0f * 9.0f * 9.0f));
    float core = std::exp(-r * r / (2.0f * 3.0f * 3.0f));
    float fade = 1.0f - Smooth(8.0f, 31.0f, r);
    float cross = (std::exp(-p.x * p.x / 1.6f) + std::exp(-p.y * p.y / 1.6f)) * fade;
    vec2 d{(p.x + p.y) * 0.70710678f, (p.x - p.y) * 0.70710678f};
    float diagonal = (std::exp(-d.x * d.x / 1.0f) + std::exp(-d.y * d.y / 1.0f)) * (1.0f - Smooth(4.0f, 18.0f, r));
    return {1.0f, std::clamp(glow * 0.55f + core + cross * 0.8f + diagonal * 0.35f, 0.0f, 1.0f)};
}

// A round drop with a tail toward +y.
Ink Droplet(vec2 p) {
    vec2 centre{0.0f, -8.0f};
    float round = glm::length(p - centre) - 13.0f;
    float height = std::clamp((p.y - centre.y) / 34.0f, 0.0f, 1.0f);
    float tail = std::abs(p.x) - 13.0f * (1.0f - height) * (1.0f - height);
    float d = p.y > centre.y ? std::max(tail, p.y - 26.0f) : round;
    float alpha = 1.0f - Smooth(-1.5f, 1.5f, d);
    float highlight = std::exp(-glm::dot(p - vec2(-4.0f, -4.0f), p - vec2(-4.0f, -4.0f)) / 18.0f);
    float light = 0.8f + 0.2f * highlight;
    return {light, alpha * (0.75f + 0.25f * highlight)};
}

Ink Frame(int frame, vec2 p) {
    switch (frame) {
        case 0:
            return Puff(p, 0.0f);
        case 1:
            return Spark(p);
        case 2:
            return Flare(p);
        case 3:
            return Droplet(p);
        default:
            return Puff(p, static_cast<float>(frame - 3) / 4.0f);
    }
}

// RGBA bytes, top row first as the PNG stores them.
std::vector<unsigned char> Paint() {
    const int width = TILE * COLUMNS, height = TILE * ROWS;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int frame = (y / TILE) * COLUMNS + x / TILE;
            // Pixel centres, y up within the tile.
            vec2 p{static_cast<float>(x % TILE) + 0.5f - TILE * 0.5f,
                   TILE * 0.5f - (static_cast<float>(y % TILE) + 0.5f)};
            Ink ink = Frame(frame, p);
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            unsigned char* out = &bytes[static_cast<std::size_t>((y * width + x) * 4)];
            out[0] = out[1] = out[2] = byte(ink.light);
            out[3] = byte(ink.alpha);
        }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the particle texture sheet (4 x 2 frames: puff, spark, flare, droplet, smoke)."};
    std::string out = std::string(SALVO_SOURCE_ASSETS) + "/Materials/Textures/Particles.png";
    app.add_option("--out", out, "PNG file to write");
    CLI11_PARSE(app, argc, argv);
    std::vector<unsigned char> bytes = Paint();
    if (!stbi_write_png(out.c_str(), TILE * COLUMNS, TILE * ROWS, 4, bytes.data(), TILE * COLUMNS * 4)) {
        std::fprintf(stderr, "salvo-make-particle-sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d frames of %d px)\n", out.c_str(), COLUMNS, ROWS, TILE);
    return 0;
}
