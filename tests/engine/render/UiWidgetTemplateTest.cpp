// A screen written as a template: every widget and UI asset kind read from the resource store,
// references pointing into each instance, and the instance working under the pointer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateKind.h"
#include "engine/device/Device.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// References are written as an object path from the template's root, a colon and a component type;
// an empty path, as in ":ToggleGroup", means the root itself. Some values are chosen to be
// corrected on load: both toggles of one group are on, and the slider's value 2 lies beyond its
// end at 1. Tests look widgets up by these same paths, so renaming an object means changing both.
const char* const SETTINGS = R"({
  "name": "Settings",
  "components": [
    {"type": "Canvas", "fields": {"sortOrder": 2}},
    {"type": "Animator", "fields": {"controller": "UI/Anim/Dialog"}},
    {"type": "UiGroup"},
    {"type": "ToggleGroup"}
  ],
  "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.9], "sizeDelta": [0, 0]}},
      {"type": "UiImage", "fields": {"sprite": "UI/Atlas", "spriteName": "panel", "type": "SLICED", "color": "#336699"}}
    ], "children": [
      {"name": "Accept", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [400, 120]}},
        {"type": "UiImage", "fields": {"sprite": "UI/Coin"}},
        {"type": "Button", "fields": {"pressedScale": 0.9}}
      ], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "OK <sprite=2>", "font": "Fonts/Main", "fontSize": 48, "alignH": "CENTER",
                                      "alignV": "MIDDLE", "spriteSheet": "UI/Atlas", "effect": "OUTLINE"}}
        ]}
      ]},
      {"name": "Sound", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [-200, 100], "sizeDelta": [200, 100]}},
        {"type": "UiImage"},
        {"type": "Toggle", "fields": {"isOn": true, "graphic": "Panel/Sound/Check:UiImage", "group": ":ToggleGroup"}}
      ], "children": [{"name": "Check", "components": [{"type": "UiImage", "fields": {"sprite": "UI/Atlas", "spriteIndex": 0}}]}]},
      {"name": "Vibrate", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [200, 100], "sizeDelta": [200, 100]}},
        {"type": "UiImage"},
        {"type": "Toggle", "fields": {"isOn": true, "graphic": "Panel/Vibrate/Check:UiImage", "group": ":ToggleGroup"}}
      ], "children": [{"name": "Check", "components": [{"type": "UiImage"}]}]},
      {"name": "Volume", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [600, 60]}},
        {"type": "UiImage"},
        {"type": "Slider", "fields": {"value": 2, "fillRect": "Panel/Volume/Fill"}}
      ], "children": [{"name": "Fill", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}},
        {"type": "UiImage", "fields": {"type": "FILLED", "fillMethod": "RADIAL_360", "fillOrigin": "TOP", "fillAmount": 0.5}}
      ]}]}
    ]}
  ]
})";

