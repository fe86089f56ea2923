#include "game/battle/StageOpponents.h"

namespace game {

namespace {
// Code, not state: set once as the game's types are registered, before any frame runs; every engine
// of the process drives its own stage's opponents through them.
StageOpponents::Rules current;
}  // namespace

void StageOpponents::Set(const Rules& rules) { current = rules; }

StageOpponents::Rules StageOpponents::Get() { return current; }

}  // namespace game
