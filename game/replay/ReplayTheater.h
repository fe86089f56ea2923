#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "game/replay/BattleRecording.h"

namespace engine {
class Engine;
class ResourceStore;
}  // namespace engine

namespace game {

class BattleReplayer;
class ReplayOverlay;

// Shows a battle again inside the running game: an engine of its own plays it (BattleReplayer) on
// the same resources and screen, with the replay overlay on top, while the game's own engine stands
// still on its win or lose screen. The host's loop asks RunFrame before each frame of the game: while
// a replay shows, its frames run (two a frame at 2x) and the game's do not; the player's own touches
// go to the overlay's controls only. Back, the back key or the battle's end close it, and the game
// goes on where it stood, its record untouched.
class ReplayTheater {
public:
    // What the platform lends a replay: the picture out, the events in, the resource store.
    struct Host {
        std::function<void(engine::Engine&)> present;
        std::function<void(engine::Engine&)> pumpEvents;
        std::shared_ptr<engine::ResourceStore> resources;
    };
    static constexpr const char* SCENE = "Scenes/Main";
    static constexpr const char* OVERLAY = "Prefabs/UI/ReplayOverlay";
    static constexpr int FAST = 2;
    static constexpr const char* NOTICE_KEY = "replay";

    static void SetHost(Host host);
    static bool HasHost();
    // Before the host goes: any replay showing is closed and the host forgotten.
    static void Shutdown();
    // Asks for `recording` to be shown from the next frame of the host's loop.
    static void Request(const BattleRecording& recording);
    // Runs the replay's frames in place of the game's; false when no replay shows.
    static bool RunFrame(engine::Engine& game);
    static bool Showing();

    ~ReplayTheater();

private:
    ReplayTheater() = default;
    bool Open(const BattleRecording& recording);
    void HandleTouches(engine::Engine& game);
    void Close(engine::Engine& game);

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<BattleReplayer> replayer;
    ReplayOverlay* overlay = nullptr;
    int speed = 1;
    bool pressedSpeed = false;
    bool pressedBack = false;
    bool closing = false;
};

}  // namespace game
