/*
 * Plays one recorded battle in a freshly started game by hooking three points of each frame:
 * recorded input goes in at the beginning, Play is pressed among the UI events, and the state is
 * compared at the end. The shared status decides what the hooks do. While STARTING they wait for
 * the menu, while PLAYING they feed and check, and any later status leaves them idle until the
 * destructor removes them. Only BattleStarting turns STARTING into PLAYING, and it has to arrive
 * while menu->Play() is running.
 */
#include "game/replay/BattleReplayer.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "game/battle/LevelController.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/PreferenceExt.h"
#include "game/core/UserData.h"
#include "game/replay/MenuReady.h"
#include "game/replay/ReplayClock.h"
#include "game/screens/UIMenu.h"

namespace game {

BattleReplayer::BattleReplayer(engine::Engine& e, ReplayClock& c, BattleRecording rec)
    : engine(e), clock(c), recording(std::move(rec)) {
    engine.GetDevice().screen.SetDisplaySize(recording.screenWidth, recording.screenHeight);
    PrepareStore();
    hooks[0] = engine.AddHook(engine::Engine::Phase::FRAME_BEGIN, [this] { BeginFrame(); });
    hooks[1] = engine.AddHook(engine::Engine::Phase::UI_EVENTS, [this] { PressPlay(); });
    hooks[2] = engine.AddHook(engine::Engine::Phase::FRAME_END, [this] { EndOfFrame(); });
    BattleTape::Attach(engine, this);
}

BattleReplayer::~BattleReplayer() {
    BattleTape::Detach(engine, this);
    // The hooks capture this, so they have to be gone before the object is.
    for (int id : hooks) engine.RemoveHook(id);
}

// A store of the replay's own, in memory, holding the record as the battle found it.
void BattleReplayer::PrepareStore() const {
    engine::Services::SetPreferences(std::make_shared<engine::PreferenceStore>());
    const BattleRecording::Record& r = recording.record;
    UserData data;
    data.sound = data.vibrate = data.BGM = false;
    data.tutorial = r.tutorial;
    data.level = r.level;
    data.money = r.money;
    // The two sides name these differently: the weapon level goes into upgradeIncome and the
    // defense level into upgradeHP.
    data.upgradeIncome = r.upgradeWeapon;
    data.upgradeHP = r.upgradeDefense;
    data.upgradeReload = r.upgradeReload;
    data.skinUsed = r.skinUsed;
    data.weaponUsed = r.weaponUsed;
    data.totalSkin = r.totalSkin;
    data.totalWeapon = r.totalWeapon;
    // Bit i stands for item i, so a mask of 5 (binary 101) marks items 0 and 2 as bought and
    // writes false for the others.
    for (int i = 0; i < GameManager::SKIN_COUNT; ++i)
        PreferenceExt::SetBool(GameManager::SKIN_KEY + std::to_string(i), (r.skinBought >> i) & 1u);
    for (int i = 0; i < GameManager::WEAPON_COUNT; ++i)
        PreferenceExt::SetBool(GameManager::WEAPON_KEY + std::to_string(i), (r.weaponBought >> i) & 1u);
    data.Save();
}

double BattleReplayer::BattleSeconds() const {
    if (status == Status::STARTING) return 0.0;
    return engine.GetTime().unscaledTime - recording.startTime.unscaledTime;
}

void BattleReplayer::BeginFrame() {
    // The player's own touches never reach the replayed battle; Back ends the replay.
    for (const engine::InputEvent& e : engine.GetInput().TakePending())
        if (e.kind == engine::InputEventKind::BACK) Stop();
    if (status == Status::STARTING) {
        // Repeated on every start-up frame because the GameManager may not be there yet; MenuReady
        // below waits for this very stage.
        if (GameManager* game = engine.GetScene().FindObjectOfType<GameManager>()) game->forcedStage = recording.stage;
        if (MenuReady::On(engine, recording.stage)) {
            // Clock and engine time go back to the recorded frame 0 together, so the next frame
            // takes tickSteps[0] and gets the recorded reading. The press itself is left to the
            // UI_EVENTS hook.
            clock.Follow(recording);
            engine.RestoreTime(recording.startTime, recording.startReading);
            pressPlay = true;
        } else if (++startFrames > MAX_START_FRAMES) {
            End(Status::FAILED, "replay: the game did not reach its menu on stage " + std::to_string(recording.stage));
        }
        return;
    }
    if (status != Status::PLAYING) return;
    // Counted from the frame of the press: if that was frame count 500, count 503 is battle frame
    // 3.
    frame = static_cast<std::uint32_t>(engine.GetTime().frameCount - recording.startTime.frameCount);
    // Several events may share a frame and go in in their recorded order; nextEvent only moves
    // forward, so none is fed twice.
    while (nextEvent < recording.events.size() && recording.events[nextEvent].frame <= frame)
        engine.GetInput().Feed(recording.events[nextEvent++].event);
}

void BattleReplayer::PressPlay() {
    if (!pressPlay) return;
    // Cleared before the call, so Play is pressed once whatever comes of it.
    pressPlay = false;
    if (UIMenu* menu = engine.GetScene().FindObjectOfType<UIMenu>()) menu->Play();
    if (status == Status::STARTING) End(Status::FAILED, "replay: the main menu's Play did not start a battle");
}

void BattleReplayer::BattleStarting() {
    // Seeding here rather than at construction makes the random draws of the start-up irrelevant
    // to the battle.
    engine.GetRandom().seed(recording.seed);
    status = Status::PLAYING;
    tally.Reset();
    DevLog::Log("replay: battle on stage " + std::to_string(recording.stage) + " starts again");
}

void BattleReplayer::EndOfFrame() {
    // The frame of the press stays 0 and is not observed, as ticks and events start at frame 1.
    if (status != Status::PLAYING || frame == 0) return;
    tally.Observe(frame);
    if (nextCheck < recording.checks.size() && recording.checks[nextCheck].frame == frame) {
        const std::uint32_t sum = BattleChecksum::Of(engine);
        if (sum != recording.checks[nextCheck].sum) {
            End(Status::PARTED, "replay: parted from its recording at frame " + std::to_string(frame) + " (" +
                                    std::to_string(static_cast<int>(BattleSeconds())) +
                                    " s into the battle): the battle's state differs from the recorded one");
            return;
        }
        ++nextCheck;
    }
    // With 1800 tick steps the battle's last frame is 1800, and the verdict falls at the end of
    // that one.
    if (frame < recording.EndFrame()) return;
    const BattleRecording::Result& got = tally.Result();
    const BattleRecording::Result& want = recording.result;
    const std::string summary = std::string(got.win ? "won" : "lost") + ", kills " + std::to_string(got.kills) +
                                ", hits " + std::to_string(got.hits) + ", volleys " + std::to_string(got.volleys) +
                                ", reward " + std::to_string(got.reward) + ", decided at frame " +
                                std::to_string(got.decidedFrame);
    // Ended() is asked as well because a tally that never saw an end screen still holds win =
    // false, just like a lost battle.
    if (got == want && tally.Ended())
        End(Status::MATCHED, "replay: matched its recording to frame " + std::to_string(frame) + ": " + summary);
    else
        End(Status::PARTED, "replay: parted from its recording at its end, frame " + std::to_string(frame) + ": " +
                                summary + " (recorded: " + (want.win ? "won" : "lost") + ", kills " +
                                std::to_string(want.kills) + ", hits " + std::to_string(want.hits) + ", reward " +
                                std::to_string(want.reward) + ", decided at frame " +
                                std::to_string(want.decidedFrame) + ")");
}

void BattleReplayer::Stop() {
    // A replay that is already over keeps its first verdict.
    if (!Over()) End(Status::STOPPED, "replay: stopped at frame " + std::to_string(frame));
}

void BattleReplayer::End(Status how, std::string text) {
    status = how;
    verdict = std::move(text);
    if (how == Status::MATCHED || how == Status::STOPPED)
        DevLog::Log(verdict);
    else
        DevLog::LogWarning(verdict);
}

}  // namespace game
