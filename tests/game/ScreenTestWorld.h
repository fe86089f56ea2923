#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "CoreTestWorld.h"
#include "engine/ui/RectTransform.h"

namespace game {
class AudioManager;
class GameManager;
class UIManager;
}  // namespace game

namespace screentest {

using game::AudioManager;
using game::GameManager;
using game::UIManager;

// A resource store for the screen tests, made in a temporary folder: the game's own loading,
// transition, blocker, win, lose, settings, leave and pause templates with their atlas, font,
// animations and clips; small stand-ins for the menu, shop and tutorial; an in-battle display that
// embeds the pause dialog; and the tiny test stages. `without` leaves screen templates out.
class ScreenStore {
public:
    explicit ScreenStore(const std::set<std::string>& without = {});
    const std::filesystem::path& Root() const { return folder.Path(); }

private:
    coretest::TempFolder folder;
};

// The main scene's managers on the headless loop, with the screen manager's start-up running from
// the first frame (the canvas, the game manager, the audio manager, the screen manager).
class ScreenTestWorld {
public:
    // `edit` changes the store's files before the screen manager first reads them.
    using StoreEdit = std::function<void(const std::filesystem::path& root)>;
    explicit ScreenTestWorld(const std::set<std::string>& without = {}, const std::string& dataDir = "",
                             const StoreEdit& edit = {});

    coretest::CoreTestWorld& World() { return *world; }
    GameManager& Game() { return *game; }
    UIManager& Screens() { return *ui; }
    AudioManager& Audio() { return *audio; }

    // Runs the start-up to the main menu; false if it never got there.
    bool RunStartup();
    // Frames until `seconds` of real time have passed (whole frames of the virtual clock).
    void RunRealSeconds(double seconds);
    // A press and release on the widget's pivot, then two frames for the click to be routed.
    void Tap(const engine::RectTransform& widget);
    void PressBack();

private:
    std::unique_ptr<ScreenStore> store;
    std::unique_ptr<coretest::CoreTestWorld> world;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    AudioManager* audio = nullptr;
};

// The rectangle of the object at `path` below `root`, or none.
const engine::RectTransform* RectAt(engine::Object* root, const std::string& path);

}  // namespace screentest
