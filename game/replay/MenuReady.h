#pragma once

namespace engine {
class Engine;
}

namespace game {

// Whether the game started up in `engine` stands at its main menu, idle, with `stage` loaded behind
// it: the moment a replay or a chosen battle may press Play.
class MenuReady {
public:
    static bool On(engine::Engine& engine, int stage);
};

}  // namespace game
