#include "ScreenTestWorld.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/screens/UIManager.h"

using namespace game;

namespace fs = std::filesystem;

namespace screentest {

namespace {

// File stems under Prefabs/UI, copied from the source assets. `without` is matched against these
// exact spellings, and copy_file throws if a listed template is not there.
const char* const OWN_SCREENS[] = {"Loading", "Transition", "Raycast", "Win", "Lose", "Settings", "Leave", "Pause"};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string StandIn(const std::string& name) {
    // The name is pasted in unescaped, so it must not contain a quote or a backslash.
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]})";
}

// The in-battle display as the game embeds the pause dialog: hidden inside it until a pause.
const char* GAMEPLAY = R"({"name": "Gameplay",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "UIGameplay", "fields": {"pauseDialog": "Pause"}}
  ],
  "children": [{"template": "Prefabs/UI/Pause", "active": false}]})";

}  // namespace

ScreenStore::ScreenStore(const std::set<std::string>& without) {
    const fs::path source = SALVO_SOURCE_ASSETS;
    const fs::path& root = folder.Path();
    for (const char* part : {"UI", "Fonts", "Animations/Screens", "Audio/SFX", "Audio/BGM"}) {
        // fs::copy creates only the last directory of its target, so "Animations/Screens" needs
        // "Animations" to exist first.
        fs::create_directories((root / part).parent_path());
        fs::copy(source / part, root / part, fs::copy_options::recursive);
    }
    fs::create_directories(root / "Prefabs/UI");
    // The rows the dialogs embed.
    fs::copy(source / "Prefabs/UI/Parts", root / "Prefabs/UI/Parts", fs::copy_options::recursive);
    // The screen table, as shipped: what the screen manager loads and switches.
    fs::copy_file(source / "Prefabs/UI/Screens.json", root / "Prefabs/UI/Screens.json");
    for (const char* screen : OWN_SCREENS) {
        if (without.count(screen)) continue;
        const std::string file = std::string("Prefabs/UI/") + screen + ".json";
        fs::copy_file(source / file, root / file);
    }
    for (const char* screen : {"MainMenu", "Shop", "Tutorial"})
        if (!without.count(screen)) Write(root / "Prefabs/UI" / (std::string(screen) + ".json"), StandIn(screen));
    if (!without.count("Gameplay")) Write(root / "Prefabs/UI/Gameplay.json", GAMEPLAY);
    // Without the recursive option this takes only the files directly inside the folder. The
    // stages come from the core tests' store, not from the shipped assets.
    fs::copy(coretest::CoreTestWorld::StoreRoot() / "Prefabs/Stages", root / "Prefabs/Stages");
}

ScreenTestWorld::ScreenTestWorld(const std::set<std::string>& without, const std::string& dataDir,
                                 const StoreEdit& edit)
    : store([&] {
          // Members initialise in declaration order, so the edit is finished before `world` opens
          // the same root. Destruction runs in reverse: the world goes before its folder.
          auto made = std::make_unique<ScreenStore>(without);
          if (edit) edit(made->Root());
          return made;
      }()),
      world(std::make_unique<coretest::CoreTestWorld>(store->Root(), dataDir)) {
    engine::Scene& scene = world->Scene();
    game = &world->PlaceGameManager();
    audio = scene.CreateObject("AudioManager")->AddComponent<AudioManager>();
    engine::Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Created detached so that `canvas` is set before Publish puts the object into the scene.
    engine::Object* host = scene.CreateDetached("UIManager");
    ui = host->AddComponent<UIManager>();
    ui->canvas = canvas;
    scene.Publish(host);
}

bool ScreenTestWorld::RunStartup() {
    return world->RunUntil([&] { return ui->StartupsDone() > 0; }, 1000) >= 0;
}

void ScreenTestWorld::RunRealSeconds(double seconds) {
    // The microsecond taken off absorbs rounding in the summed frame times, which could otherwise
    // cost one extra frame.
    const double until = world->RealTime() + seconds - 1e-6;
    world->RunUntil([&] { return world->RealTime() >= until; }, 100000);
}

void ScreenTestWorld::Tap(const engine::RectTransform& widget) {
    engine::Input& input = engine::Engine::Current()->GetInput();
    const glm::vec2 at = widget.ScreenPosition();
    // Both events are queued at one point before a frame runs, so the pointer never moves between
    // press and release.
    input.Feed({engine::InputEventKind::DOWN, at});
    input.Feed({engine::InputEventKind::UP, at});
    world->Frames(2);
}

void ScreenTestWorld::PressBack() {
    engine::Engine::Current()->GetInput().Feed({engine::InputEventKind::BACK});
    world->Frames(1);
}

const engine::RectTransform* RectAt(engine::Object* root, const std::string& path) {
    engine::Object* found = root ? root->Find(path) : nullptr;
    return found ? found->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace screentest
