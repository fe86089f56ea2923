#include <gtest/gtest.h>

#include "engine/data/ComponentRegistry.h"
#include "game/GameModules.h"

using namespace game;

// Every component type the game's templates name, in the process's registry before any test makes an
// engine (each engine's registry falls back to it), as the app does at start-up.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterGame(engine::ComponentRegistry::Process());
    return RUN_ALL_TESTS();
}
