// The UI's GL draw on a real context (SDL's offscreen driver): widgets land on the pixels the layout
// says, blended over what was there, one draw per texture run of the batch.
//
// The drawing runs in a child process that leaves with _exit: the GL driver keeps allocations until
// process exit, which the sanitizer build would otherwise report as leaks of this test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <epoxy/gl.h>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FileBytes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/gl/UiGlRenderer.h"
#include "engine/ui/text/Text.h"
#include "helpers/ChildReport.h"

namespace engine {
namespace {

// What the child saw, sent back through a pipe as plain bytes.
struct DrawReport {
    int stage = 0;  // 0 drawn; else where it stopped
    int width = 0;
    int height = 0;
    int drawCalls = 0;
    int commands = 0;
    glm::u8vec4 red{0}, background{0}, coin{0}, halfWhite{0}, whiteOverRed{0}, barTip{0}, besideBar{0};
    int brightLabelPixels = 0;
};

Object* Widget(Scene& scene, Object* parent, const RectSpec& layout) {
    Object* o = scene.CreateObject("Widget", parent);
    o->AddComponent<RectTransform>()->SetSpec(layout);
    return o;
}

// Builds a small screen on a 540 x 960 window (canvas scale 0.5) and draws it over a blue clear.
DrawReport DrawInChild() {
    DrawReport report;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindow window;
    WindowSettings settings;
    settings.width = 540;
    settings.height = 960;
    settings.highDpi = false;
    if (!window.Open(settings)) return report.stage = 1, report;
    UiGlRenderer renderer;
    if (!renderer.Initialise()) return report.stage = 2, report;
    const glm::ivec2 size = window.DrawableSize();
    report.width = size.x;
    report.height = size.y;
    Device::Instance().screen.SetDisplaySize(size.x, size.y);

    Engine engine;
    Scene& scene = engine.GetScene();
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Left half red, untextured.
    Widget(scene, canvas, {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})->AddComponent<UiImage>()->color = {1, 0, 0,
                                                                                                                1};
    // The atlas's coin, 200 x 200 units at (700, 200).
    auto atlas = std::make_shared<const SpriteAtlas>(SpriteAtlas::Load(SALVO_TEST_DATA, "ui/TestAtlas"));
    Widget(scene, canvas, {{0, 0}, {0, 0}, {0, 0}, {700, 200}, {200, 200}})
        ->AddComponent<UiImage>()
        ->SetSprite(atlas, "coin");
    // A label in the top band.
    auto bytes = FileBytes::Read(SALVO_TEST_DATA "/ui/DejaVuSans.ttf");
    std::string error;
    auto font = bytes ? UiFont::FromBytes(*bytes, "DejaVuSans", error) : nullptr;
    if (!font) return report.stage = 3, report;
    auto* label = Widget(scene, canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}})->AddComponent<Text>();
    label->SetFont(font);
    label->fontSize = 120;
    label->SetText("SALVO");
    // A green bar turned upright, and half-transparent white over the blue and over the red; all
    // untextured. The white square over the red must be drawn after it, whatever is grouped.
    Object* bar = Widget(scene, canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {800, 1300}, {400, 40}});
    bar->AddComponent<UiImage>()->color = {0, 1, 0, 1};
    bar->SetLocalEulerAngles({0, 0, 90});
    Widget(scene, canvas, {{0, 0}, {0, 0}, {0, 0}, {700, 600}, {200, 200}})->AddComponent<UiImage>()->color = {1, 1, 1,
                                                                                                               0.5f};
    Widget(scene, canvas, {{0, 0}, {0, 0}, {0, 0}, {300, 600}, {200, 200}})->AddComponent<UiImage>()->color = {1, 1, 1,
                                                                                                               0.5f};

    glViewport(0, 0, size.x, size.y);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const UiDrawStats& stats = renderer.Render(engine, size);
    report.drawCalls = stats.drawCalls;
    report.commands = static_cast<int>(renderer.LastList().Commands().size());
    const Bitmap frame = window.ReadPixels();
    report.red = frame.At(100, 480);
    report.background = frame.At(300, 200);
    report.coin = frame.At(400, 150);
    report.halfWhite = frame.At(400, 350);
    report.whiteOverRed = frame.At(200, 350);
    report.barTip = frame.At(400, 740);
    report.besideBar = frame.At(440, 650);
    for (int y = frame.height - 100; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // White over the red: the glyph atlas holds coverage, drawn as white with that alpha.
            const glm::u8vec4 p = frame.At(x, y);
            report.brightLabelPixels += p.x > 200 && p.y > 200 && p.z > 200;
        }
    return report;
}

DrawReport RunChild() { return testhelp::ReportFromChild<DrawReport>(DrawInChild); }

bool Near(glm::u8vec4 actual, glm::u8vec4 expected, int tolerance = 3) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) return false;
    return true;
}

TEST(UiWidgetGlTest, DrawsTheCanvasOverTheFrameWithOneDrawPerTextureRun) {
    const DrawReport r = RunChild();
    ASSERT_EQ(r.stage, 0) << "1: no offscreen GL window, 2: UI program did not build, 3: no font";
    ASSERT_EQ(r.width, 540);
    ASSERT_EQ(r.height, 960);
    EXPECT_TRUE(Near(r.red, {255, 0, 0, 255}));
    EXPECT_TRUE(Near(r.background, {0, 0, 255, 255})) << "nothing drawn where no widget is";
    EXPECT_TRUE(Near(r.coin, {255, 220, 0, 255})) << "the sprite's own pixels";
    EXPECT_TRUE(Near(r.halfWhite, {128, 128, 255, 255})) << "alpha blended over the blue";
    EXPECT_TRUE(Near(r.whiteOverRed, {255, 128, 128, 255})) << "and over the red drawn before it";
    EXPECT_TRUE(Near(r.barTip, {0, 255, 0, 255})) << "the turned bar reaches up";
    EXPECT_TRUE(Near(r.besideBar, {0, 0, 255, 255})) << "and no longer lies across";
    EXPECT_GT(r.brightLabelPixels, 500) << "the label's glyphs, white";
    // coin (atlas) | label (font atlas) | red, the bar, both white squares (untextured): the square
    // over the red comes after it, and the untextured run is kept for last so it can join.
    EXPECT_EQ(r.commands, 3);
    EXPECT_EQ(r.drawCalls, r.commands);
}

}  // namespace
}  // namespace engine
