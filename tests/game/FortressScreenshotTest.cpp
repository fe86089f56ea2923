// A player can see the fortress's superstructure on the real picture: stage 30's fortress node,
// started as the app's --battle starts it, drawn with OpenGL on SDL's offscreen driver at 9:16 and
// 9:19.5, in either hand's layout. Once the fortress and its escorts are in, one frame is drawn
// three ways from the same state: whole, without the UI pass, and without the fortress's model. The
// superstructure's projected cells must lie inside the picture, the fortress must be what is drawn
// there (the frame differs from the one without it), and the UI pass may change almost none of
// those pixels.
//
// The drawing runs in a child process that leaves with _exit: the GL driver keeps allocations until
// process exit, which the sanitizer build would otherwise report as leaks of this test binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "CoreTestWorld.h"
#include "FortressSilhouette.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/data/Prefab.h"
#include "engine/device/Device.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/ui/gl/UiGlRenderer.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"
#include "game/replay/BattleStarter.h"
#include "helpers/ChildReport.h"

using namespace game;

namespace {

// Cells of the superstructure's silhouette, in pixels a side.
constexpr float CELL = 4.0f;
// A channel that moves by more than this between two drawings of the same state was drawn over.
constexpr int CHANGED = 12;
// Frames the fortress and its escorts may take to come in after Play (10 s of the game clock).
constexpr int ARRIVAL_FRAMES = 600;
// Frames shown once they are in before the picture is taken: the fortress has settled at its station.
constexpr int SETTLE_FRAMES = 60;

// What the child saw, sent back through a pipe as plain bytes.
struct ShotReport {
    int stage = 0;  // 0 drawn; else where it stopped
    int width = 0, height = 0;
    int cells = 0;    // the superstructure's silhouette
    int outside = 0;  // cells outside the picture
    int drawn = 0;    // cells where the frame differs from the one without the fortress
    int underUi = 0;  // of those, cells the UI pass changes
    float box[4] = {0, 0, 0, 0};
    char uiOver[160] = {};  // a cell the UI changes, for the message
};

bool Changed(glm::u8vec4 a, glm::u8vec4 b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(a[k]) - int(b[k])) > CHANGED) return true;
    return false;
}

struct Case {
    const char* name;
    int width, height;
    bool leftHanded;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

ShotReport DrawInChild(const Case& c) {
    ShotReport report;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    coretest::CoreTestWorld world(SALVO_SOURCE_ASSETS);
    engine::SdlWindow window;
    engine::WindowSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    settings.highDpi = false;
    if (!window.Open(settings)) return report.stage = 1, report;
    engine::GlRenderer renderer;
    engine::UiGlRenderer ui;
    if (!renderer.Initialise() || !ui.Initialise()) return report.stage = 2, report;
    const glm::ivec2 size = window.DrawableSize();
    report.width = size.x;
    report.height = size.y;
    renderer.SetOutputSize(size);
    engine::Device::Instance().screen.SetDisplaySize(size.x, size.y);

    BattleStarter starter(world.Engine(), {30, 8, c.leftHanded});
    if (!engine::Prefab::Instantiate(world.Resources(), "Scenes/Main")) return report.stage = 3, report;
    if (world.RunUntil([&] { return starter.GetStatus() != BattleStarter::Status::STARTING; }, 1200) < 0 ||
        starter.Failed())
        return report.stage = 4, report;
    LevelController* level = GameManager::Instance()->LevelController();
    if (!level || world.RunUntil([&] { return bool(level->boss); }, 300) < 0) return report.stage = 5, report;
    Boss* boss = level->boss.Get();
    const auto arrived = [&] {
        for (auto& escort : level->currNodeEnemies)
            if (escort && !escort->startMove) return false;
        return boss->startMove;
    };
    if (world.RunUntil(arrived, ARRIVAL_FRAMES) < 0) return report.stage = 6, report;
    world.Frames(SETTLE_FRAMES);

    engine::Engine& engine = world.Engine();
    engine::RenderFrameBuilder builder;
    engine::RenderFrame frame;
    const auto drawScene = [&] {
        const engine::Screen& screen = engine.GetDevice().screen;
        renderer.SetRenderResolution({screen.Width(), screen.Height()});
        builder.Build(engine, frame);
        renderer.Render(frame);
    };
    // A first drawing makes every mesh and texture resident; the three compared come after it.
    drawScene();
    drawScene();
    const engine::Bitmap scene = window.ReadPixels();
    ui.Render(engine, renderer.OutputSize());
    const engine::Bitmap whole = window.ReadPixels();
    engine::Object* model = boss->GetObject().Find("Model");
    auto* hull = model ? model->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!hull) return report.stage = 7, report;
    hull->SetEnabled(false);
    drawScene();
    const engine::Bitmap without = window.ReadPixels();
    hull->SetEnabled(true);

