/*
 * Records a battle as its starting state, a random seed, the clock ticks of each frame and the
 * input events. A hook at frame begin keeps the clock's state, BattleStarting copies it into a new
 * recording, and a hook at frame end appends to that recording until the tally reports an end. A
 * battle that ended moves into `last`, from which WatchLast requests the replay; an abandoned or
 * overlong one is dropped.
 */
#include "game/replay/BattleRecorder.h"

#include "engine/core/Engine.h"
#include "engine/time/Clock.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayTheater.h"

namespace game {

BattleRecorder::BattleRecorder(engine::Engine& e, Finished done)
    : engine(e), clock(dynamic_cast<engine::TickClock*>(&e.GetClock())), finished(std::move(done)) {
    if (!clock) {
        DevLog::LogWarning("battles are not recorded: the clock does not count ticks");
        return;
    }
    // The hooks are added past the clock check, so Snapshot and EndOfFrame use `clock` without
    // testing it.
    hooks[0] = engine.AddHook(engine::Engine::Phase::FRAME_BEGIN, [this] { Snapshot(); });
    hooks[1] = engine.AddHook(engine::Engine::Phase::FRAME_END, [this] { EndOfFrame(); });
    BattleTape::Attach(engine, this);
}

BattleRecorder::~BattleRecorder() {
    BattleTape::Detach(engine, this);
    // An id of zero means no hook to remove, as after the constructor's early return.
    for (int id : hooks)
        if (id) engine.RemoveHook(id);
}

// Taken before anything of the frame has run, so a battle starting in this frame starts from it.
void BattleRecorder::Snapshot() {
    frameTime = engine.GetTime();
    frameReading = engine.LastClockReading();
    frameTicks = clock->Ticks();
}

BattleRecording::Record BattleRecorder::ReadRecord() {
    BattleRecording::Record r;
    GameManager* game = GameManager::Instance();
    if (!game) return r;
    r.level = game->Level();
    r.money = game->Money();
    r.upgradeWeapon = game->UpgradeWeapon();
    r.upgradeDefense = game->UpgradeDefense();
    r.upgradeReload = game->UpgradeReload();
    r.skinUsed = game->SkinUsed();
    r.weaponUsed = game->WeaponUsed();
    r.totalSkin = game->TotalSkin();
    r.totalWeapon = game->TotalWeapon();
    r.tutorial = game->Tutorial();
    r.skinBought = r.weaponBought = 0;
    // Item i sets bit i, so owning skins 0 and 2 gives 1 + 4 = 5. The limit of 32 keeps the shift
    // within the width of the unsigned value.
    for (std::size_t i = 0; i < game->skinBought.size() && i < 32; ++i)
        if (game->skinBought[i]) r.skinBought |= 1u << i;
    for (std::size_t i = 0; i < game->weaponBought.size() && i < 32; ++i)
        if (game->weaponBought[i]) r.weaponBought |= 1u << i;
    return r;
}

void BattleRecorder::BattleStarting() {
    BattleRecording rec;
    rec.record = ReadRecord();
    GameManager* game = GameManager::Instance();
    rec.stage = game ? game->CurrLevel() : 1;
    // A seed of its own, drawn from the run's generator (so a seeded run records the same battle).
    rec.seed = engine.GetRandom()();
    // Reseeding puts the generator in a state the recording can restore by itself; otherwise the
    // battle's draws would depend on everything drawn before it.
    engine.GetRandom().seed(rec.seed);
    rec.screenWidth = engine.GetDevice().screen.Width();
    rec.screenHeight = engine.GetDevice().screen.Height();
    rec.tickSeconds = clock->TickSeconds();
    rec.startTicks = frameTicks;
    rec.startReading = frameReading;
    rec.startTime = frameTime;
    // Room for a long battle, made as it starts, so its frames append without allocating.
    rec.tickSteps.reserve(RESERVED_FRAMES);
    rec.events.reserve(RESERVED_EVENTS);
    rec.checks.reserve(RESERVED_FRAMES / 60 + 1);
    // A recording still in progress is replaced here and lost.
    recording = std::move(rec);
    tally.Reset();
    // Frame 0 returns early in EndOfFrame without touching this value, so the first stored step is
    // counted from the frame in which the battle started.
    lastTicks = frameTicks;
    nextCheck = 1.0;
}

// The end screen asks as it shows, in the frame the recording ends (at that frame's end).
bool BattleRecorder::CanWatchLast() const {
    return (last.has_value() || recording.has_value()) && ReplayTheater::HasHost();
}

void BattleRecorder::WatchLast() {
    if (last) ReplayTheater::Request(*last);
}

void BattleRecorder::EndOfFrame() {
    if (!recording) return;
    BattleRecording& rec = *recording;
    const std::uint64_t start = rec.startTime.frameCount;
    const engine::TimeState& now = engine.GetTime();
    if (now.frameCount <= start) return;  // frame 0: its events came before the battle did
    // Frames count from the battle's start: if it began at frame 500, frame 501 is stored as 1 and
    // its ticks are the first entry of tickSteps.
    const auto frame = static_cast<std::uint32_t>(now.frameCount - start);
    rec.tickSteps.push_back(clock->Ticks() - lastTicks);
    lastTicks = clock->Ticks();
    for (const engine::InputEvent& e : engine.GetInput().FoldedEvents()) rec.events.push_back({frame, e});
    tally.Observe(frame);
    // The small tolerance lets a time that rounding left just under a whole second still count.
    // The next check is set from the previous due time, not from now, so a check taken at 1.01 is
    // followed by one due at 2.0 and lateness does not add up.
    if (now.unscaledTime - rec.startTime.unscaledTime + 1e-9 >= nextCheck) {
        rec.checks.push_back({frame, BattleChecksum::Of(engine)});
        nextCheck += 1.0;
    }
    // The tally is asked before the size limits, so a battle that ends in the very frame it
    // reaches a limit is still kept.
    if (tally.Abandoned()) {
        DevLog::Log("replay: the battle was left before its end; not kept");
        recording.reset();
    } else if (tally.Ended()) {
        Finish();
    } else if (rec.tickSteps.size() >= ReplayFile::MAX_FRAMES || rec.events.size() >= ReplayFile::MAX_EVENTS ||
               rec.checks.size() >= ReplayFile::MAX_CHECKS) {
        DevLog::LogWarning("replay: the battle runs longer than a replay can hold; not kept");
        recording.reset();
    }
}

void BattleRecorder::Finish() {
    recording->result = tally.Result();
    last = std::move(recording);
    // A moved-from optional still holds a value, so without this reset EndOfFrame would go on
    // appending to an emptied recording.
    recording.reset();
    const auto& r = last->result;
    DevLog::Log("replay: recorded the battle of stage " + std::to_string(last->stage) + ": " +
                (r.win ? "won" : "lost") + ", kills " + std::to_string(r.kills) + ", hits " + std::to_string(r.hits) +
                ", volleys " + std::to_string(r.volleys) + ", reward " + std::to_string(r.reward) +
                ", decided at frame " + std::to_string(r.decidedFrame) + ", " + std::to_string(last->EndFrame()) +
                " frames, " + std::to_string(last->events.size()) + " events, " + std::to_string(last->checks.size()) +
                " checksums");
    // Called last, once `last` holds the battle and `recording` is empty, so the callback meets
    // the recorder in its finished state.
    if (finished) finished(*last);
}

}  // namespace game