// One state, also the default, whose alpha rises from 0 at time 0 to 1 at time 0.3.
const char* const DIALOG = R"({"default": "Open", "states": {"Open": {"tracks": [
  {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1}]}]}}})";

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before anything reads it. Binary mode keeps the bytes exactly as given.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class UiWidgetTemplate : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // in one process share the name, so each must clear it before the next. MakeRoot runs inside
    // the initialiser of store, so the files exist before the store is constructed.
    UiWidgetTemplate()
        : root(fs::temp_directory_path() / ("salvo-ui-template-" + std::to_string(::getpid()))), store(MakeRoot(root)) {
        Device::Instance().screen.SetDisplaySize(1080, 1920);
        // Component types and asset kinds must be known before a template is read. The component
        // registry is global while the store is new for each test, so this registration has to
        // bear being repeated.
        RegisterUiModule(ComponentRegistry::Global(), store);
        TemplateKind::Register(store);
    }
    ~UiWidgetTemplate() override {
        Device::Instance().Reset();
        // Needed between tests of one process: copy_file in MakeRoot throws when its target
        // already exists.
        fs::remove_all(root);
    }

    // Lays out a small resource folder from the shared test data. Templates name these files
    // without extension: "Fonts/Main" is Main.ttf and "UI/Anim/Dialog" is Dialog.anim.json.
    static fs::path MakeRoot(const fs::path& at) {
        const fs::path data = SALVO_TEST_DATA;
        fs::create_directories(at / "Fonts");
        fs::create_directories(at / "UI");
        fs::copy_file(data / "ui/DejaVuSans.ttf", at / "Fonts/Main.ttf");
        fs::copy_file(data / "ui/TestAtlas.png", at / "UI/Atlas.png");
        // The same picture as the atlas but with no JSON beside it, which makes it load as a
        // single sprite named after the file.
        fs::copy_file(data / "ui/TestAtlas.png", at / "UI/Coin.png");
        std::ifstream sidecar(data / "ui/TestAtlas.json");
        std::string json((std::istreambuf_iterator<char>(sidecar)), std::istreambuf_iterator<char>());
        // Points the copied description at the picture's new place. 12 is the length of the text
        // being replaced, and only its first occurrence changes. If the test data stops containing
        // it, find returns npos and replace throws.
        json.replace(json.find("ui/TestAtlas"), 12, "UI/Atlas");
        Write(at / "UI/Atlas.json", json);
        Write(at / "UI/Anim/Dialog.anim.json", DIALOG);
        // Well-formed JSON with a property name the clip reader does not accept, so it tests
        // checking of content rather than parsing.
        Write(at / "UI/Anim/Broken.anim.json",
              R"({"states": {"Open": {"tracks": [{"property": "hue", "keys": []}]}}})");
        Write(at / "Prefabs/UI/Settings.json", SETTINGS);
        return at;
    }

    // Runs one frame so that the new components have started before a test looks at them. An
    // ASSERT cannot be used in a function that returns a value, so a failed load comes back as
    // null and callers must check for it.
    Object* Instantiate(const char* path = "Prefabs/UI/Settings") {
        Object* screen = Prefab::Instantiate(store, path);
        EXPECT_NE(screen, nullptr) << path;
        engine.Frame();
        return screen;
    }
    // Press and release are fed in separate frames, so the widget sees the press as a state of its
    // own before the release turns it into a click.
    void Tap(glm::vec2 p) {
        engine.GetInput().Feed({InputEventKind::DOWN, p});
        engine.Frame();
        engine.GetInput().Feed({InputEventKind::UP, p});
        engine.Frame();
    }
    template <class T>
    static T* Part(Object* screen, const char* path) {
        // Gives null both for a path that leads nowhere and for an object without the component.
        // Most callers use the result directly, so a wrong path ends in a crash rather than a
        // failed check.
        Object* o = screen->Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // The order of these members matters: root must be set before store is built from it, and
    // engine, being last, is destroyed first, so the scene's objects go while the store still
    // exists.
    fs::path root;
    ResourceStore store;
    Engine engine;
};

TEST_F(UiWidgetTemplate, EveryWidgetAndAssetComesFromTheTemplate) {
    ASSERT_NE(ComponentRegistry::Global().Find(Canvas::TYPE_NAME), nullptr);
    Object* screen = Instantiate();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetComponent<Canvas>()->sortOrder, 2);

    auto* panel = Part<UiImage>(screen, "Panel");
    ASSERT_NE(panel->CurrentSprite(), nullptr);
    EXPECT_EQ(panel->CurrentSprite()->name, "panel");
    EXPECT_EQ(panel->type, ImageType::SLICED);
    // The blue part of "#336699" is 0x99, or 153 of 255, giving 0.6.
    EXPECT_NEAR(panel->color.z, 0x99 / 255.0f, 1e-4f);
    auto* coin = Part<UiImage>(screen, "Panel/Accept");
    ASSERT_NE(coin->CurrentSprite(), nullptr) << "a lone picture is an atlas of one sprite";
    EXPECT_EQ(coin->CurrentSprite()->name, "Coin");
    EXPECT_EQ(coin->CurrentSprite()->width, coin->sprite->Texture().Width());

    auto* label = Part<Text>(screen, "Panel/Accept/Label");
    ASSERT_TRUE(label->font) << "font asset resolved";
    const TextLayoutResult& layout = label->Refresh();
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.badTags, 0) << "the inline sprite is in the label's sheet";

    auto* sound = Part<Toggle>(screen, "Panel/Sound");
    auto* vibrate = Part<Toggle>(screen, "Panel/Vibrate");
    EXPECT_EQ(sound->group.Get(), screen->GetComponent<ToggleGroup>());
    EXPECT_EQ(sound->graphic.Get(), Part<UiImage>(screen, "Panel/Sound/Check"));
    // Only says that exactly one is on, leaving open which of the two the group keeps.
    EXPECT_TRUE(sound->IsOn() != vibrate->IsOn()) << "the group keeps one of the two that were both on";

    auto* volume = Part<Slider>(screen, "Panel/Volume");
    EXPECT_FLOAT_EQ(volume->Value(), 1.0f) << "held at the end from the start";
    // The template gives the fill an anchorMax.x of 0, so a 1 here shows that the slider has moved
    // its fill without any input.
    EXPECT_FLOAT_EQ(volume->fillRect->anchorMax.x, 1.0f);
    EXPECT_EQ(Part<UiImage>(screen, "Panel/Volume/Fill")->fillMethod, FillMethod::RADIAL_360);

    EXPECT_EQ(screen->GetComponent<Animator>()->CurrentState(), "Open");
    UiBatch batch;
    UiSystem::Of(engine).BuildBatch(batch);
    // A lower bound only, because the real number depends on how many quads the label's glyphs and
    // the sliced panel take.
    EXPECT_GT(batch.QuadCount(), 10u);
}