    const engine::Camera* camera = engine::Camera::Main();
    const coretest::Silhouette superstructure =
        coretest::Project(*model, coretest::DECK_HEIGHT, CELL, [camera](const glm::vec3& p) {
            const engine::ScreenPoint s = camera->WorldToScreenPoint(p);
            return glm::vec2(s.x, s.y);
        });
    const coretest::Box box = superstructure.Bounds();
    report.box[0] = box.x0, report.box[1] = box.y0, report.box[2] = box.x1, report.box[3] = box.y1;
    report.cells = static_cast<int>(superstructure.cells.size());
    for (glm::vec2 cell : superstructure.cells) {
        const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
        if (x < 0 || y < 0 || x >= size.x || y >= size.y) {
            ++report.outside;
            continue;
        }
        if (!Changed(scene.At(x, y), without.At(x, y))) continue;
        ++report.drawn;
        if (!Changed(scene.At(x, y), whole.At(x, y))) continue;
        if (++report.underUi == 1) std::snprintf(report.uiOver, sizeof report.uiOver, "(%d, %d)", x, y);
    }
    // For a look at what was compared: SALVO_FORTRESS_SHOTS names a folder for the three pictures.
    if (const char* folder = std::getenv("SALVO_FORTRESS_SHOTS")) {
        const std::string base = std::string(folder) + "/" + c.name;
        engine::PngFile::Write(whole, base + "-whole.png");
        engine::PngFile::Write(scene, base + "-scene.png");
        engine::PngFile::Write(without, base + "-without.png");
    }
    return report;
}

ShotReport RunChild(const Case& c) {
    return testhelp::ReportFromChild<ShotReport>([&c] { return DrawInChild(c); });
}

class FortressScreenshot : public testing::TestWithParam<Case> {};

TEST_P(FortressScreenshot, APlayerSeesTheSuperstructure) {
    const Case& c = GetParam();
    const ShotReport r = RunChild(c);
    ASSERT_EQ(r.stage, 0) << "1: no offscreen GL window, 2: a renderer did not build, 3: no main scene, "
                             "4: the battle did not start, 5: no fortress, 6: the fortress did not come in, "
                             "7: the fortress has no model";
    ASSERT_EQ(r.width, c.width);
    ASSERT_EQ(r.height, c.height);
    SCOPED_TRACE(testing::Message() << "superstructure [" << r.box[0] << ", " << r.box[1] << " .. " << r.box[2] << ", "
                                    << r.box[3] << "], " << r.cells << " cells, " << r.drawn << " drawn, " << r.underUi
                                    << " under the UI");
    std::cout << c.name << ": " << r.cells << " cells, " << r.outside << " outside, " << r.drawn << " drawn, "
              << r.underUi << " under the UI\n";
    // At least a two-hundredth of the picture (about 1 % today): a superstructure a player can make out.
    ASSERT_GT(r.cells * CELL * CELL, c.width * c.height / 200.0f);
    EXPECT_EQ(r.outside, 0) << "the superstructure stands inside the picture";
    EXPECT_GE(r.drawn, r.cells * 9 / 10) << "the fortress is what is drawn where its superstructure projects";
    EXPECT_LE(r.underUi, r.drawn / 100) << "the UI covers the superstructure, first at " << r.uiOver;
}

INSTANTIATE_TEST_SUITE_P(Phones, FortressScreenshot,
                         testing::Values(Case{"Stage30At9x16", 540, 960, false},
                                         Case{"Stage30At9x19_5", 540, 1170, false},
                                         Case{"Stage30At9x16LeftHanded", 540, 960, true},
                                         Case{"Stage30At9x19_5LeftHanded", 540, 1170, true}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
