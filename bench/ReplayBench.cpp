// What recording costs a frame: the same autoplayed battles of the main scene (seeded, on the virtual
// clock, so both rows run the very same frames), with and without the battle recorder; and how large
// the recording of a minute of battle is.
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/HeadlessGame.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/replay/BattleRecorder.h"
#include "game/replay/ReplayFile.h"

using namespace game;

namespace {

constexpr int FRAMES = 6000;  // a little under two minutes of game, two or three battles

void BattleFrame(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    MainSceneGame run;
    if (!run.game) {
        state.SkipWithError("the main scene did not start");
        return;
    }
    run.game->isImmortal = false;
    AutoPlayer player(AutoPlayer::Settings{1.0f, 11, 0});
    run.engine->AddHook(engine::Engine::Phase::FRAME_BEGIN, [&player] { player.Tick(); });
    std::size_t bytes = 0;
    std::uint64_t battleFrames = 0;
    std::optional<BattleRecorder> recorder;
    if (recording)
        recorder.emplace(*run.engine, [&](const BattleRecording& battle) {
            bytes += ReplayFile::Encode(battle).size();
            battleFrames += battle.EndFrame();
        });
    for (auto _ : state) run.engine->Frame();
    if (recording && battleFrames > 0)
        state.counters["bytes_per_battle_minute"] =
            static_cast<double>(bytes) / (static_cast<double>(battleFrames) / (60.0 * 60.0));
}

}  // namespace

BENCHMARK(BattleFrame)->ArgName("recorded")->Arg(0)->Arg(1)->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);
