#pragma once
#include "engine/data/FieldRecord.h"

namespace game {

// The numbers a designer tunes, kept in one record: the GameTuning template (Prefabs/Tuning), which
// the main scene places first so it is read once, before anything sails. Where no record has been
// read (a scene without one), these defaults hold: they are the game's own values. The stage
// generator (tools/salvo-make-stages) reads the same record.
struct Tuning {
    // Sailing speed of the player's vessel, units per second; battle positions are placed by it.
    float cruiseSpeed = 15.0f;
    // While a rammer closes in, the vessel and the other enemies sail at this speed.
    float rammerSpeed = 5.0f;
    // Seconds a change between the two speeds takes.
    float speedTweenTime = 1.0f;
    SALVO_RECORD(Tuning, SALVO_FIELD(cruiseSpeed), SALVO_FIELD(rammerSpeed), SALVO_FIELD(speedTweenTime))

    // The running engine's tuning (each engine reads its own record).
    static const Tuning& Current();
    static void Use(const Tuning& tuning);
};

}  // namespace game
