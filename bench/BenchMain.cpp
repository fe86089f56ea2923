#include <benchmark/benchmark.h>

#include "engine/data/ComponentRegistry.h"
#include "game/GameModules.h"

using namespace game;

// Every component type the game's templates name, in the process's registry before any engine
// exists, so every benchmark's engine finds them.
int main(int argc, char** argv) {
    RegisterGame(engine::ComponentRegistry::Process());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
