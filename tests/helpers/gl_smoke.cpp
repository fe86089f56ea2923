// Opens a window (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise), draws a small sea
// scene with every kind of draw the renderer has, saves the frame as a PNG and prints where known
// things should appear on it, one "name x y" line each, for GlSmokeTest to check.
//   gl_smoke OUT.png [--scale S] [--abuse]
// S < 1 draws at a lower render resolution and scales up; --abuse first feeds the renderer broken
// shaders and unusable draw items, which must be logged or skipped without harm to later frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/ShaderProgram.h"

namespace {

using namespace engine;

std::shared_ptr<Texture> DashTexture() {
    Bitmap dash = Bitmap::Filled(16, 4, {255, 255, 255, 0});
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 4; ++y) dash.Set(x, y, glm::u8vec4(255));
    return std::make_shared<Texture>(std::move(dash), "dash");
}

std::shared_ptr<Texture> SoftDot() {
    Bitmap dot = Bitmap::Filled(32, 32, glm::u8vec4(0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            float a = std::fmax(0.0f, 1.0f - d * d);
            dot.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * 255)});
        }
    return std::make_shared<Texture>(std::move(dot), "dot");
}

Material Lit(const glm::vec4& colour) {
    Material m;
    m.shader = ShaderKind::LIT;
    m.colour = colour;
    return m;
}

struct Scene {
    Mesh sea{Primitives::Plane(400, 400, 160, 160), "sea"};
    Mesh box{Primitives::Box(), "box"};
    Mesh cylinder{Primitives::Cylinder(), "cylinder"};
    Mesh sphere{Primitives::Sphere(0.5f, 10, 6), "sphere"};
    Material seaMaterial, skyMaterial, line, sparks;
    Material hull = Lit({0.55f, 0.58f, 0.62f, 1});
    Material deck = Lit({0.78f, 0.72f, 0.6f, 1});
    Material target = Lit({0.85f, 0.2f, 0.15f, 1});
    Material buoy = Lit({0.95f, 0.75f, 0.2f, 1});
    LineStrip arc;
    ParticleBatch burst;

    Scene() {
        seaMaterial.shader = ShaderKind::SEA;
        seaMaterial.colour = {0.04f, 0.26f, 0.46f, 1};
        seaMaterial.SetColour("crestColour", {0.16f, 0.52f, 0.68f, 1});
        skyMaterial.shader = ShaderKind::SKY;
        skyMaterial.SetColour("topColour", {0.16f, 0.4f, 0.78f, 1});
        skyMaterial.SetColour("horizonColour", {0.78f, 0.87f, 0.94f, 1});
        line.shader = ShaderKind::UNLIT;
        line.blend = BlendMode::ALPHA;
        line.colour = {1, 1, 1, 0.9f};
        line.mainTexture = DashTexture();
        arc.startWidth = arc.endWidth = 0.35f;
        line.mainTextureScale = {1.0f / arc.startWidth, 1};
        for (int i = 0; i <= 24; ++i) {
            float t = i / 24.0f;
            arc.points.push_back({-1.5f + 4.5f * t, 1.2f + 9.0f * t * (1 - t), -2.0f + 30.0f * t});
        }
        sparks.shader = ShaderKind::UNLIT;
        sparks.blend = BlendMode::ADDITIVE;
        sparks.mainTexture = SoftDot();
        for (int i = 0; i < 24; ++i) {
            float a = i * 2.3999f, r = 0.3f + 0.06f * i;
            burst.particles.push_back({{6.5f + r * std::cos(a), 2.2f + r * std::sin(a) * 0.8f, 36.0f},
                                       0.9f - 0.02f * i,
                                       {1.0f, 0.55f - 0.015f * i, 0.15f, 0.9f},
                                       0});
        }
    }

    static glm::mat4 Place(const glm::vec3& at, const glm::vec3& scale, float yawDegrees = 0) {
        glm::mat4 m = glm::translate(glm::mat4(1), at);
        m = m * glm::mat4_cast(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        return glm::scale(m, scale);
    }

    void Fill(RenderFrame& frame) {
        frame.sky = &skyMaterial;
        frame.fog.enabled = true;
        frame.fog.colour = glm::vec3(skyMaterial.GetColour("horizonColour"));
        frame.fog.start = 20;
        frame.fog.end = 190;
        frame.time = 1.5f;
        frame.meshes.push_back({&sea, &seaMaterial, glm::mat4(1)});
        // The player's boat, near, and a red target ship out on the water.
        frame.meshes.push_back({&box, &hull, Place({-1.5f, 0.3f, -1}, {1.6f, 0.9f, 5})});
        frame.meshes.push_back({&box, &deck, Place({-1.5f, 1.1f, -1.6f}, {1.0f, 0.8f, 1.6f})});
        frame.meshes.push_back({&cylinder, &hull, Place({-1.5f, 1.6f, 0.4f}, {0.5f, 0.6f, 0.5f})});
        frame.meshes.push_back({&box, &target, Place({6.5f, 0.9f, 36}, {4, 2, 7}, -25)});
        frame.meshes.push_back({&sphere, &buoy, Place({-7, 0.4f, 22}, glm::vec3(1.2f))});
        frame.lines.push_back({&arc, &line});
        frame.particles.push_back({&burst, &sparks});
    }
};

CameraView SmokeCamera(const glm::ivec2& size) {
    CameraView camera;
    camera.fieldOfView = 60;
    camera.aspect = static_cast<float>(size.x) / size.y;
    camera.position = {0, 6.5f, -13};
    camera.rotation = glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0));
    return camera;
}

