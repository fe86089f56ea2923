/*
 * Searches the running scene afresh on each call, keeping no pointer; without an engine, gives
 * null.
 */
#include "game/battle/BattleDisplay.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace game {

BattleDisplay* BattleDisplay::Find() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetScene().FindObjectOfType<BattleDisplay>(true) : nullptr;
}

}  // namespace game