TEST_F(UiWidgetTemplate, InstancesAndTheirCopiesAnswerTheirOwnPointer) {
    Object* screen = Instantiate();
    ASSERT_NE(screen, nullptr);
    auto* accept = Part<Button>(screen, "Panel/Accept");
    int clicks = 0;
    accept->onClick.AddListener([&] { ++clicks; });
    // At 1080 x 1920 the canvas scale is 1, so units are pixels. Accept names no anchors or pivot
    // and takes the centred defaults: 300 below the panel's centre (540, 960) is (540, 660).
    const glm::vec2 centre = accept->GetComponent<RectTransform>()->ScreenPosition();
    EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 660.0f, 1e-3f);
    Tap(centre);
    EXPECT_EQ(clicks, 1);

    // A copy on top: its own button, with none of the original's listeners; its toggles in its own group.
    Object* copy = engine.GetScene().Clone(*screen);
    engine.Frame();
    auto* copiedAccept = Part<Button>(copy, "Panel/Accept");
    EXPECT_EQ(copiedAccept->onClick.ListenerCount(), 0u);
    EXPECT_EQ(Part<Toggle>(copy, "Panel/Sound")->group.Get(), copy->GetComponent<ToggleGroup>());
    // The copied toggles must not have joined the original's group, which would then hold four.
    EXPECT_EQ(screen->GetComponent<ToggleGroup>()->Toggles().size(), 2u);
    // The copy has the same layout and sort order, so both buttons lie under this one point and
    // only draw order decides between them.
    Tap(centre);
    EXPECT_EQ(clicks, 1) << "the copy is drawn later, so on top: it takes the tap";

    copy->SetActive(false);
    Tap(centre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiWidgetTemplate, BrokenClipFileIsAWarningAndTheScreenStillWorks) {
    Write(
        root / "Prefabs/UI/BrokenDialog.json",
        R"({"name": "BrokenDialog", "components": [{"type": "Canvas"}, {"type": "Animator", "fields": {"controller": "UI/Anim/Broken"}}],
              "children": [{"name": "Close", "components": [{"type": "UiImage"}, {"type": "Button"}]}]})");
    // Created before the screen is instantiated, because the warning is logged while the clip is
    // being read.
    LogCapture log;
    Object* screen = Instantiate("Prefabs/UI/BrokenDialog");
    ASSERT_NE(screen, nullptr);
    // The message carries the path of the offending value inside the JSON, and a count of exactly
    // 1 also rules out repeats in later frames so far run.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "/states/Open/tracks/0/property"), 1) << log.All();
    // One bad track rejects the whole clip file: the reference stays empty, yet the Animator
    // component itself is still there.
    EXPECT_FALSE(screen->GetComponent<Animator>()->controller);
    int clicks = 0;
    Part<Button>(screen, "Close")->onClick.AddListener([&] { ++clicks; });
    // The middle of the 1080 x 1920 screen, well inside Close, whose rectangle is that of the
    // canvas.
    Tap({540, 960});
    EXPECT_EQ(clicks, 1) << "a child without a RectTransform fills the screen";
}

}  // namespace
}  // namespace engine
