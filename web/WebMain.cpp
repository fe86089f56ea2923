// The game in a browser: the same engine, scene and assets as the desktop app, on the web backend,
// with the frame loop as the page's animation callback. The page's address may ask for another
// scene (?scene=Scenes/Range), the battle log (?watch=1) and a frame-time report every N frames
// (?frames=N).
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "game/GameModules.h"
#include "game/replay/BattleRecorder.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayTheater.h"
#include "game/screens/UILoading.h"
#include "web/BattleWatch.h"
#include "web/FrameReport.h"
#include "web/ReplayStorage.h"

namespace {

// clang-format off
EM_JS(char*, JsQueryValue, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// clang-format on

// clang-format off
EM_JS(void, JsShowProblem, (const char* text), {
    if (typeof window.salvoProblem === "function") window.salvoProblem(UTF8ToString(text));
});
// clang-format on

// The release the page and its script are of (window.salvoRelease, salvoScriptRelease).
// clang-format off
EM_JS(char*, JsPageReleases, (), {
    const text = String(window.salvoRelease) + " " + String(window.salvoScriptRelease);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
// clang-format on

// clang-format off
EM_JS(void, JsNoWebGl, (const char* why), {
    if (typeof window.salvoNoWebGL === "function") window.salvoNoWebGL(UTF8ToString(why));
    else if (typeof window.salvoProblem === "function") window.salvoProblem(UTF8ToString(why));
});
// clang-format on

// clang-format off
EM_JS(void, JsFirstScreen, (), {
    if (typeof window.salvoFirstScreen === "function") window.salvoFirstScreen();
});
// clang-format on

// clang-format off
EM_JS(void, JsStarted, (), {
    if (typeof window.salvoStarted === "function") window.salvoStarted();
});
// clang-format on

std::optional<std::string> Query(const char* name) {
    char* text = JsQueryValue(name);
    if (!text) return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

struct WebGame {
    engine::WebBackend backend;
    std::shared_ptr<engine::ResourceStore> resources;
    std::unique_ptr<engine::Engine> engine;
    std::optional<BattleWatch> watch;
    std::optional<FrameReport> report;
    std::optional<game::ReplayLibrary> library;
    std::optional<game::BattleRecorder> recorder;
    double lastFrame = 0.0;
    int framesCovered = 0;  // frames drawn under the page's cover, until the first screen shows
    bool coverGone = false;
    bool handedOver = false;    // to another tab: a start-up step still to come does not run
    bool laterArrived = false;  // the later package (salvo-later.data) is unpacked and of this release
};

WebGame* page = nullptr;

}  // namespace

// For the page (Module.ccall): another tab takes the game over. Everything set is written, the store lets
// the record go and the frames stop; the page then shows the other-tab screen. True when all was written.
extern "C" EMSCRIPTEN_KEEPALIVE int salvo_hand_over() {
    if (page) page->handedOver = true;
    emscripten_pause_main_loop();
    if (!engine::Services::HasPreferences()) return 1;
    engine::PreferenceStore& store = engine::Services::Preferences();
    const bool written = store.Flush();
    store.Close();
    engine::Log::Info(std::string("web: the game is handed over to another tab") +
                      (written ? "; everything is saved" : "; the last changes could not be saved"));
    return written ? 1 : 0;
}

namespace {

// A packed file naming a release (/release-later) names the one the game's own data (/release) is of.
bool OfThisRelease(const char* file, std::string& release) {
    std::ifstream in(file, std::ios::binary);
    release.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream own("/release", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(own), std::istreambuf_iterator<char>()};
    return !release.empty() && release == expected;
}

// The later package's asset folders (Web.cmake), held by the store until that package arrives.
std::vector<std::string> LaterFolders() {
    std::vector<std::string> folders;
    std::string list = SALVO_WEB_LATER_FOLDERS;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (end > start) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace

// For the page (Module.ccall): the later package is unpacked. One of another release (an offline
// copy caught between two) is never used: what waits for it goes on waiting, silently.
extern "C" EMSCRIPTEN_KEEPALIVE int salvo_later_arrived() {
    std::string release;
    if (!OfThisRelease("/release-later", release)) {
        engine::Log::Error("web: the later package is of release '" + release + "', not this one; not used");
        return 0;
    }
    if (!page) return 0;
    page->laterArrived = true;
    if (page->resources) page->resources->Arrived();
    engine::Log::Info("web: the later package arrived");
    return 1;
}

// For the page (Module.ccall): where a finger would go, while the battle watch is on.
extern "C" EMSCRIPTEN_KEEPALIVE const char* salvo_watch_where() {
    static std::string where;
    where = page && page->watch ? page->watch->Where() : "{}";
    return where.c_str();
}

namespace {

// The page's cover goes once the game's own loading screen has been drawn under it, so no frame of
// bare sea shows between the two (a scene without a loading screen: after its first frames).
void LiftCoverOnFirstScreen() {
    if (page->coverGone) return;
    constexpr int MOST_FRAMES_COVERED = 90;
    if (!page->engine->GetScene().FindObjectOfType<game::UILoading>() && ++page->framesCovered < MOST_FRAMES_COVERED)
        return;
    page->coverGone = true;
    JsFirstScreen();
}

// The page calls back at the display's rate; the screen's target frame rate (the game asks for 60)
// skips callbacks that come sooner, so a 120 Hz phone does not run the game twice as often.
void RunFrame() {
    const double now = emscripten_get_now();
    const int target = page->engine->GetDevice().screen.TargetFrameRate();
    if (target > 0 && page->lastFrame > 0.0 && now - page->lastFrame < 1000.0 / target - 2.0) return;
    page->lastFrame = now;
    // A replay asked for on the win or lose screen runs its frames in place of the game's.
    if (!game::ReplayTheater::RunFrame(*page->engine)) page->engine->Frame();
    if (page->report) page->report->Frame(now, emscripten_get_now() - now);
    LiftCoverOnFirstScreen();
}

// The page, its script and the packed data (/release) come from one release; a copy mixed from two
// (an offline copy caught between releases) says so instead of starting.
bool OneRelease() {
    std::ifstream file("/release", std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    char* text = JsPageReleases();
    const std::string page(text);
    std::free(text);
    const std::string expected = data + " " + data;
    if (!data.empty() && page == expected) {
        engine::Log::Info("web: release " + data + " (page, program and data agree)");
        return true;
    }
    engine::Log::Error("web: page and script of release '" + page + "', data of release '" + data + "'");
    JsShowProblem("This copy of the game is mixed from two releases. Reload the page with the network on.");
    return false;
}

void LoadScene(engine::ResourceStore& resources, const std::string& path) {
    std::shared_ptr<const engine::Template> scene = engine::Prefab::Load(resources, path);
    if (!scene) {
        engine::Log::Warning("scene '" + path + "' not loaded; running an empty scene");
        engine::Notices::Current().Post("web.scene", "The game could not load its scene",
                                        engine::NoticeKind::NOTICE_ERROR);
        JsShowProblem(
            ("The game could not load its scene (" + path + "). Reload the page with the network on.").c_str());
        return;
    }
    engine::Prefab::Instantiate(*scene);
}

// The scene and the frame loop, once the engine is made.
void StartScene() {
    if (page->handedOver) return;
    LoadScene(*page->resources, Query("scene").value_or("Scenes/Main"));
    engine::Engine& engine = *page->engine;
    engine.AddHook(engine::Engine::Phase::FRAME_BEGIN, [] {
        page->backend.PumpEvents(*page->engine);
        page->resources->Pump();
    });
    engine.AddHook(engine::Engine::Phase::RENDER, [] { page->backend.Present(*page->engine); });
    engine.AddHook(engine::Engine::Phase::FRAME_END, [] {
        engine::AudioDevice::Default().Update(page->engine->GetTime().unscaledDeltaTime);
        if (page->watch) page->watch->Observe();
    });
    // Every battle is recorded, so the win and lose screens can play it again,
    // and kept in the page's storage (written when a battle ends: the page has one thread).
    page->library.emplace(std::make_unique<WebReplayShelf>(), false);
    page->recorder.emplace(engine, [](const game::BattleRecording& battle) { page->library->Keep(battle); });
    game::ReplayTheater::SetHost({[](engine::Engine& e) { page->backend.Present(e); },
                                  [](engine::Engine& e) { page->backend.PumpEvents(e); }, page->resources});
    JsStarted();
    emscripten_set_main_loop(RunFrame, 0, false);
}

// The game's components and asset kinds, then the scene.
void RegisterGame() {
    if (page->handedOver) return;
    game::RegisterGame(engine::ComponentRegistry::Global(), *page->resources, engine::AudioDevice::Default());
    if (Query("watch")) page->watch.emplace();
    if (auto frames = Query("frames")) page->report.emplace(std::max(1, std::atoi(frames->c_str())));
    emscripten_async_call([](void*) { StartScene(); }, nullptr, 0);
}

// The engine on the set-up backend (its Web Audio output and localStorage store), then the game.
void StartEngine() {
    if (page->handedOver) return;
    page->resources = std::make_shared<engine::ResourceStore>();
    if (!page->laterArrived) page->resources->HoldUntilArrived(LaterFolders());
    page->engine = std::make_unique<engine::Engine>(std::make_unique<engine::RealClock>());
    engine::Engine& engine = *page->engine;
    // The backend's Web Audio output and localStorage store become the engine's.
    engine.UseBackend(page->backend);
    engine::Services::SetResources(page->resources);
    emscripten_async_call([](void*) { RegisterGame(); }, nullptr, 0);
}

}  // namespace

int main() {
    if (!OneRelease()) return 1;
    page = new WebGame();  // lives as long as the page
    if (!page->backend.Init({})) {
        engine::Log::Error("web: " + page->backend.LastError());
        JsNoWebGl(page->backend.LastError().c_str());
        return 1;
    }
    // The renderers, the engine, the game's registrations and the scene each come in a task of their
    // own: the browser's WebGL set-up, its audio and storage set-up and the scene's templates together
    // held the page for about a second on a phone's slower CPU.
    emscripten_async_call(
        [](void*) {
            if (page->handedOver) return;
            page->backend.StartRenderers();
            emscripten_async_call([](void*) { StartEngine(); }, nullptr, 0);
        },
        nullptr, 0);
    return 0;
}
