/*
 * Sets up the game without the app around it, so a test can drive it frame by frame. The
 * constructor fills the process-wide services first and builds the engine last; the destructor
 * starts with the engine. Waits go through RunUntil, while a hook at the start of a frame finishes
 * pending loads. The placing methods put into the scene what the game manager and the screens work
 * with. Because services, device and render settings are shared by the process, two worlds should
 * not overlap.
 */
#include "CoreTestWorld.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/audio/AudioDevice.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/data/TemplateKind.h"
#include "engine/data/TemplateParser.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/RenderSettings.h"
#include "game/GameModules.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/GameRun.h"
#include "game/screens/ScreenTable.h"
#include "game/screens/UIManager.h"

using namespace game;

namespace coretest {

CoreTestWorld::CoreTestWorld(const std::filesystem::path& assets, const std::string& dataDir,
                             const engine::ComponentRegistry* registry) {
    GameRun::Begin();
    engine::Device::Instance().Reset();
    resources = std::make_shared<engine::ResourceStore>(assets);
    // Templates look types up in the caller's registry, but RegisterGame below fills the global
    // one; a caller that brings its own must register its types there itself.
    engine::TemplateKind::Register(*resources, registry ? *registry : engine::ComponentRegistry::Global());
    // The rest of what the app registers: every component type, materials, meshes, fonts, clips.
    RegisterGame(engine::ComponentRegistry::Global(), *resources, engine::AudioDevice::Default());
    preferences = std::make_shared<engine::PreferenceStore>();
    if (!dataDir.empty()) preferences->Open(dataDir);
    engine::Services::SetResources(resources);
    engine::Services::SetPreferences(preferences);
    engine = std::make_unique<engine::Engine>();
    // Frames on the virtual clock take microseconds: waiting for the workers makes a load started in
    // one frame complete in the next, whatever the machine's speed.
    engine->AddHook(engine::Engine::Phase::FRAME_BEGIN, [this] {
        // Waiting comes before pumping, so that the workers' results are there to be handed over
        // in this same frame.
        resources->WaitForWorkers();
        resources->Pump();
    });
}

void CoreTestWorld::UsePreferences(std::shared_ptr<engine::PreferenceStore> store) {
    // Both the member and the service are replaced, or the test and the game would use different
    // stores. A reference taken from Preferences() earlier may dangle afterwards.
    preferences = std::move(store);
    engine::Services::SetPreferences(preferences);
}

CoreTestWorld::~CoreTestWorld() {
    // The engine goes first: its hook uses `resources`, and objects that die with it can still
    // reach the services.
    engine.reset();
    engine::Services::Reset();
    engine::RenderSettings::Current().skybox.reset();
    engine::Device::Instance().Reset();
}

std::filesystem::path CoreTestWorld::StoreRoot() { return std::filesystem::path(SALVO_TEST_DATA) / "game_store"; }

double CoreTestWorld::GameTime() const { return engine->GetTime().time; }
double CoreTestWorld::RealTime() const { return engine->GetTime().unscaledTime; }
std::uint64_t CoreTestWorld::FixedSteps() const { return engine->GetTime().fixedStepCount; }

int CoreTestWorld::RunUntil(const std::function<bool()>& done, int limit) {
    for (int frames = 0; frames <= limit; ++frames) {
        // Tested before a frame is run, so 0 means it held from the start and is a success;
        // callers therefore compare with >= 0.
        if (done()) return frames;
        engine->Frame();
    }
    return -1;
}

RoutineHost& CoreTestWorld::Host() {
    if (!host) host = Scene().CreateObject("Test Host")->AddComponent<RoutineHost>();
    return *host;
}

bool CoreTestWorld::RunToEnd(engine::Routine routine, int limit) {
    engine::RoutineHandle handle = Host().Run(std::move(routine));
    return RunUntil([&] { return !handle.IsRunning(); }, limit) >= 0;
}

GameManager& CoreTestWorld::PlaceGameManager() {
    engine::Scene& scene = Scene();
    engine::Object* rig = scene.CreateObject("Camera Rig");
    engine::Object* camera = scene.CreateObject("Main Camera", rig);
    camera->tag = "MainCamera";
    auto* lens = camera->AddComponent<engine::Camera>();
    auto* follow = camera->AddComponent<CameraMovement>();
    engine::Object* sea = scene.CreateObject("Sea");
    auto* seaRenderer = sea->AddComponent<engine::MeshRenderer>();
    engine::Object* stageParent = scene.CreateObject("Stage Parent");

    // Built detached and published once its fields are filled, so the scene does not get a game
    // manager that still lacks its camera, sea or materials.
    engine::Object* host = scene.CreateDetached("GameManager");
    auto* game = host->AddComponent<GameManager>();
    game->cam = lens;
    game->camMove = follow;
    game->water = sea;
    game->waterRender = seaRenderer;
    game->objectParent = stageParent;
    for (int i = 1; i <= 3; ++i) {
        for (auto [table, prefix] : {std::pair{&game->skyboxMat, "Sky"}, std::pair{&game->waterMat, "Sea"}}) {
            auto material = std::make_shared<engine::Material>();
            material->name = prefix + std::to_string(i);
            table->emplace_back().Reset("Materials/" + material->name, material);
        }
    }
    scene.Publish(host);
    return *game;
}

void CoreTestWorld::PlaceShippedScreenTable() {
    std::ifstream in(std::string(SALVO_SOURCE_ASSETS) + "/Prefabs/UI/Screens.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::TemplateError error;
    auto parsed = engine::TemplateParser::Parse(text, {"Prefabs/UI/Screens"}, error);
    if (!parsed || !engine::Prefab::Instantiate(Scene(), *parsed))
        throw std::runtime_error("the shipped screen table does not load: " + error.Message());
}

UIManager& CoreTestWorld::PlaceUIManager() {
    engine::Scene& scene = Scene();
    // Comes first because ScreenTable::Current() below reads the table placed here.
    PlaceShippedScreenTable();
    engine::Object* canvas = scene.CreateObject("Canvas");
    auto* ui = scene.CreateObject("UIManager")->AddComponent<UIManager>();
    // The tests drive the game manager's loads themselves: the start-up routine stays off.
    ui->SetEnabled(false);
    ui->canvas = canvas;
    // A stand-in for every screen of the table, in its fields as the start-up would keep it.
    for (const ScreenTemplate& row : ScreenTable::Current().screens) {
        engine::Object* made = scene.CreateObject(row.name, canvas);
        made->SetActive(false);
        ui->KeepScreen(row.name, made);
    }
    return *ui;
}

bool CoreTestWorld::Preload(GameManager& game) {
    if (!RunToEnd(game.Preload())) return false;
    // The end of the routine is not enough, as the level controller may still be null then; a
    // second wait with its own limit of 2000 frames follows.
    return RunUntil([&] { return game.LevelController() != nullptr; }) >= 0;
}

namespace {
std::atomic<int> folderCount{0};
}

TempFolder::TempFolder() {
    // The process id tells parallel test processes apart and the counter tells folders within one
    // process apart, as in salvo-core-test-4100-0 and salvo-core-test-4100-1.
    path = std::filesystem::temp_directory_path() /
           ("salvo-core-test-" + std::to_string(::getpid()) + "-" + std::to_string(folderCount++));
    // Process ids come round again, so a folder left by a run that ended early is cleared.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // With an error code the call reports failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path, ignored);
}

}  // namespace coretest
