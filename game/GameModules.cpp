/*
 * Fills the registry through explicit calls, engine types before game types; the three-argument
 * overload first hands the store and audio device to the engine, then delegates to the
 * one-argument one.
 */
#include "game/GameModules.h"

#include "engine/modules/EngineModules.h"
#include "game/audio/AudioModule.h"
#include "game/battle/BattleModule.h"
#include "game/core/CoreModule.h"
#include "game/opponents/OpponentsModule.h"
#include "game/replay/ReplayModule.h"
#include "game/screens/ScreensModule.h"

namespace game {

void RegisterGame(engine::ComponentRegistry& registry) {
    engine::EngineModules::RegisterComponents(registry);
    RegisterCore(registry);
    RegisterBattle(registry);
    RegisterOpponents(registry);
    RegisterScreens(registry);
    RegisterAudio(registry);
    RegisterReplay(registry);
}

void RegisterGame(engine::ComponentRegistry& registry, engine::ResourceStore& store, engine::AudioDevice& audio) {
    engine::EngineModules::Register(registry, store, audio);
    // Runs RegisterComponents on the registry Register was just given, relying on repeated types
    // adding nothing.
    RegisterGame(registry);
}

}  // namespace game
