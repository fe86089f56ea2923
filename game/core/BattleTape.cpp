/*
 * Forwards the static calls to the tape in the current engine's context; with no engine, slot or
 * tape they do nothing, and CanWatch answers false.
 */
#include "game/core/BattleTape.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"

namespace game {
namespace {
// Holds a plain pointer and owns nothing, so a tape must be detached before it is destroyed.
struct TapeSlot {
    BattleTape* tape = nullptr;
};
constexpr auto OWN = engine::EngineContext::Inherit::INHERIT_NONE;

BattleTape* RunningTape() {
    engine::Engine* engine = engine::Engine::Current();
    TapeSlot* slot = engine ? engine->Context().Find<TapeSlot>() : nullptr;
    return slot ? slot->tape : nullptr;
}
}  // namespace

void BattleTape::Starting() {
    if (BattleTape* tape = RunningTape()) tape->BattleStarting();
}

bool BattleTape::CanWatch() {
    BattleTape* tape = RunningTape();
    return tape && tape->CanWatchLast();
}

void BattleTape::Watch() {
    if (BattleTape* tape = RunningTape()) tape->WatchLast();
}

void BattleTape::Attach(engine::Engine& engine, BattleTape* tape) { engine.Context().Get<TapeSlot>(OWN).tape = tape; }

// Clears the slot only while it still holds this tape, so a late detach leaves a newer one
// attached.
void BattleTape::Detach(engine::Engine& engine, BattleTape* tape) {
    TapeSlot* slot = engine.Context().Find<TapeSlot>();
    if (slot && slot->tape == tape) slot->tape = nullptr;
}

}  // namespace game
