#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class ComponentRegistry;
}
namespace game {
class GameManager;
class UIManager;
}  // namespace game

namespace coretest {

using game::GameManager;
using game::UIManager;

// Starts routines for a test and tells when they have ended.
class RoutineHost : public engine::Behaviour {
    SALVO_COMPONENT(RoutineHost)
public:
    RoutineHost() = default;
    engine::RoutineHandle Run(engine::Routine routine) { return StartRoutine(std::move(routine)); }
};

// One run of the game on the headless loop: a virtual clock (1/60 s per frame), a resource store on
// tests/data/game_store (or another folder) whose loads started in one frame complete in the next, and an in-memory
// preference store unless a data folder is given. Everything is undone when it goes away.
class CoreTestWorld {
public:
    // Templates name the types of `registry` (the global one when none is given).
    explicit CoreTestWorld(const std::filesystem::path& assets = StoreRoot(), const std::string& dataDir = "",
                           const engine::ComponentRegistry* registry = nullptr);
    ~CoreTestWorld();
    CoreTestWorld(const CoreTestWorld&) = delete;
    CoreTestWorld& operator=(const CoreTestWorld&) = delete;

    static std::filesystem::path StoreRoot();

    engine::Scene& Scene() { return engine->GetScene(); }
    engine::Engine& Engine() { return *engine; }
    engine::ResourceStore& Resources() { return *resources; }
    engine::PreferenceStore& Preferences() { return *preferences; }
    // Puts `store` in place of the world's preference store, for the game and for Preferences().
    void UsePreferences(std::shared_ptr<engine::PreferenceStore> store);
    double GameTime() const;
    double RealTime() const;
    std::uint64_t FixedSteps() const;

    void Frames(int count) { engine->RunFrames(count); }
    // Runs frames until `done` holds, at most `limit`; the number run, or -1 when it never held.
    int RunUntil(const std::function<bool()>& done, int limit = 2000);
    // Runs `routine` on a host object to its end.
    bool RunToEnd(engine::Routine routine, int limit = 2000);
    RoutineHost& Host();

    // A game manager placed as in the main scene: camera under a rig, sea with a renderer, a stage
    // parent, sky and sea materials named "Sky1".."Sky3" and "Sea1".."Sea3".
    GameManager& PlaceGameManager();
    // A screen manager with the screens it switches, all inactive: a stand-in for every screen of the
    // shipped screen table.
    UIManager& PlaceUIManager();
    // The shipped screen table (Prefabs/UI/Screens), read as the main scene reads it.
    void PlaceShippedScreenTable();
    // Preload to its end, then frames until the first stage is set up.
    bool Preload(GameManager& game);

private:
    std::shared_ptr<engine::ResourceStore> resources;
    std::shared_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::Engine> engine;
    RoutineHost* host = nullptr;
};

// A folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace coretest
