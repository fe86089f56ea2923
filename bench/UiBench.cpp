// Scratch benchmark of the UI widgets (not part of the tree): a shop-like screen of 10 panels,
// each with 10 buttons carrying an icon and a label, plus 6 radial fills.
#include <benchmark/benchmark.h>
#include <memory>
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FileBytes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
using namespace engine;
namespace {
// The constructor builds the whole screen and runs one frame, so each benchmark starts from a UI
// that has been through the engine once. It holds 216 images and texts: 10 panels, 100 icons, 100
// labels and 6 fills.
struct Screen {
    Engine engine;
    std::shared_ptr<const SpriteAtlas> atlas =
        std::make_shared<const SpriteAtlas>(SpriteAtlas::Load(SALVO_TEST_DATA, "ui/TestAtlas"));
    std::shared_ptr<const UiFont> font;
    Screen(bool rotate) {
        // The display size belongs to the shared Device, not to this engine, and is set before the
        // first frame runs.
        Device::Instance().screen.SetDisplaySize(1080, 1920);
        std::string error;
        font = UiFont::FromBytes(*FileBytes::Read(SALVO_TEST_DATA "/ui/DejaVuSans.ttf"), "f", error);
        Scene& s = engine.GetScene();
        Object* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        for (int p = 0; p < 10; ++p) {
            // A step of 190 with a height of 180 leaves gaps of 10 between panels; the last one
            // covers 1710 to 1890.
            Object* panel = Make(canvas, {0, p * 190.0f}, {1000, 180});
            auto* bg = panel->AddComponent<UiImage>();
            bg->SetSprite(atlas, "panel");
            bg->type = ImageType::SLICED;
            for (int b = 0; b < 10; ++b) {
                Object* button = Make(panel, {b * 100.0f, 0}, {90, 170});
                button->AddComponent<UiImage>()->SetSprite(atlas, "coin");
                button->AddComponent<Button>();
                // The label is created as a child of the button, so it turns along with the icon.
                if (rotate) button->SetLocalEulerAngles({0, 0, 10});
                Object* label = Make(button, {0, 0}, {90, 40});
                auto* t = label->AddComponent<Text>();
                t->SetFont(font);
                t->fontSize = 28;
                t->SetText("125");
            }
        }
        for (int i = 0; i < 6; ++i) {
            // At an offset of 1800 the fills overlap the last panel's range of 1710 to 1890. They
            // are created after the panels under the same canvas, so they follow them in the
            // hierarchy.
            auto* fill = Make(canvas, {i * 150.0f, 1800}, {100, 100})->AddComponent<UiImage>();
            fill->type = ImageType::FILLED;
            fill->fillMethod = FillMethod::RADIAL_360;
            // A partial turn, about 238 of 360 degrees.
            fill->fillAmount = 0.66f;
        }
        engine.Frame();
    }
    Object* Make(Object* parent, glm::vec2 at, glm::vec2 size) {
        Object* o = engine.GetScene().CreateObject("W", parent);
        auto* r = o->AddComponent<RectTransform>();
        // Both anchors and the pivot sit at the same corner, so `at` is the offset from the
        // parent's corner and `size` is the full size, independent of how large the parent is.
        r->anchorMin = r->anchorMax = r->pivot = glm::vec2(0);
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return o;
    }
};

void BM_UiBuildBatch(benchmark::State& state) {
    Screen screen(state.range(0) != 0);
    // Lives outside the loop, so every build is handed the same batch.
    UiBatch batch;
    UiSystem& ui = UiSystem::Of(screen.engine);
    for (auto _ : state) {
        ui.BuildBatch(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
    state.counters["quads"] = static_cast<double>(batch.QuadCount());
    state.counters["draws"] = static_cast<double>(batch.Commands().size());
    state.counters["graphics"] = ui.BuildStats().graphics;
}
BENCHMARK(BM_UiBuildBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UiBuildDrawList(benchmark::State& state) {
    Screen screen(state.range(0) != 0);
    UiDrawList list;
    UiSystem& ui = UiSystem::Of(screen.engine);
    // An untimed first build lets the list grow before allocations are counted, so the counter
    // shows what repeated builds cost.
    ui.BuildDrawList(list);
    std::uint64_t before = AllocCount(), n = 0;
    for (auto _ : state) {
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.Indices().data());
        ++n;
    }
    state.counters["allocs/iter"] = double(AllocCount() - before) / double(n);
    state.counters["draws"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_UiBuildDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    Screen screen(false);
    UiSystem& ui = UiSystem::Of(screen.engine);
    // Taken in the widgets' own units and origin, x = 455 falls in button 4 of the first panel
    // (400 to 490) and y = 95 in its 0 to 170, outside the label's 0 to 40.
    for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast({455, 95}));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

void BM_UiIdleFrame(benchmark::State& state) {
    Screen screen(false);
    // One more frame after the constructor's, ahead of the allocation count, so that work left
    // over from building the screen is not charged to idle frames.
    screen.engine.Frame();
    std::uint64_t before = AllocCount(), n = 0;
    for (auto _ : state) {
        screen.engine.Frame();
        ++n;
    }
    state.counters["allocs/iter"] = double(AllocCount() - before) / double(n);
}
BENCHMARK(BM_UiIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_UiTapFrame(benchmark::State& state) {
    Screen screen(false);
    bool down = true;
    for (auto _ : state) {
        // Each iteration feeds one event, before the frame that handles it, so a full tap takes
        // two iterations. The reported time is thus an average over press frames and release
        // frames.
        screen.engine.GetInput().Feed({down ? InputEventKind::DOWN : InputEventKind::UP, {455, 95}});
        down = !down;
        screen.engine.Frame();
    }
}
BENCHMARK(BM_UiTapFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