void PrintSpot(const CameraView& camera, const glm::ivec2& size, const char* name, const glm::vec3& world) {
    ScreenPoint p = camera.WorldToScreenPoint(world, size.x, size.y);
    std::printf("%s %d %d\n", name, static_cast<int>(p.x), static_cast<int>(p.y));
}

}  // namespace

// Mesa's GL drivers keep a few allocations until exit and unload before the leak check can name
// them; in a sanitizer build the helper would fail on those alone.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Bad input the renderer must survive: shaders that do not compile or link, and draw items with
// missing or unusable parts. Prints how many shaders came out valid.
static void Abuse(GlRenderer& renderer, const CameraView& camera) {
    ShaderProgram broken, unlinked;
    bool builtBroken = broken.Build("broken", "void main() { gl_Position = vec4(0.0); }", "void main() { oops }");
    bool builtUnlinked = unlinked.Build("unlinked", "void main() { gl_Position = vec4(0.0); }",
                                        "out vec4 c; void NotMain() { c = vec4(1.0); }");
    broken.Use();
    broken.Set("uColour", glm::vec4(1));
    std::printf("valid_shaders %d\n", static_cast<int>(builtBroken) + static_cast<int>(builtUnlinked));

    static Mesh empty{MeshData{}, "empty"};
    static Mesh box{Primitives::Box(), "box"};
    static Material sky, sea, lit;
    sky.shader = ShaderKind::SKY;
    sea.shader = ShaderKind::SEA;
    static LineStrip noPoints, onePoint{{{1, 1, 1}}};
    static ParticleBatch none;
    RenderFrame frame;
    frame.camera = camera;
    frame.meshes = {{nullptr, &lit, glm::mat4(1)},
                    {&box, nullptr, glm::mat4(1)},
                    {&box, &sky, glm::mat4(1)},
                    {&empty, &lit, glm::mat4(1)},
                    {&box, &lit, glm::mat4(0)}};
    frame.lines = {{&noPoints, &lit}, {&onePoint, &lit}, {nullptr, &lit}, {&onePoint, nullptr}, {&onePoint, &sea}};
    frame.particles = {{&none, &lit}, {nullptr, &lit}};
    frame.sky = &lit;  // not a sky material: drawn as nothing
    renderer.Render(frame);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gl_smoke OUT.png [--scale S] [--abuse]\n");
        return 2;
    }
    float scale = 1.0f;
    bool abuse = false;
    bool warm = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--warm") warm = true;
        if (arg == "--scale" && i + 1 < argc) scale = std::strtof(argv[++i], nullptr);
        if (arg == "--abuse") abuse = true;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlWindow window;
    if (!window.Open(WindowSettings{})) {
        std::fprintf(stderr, "gl_smoke: %s\n", window.LastError().c_str());
        return 3;
    }
    GlRenderer renderer;
    if (!renderer.Initialise()) return 4;
    glm::ivec2 size = window.DrawableSize();
    renderer.SetOutputSize(size);
    renderer.SetRenderResolution(glm::ivec2(glm::vec2(size) * scale));

    Scene scene;
    RenderFrame frame;
    frame.camera = SmokeCamera(size);
    if (abuse) Abuse(renderer, frame.camera);
    scene.Fill(frame);
    // A mesh and a particle material that this frame does not show, warmed up first: drawn
    // nowhere, yet resident afterwards.
    static Material warmLit, warmSparks;
    warmLit.mainTexture = DashTexture();
    warmSparks.mainTexture = SoftDot();
    warmSparks.blend = BlendMode::ADDITIVE;
    static Mesh warmBox{Primitives::Box(), "warm box"};
    // Static here: the warm-up's hold on them is an empty owner.
    const auto held = [](const auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        return std::shared_ptr<T>(std::shared_ptr<void>(), p);
    };
    if (warm) frame.warmUp = {{held(&warmBox), held(&warmLit)}, {nullptr, held(&warmSparks)}};
    window.PollEvents();
    renderer.Render(frame);
    if (warm)
        std::printf("warmed %d %d\n", renderer.Stats().warmedUp,
                    static_cast<int>(warmLit.mainTexture->Gpu().CopyCount() +
                                     warmSparks.mainTexture->Gpu().CopyCount() + warmBox.Gpu().CopyCount()));
    if (!window.SavePng(argv[1])) return 5;
    window.SwapBuffers();

    PrintSpot(frame.camera, size, "target", {6.5f, 1.2f, 36});
    PrintSpot(frame.camera, size, "hull", {-1.5f, 0.5f, -3.5f});
    PrintSpot(frame.camera, size, "sea", {3, 0, 8});
    std::printf("sky %d %d\n", size.x / 2, size.y - 20);
    std::printf("draws %d\n", renderer.Stats().drawCalls);
    return 0;
}
