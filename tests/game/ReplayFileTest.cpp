/*
 * Checks the replay file format: what Encode or Save writes must read back field by field, and bad
 * input must be refused with a text that says what is wrong. SampleBattle gives the valid
 * recording that the tests write, spoil or cut short, and ExpectSame compares two recordings. The
 * refusal tests look at the returned false, at the problem text and, for spoiled values, at the
 * caller's recording, which must stay untouched. One test reads a stored file of the first format,
 * and the last one goes through real files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/replay/ReplayFile.h"

using namespace game;

namespace {

// A battle with what the encoder treats specially: steps in runs and alone, pixel and fractional
// positions, an extra finger, the back, pause and confirm keys, a negative difference.
BattleRecording SampleBattle() {
    BattleRecording r;
    r.record.level = 17;
    r.record.money = 12345;
    r.record.upgradeWeapon = 5;
    // A set of bits, not the list of flags the game holds: 0b101 has bits 0 and 2 set.
    r.record.skinBought = 0b101;
    r.record.tutorial = true;
    r.stage = 7;
    r.seed = 0x0123456789abcdefULL;
    r.tickSeconds = 1e-4;
    // The start values agree: 412345 ticks of 1e-4 seconds are 41.2345 seconds, the same as
    // startReading and the unscaled time below.
    r.startTicks = 412345;
    r.startReading = 41.2345;
    r.startTime.time = 40.5;
    r.startTime.unscaledTime = 41.2345;
    r.startTime.fixedAccumulator = 0.0133;
    r.startTime.frameCount = 2400;
    r.startTime.deltaTime = 1.0f / 60.0f;
    // Nine steps make nine frames, counted from 1. At this tick 167 is about a sixtieth of a
    // second, 3334 a hitch of a third of a second, and 0 a frame in which the clock stood still.
    r.tickSteps = {167, 167, 166, 167, 3334, 167, 167, 167, 0};
    engine::InputEvent down{engine::InputEventKind::DOWN, {270.0f, 400.0f}, 0, true};
    // Both fractions are exact in binary, so the positions can be compared with == after the round
    // trip.
    engine::InputEvent move{engine::InputEventKind::MOVE, {268.5f, 431.25f}, 0, true};
    engine::InputEvent extra{engine::InputEventKind::DOWN, {10.0f, 20.0f}, 7, false};
    engine::InputEvent up{engine::InputEventKind::UP, {200.0f, 380.0f}, 0, true};
    engine::InputEvent back{engine::InputEventKind::BACK, {0.0f, 0.0f}, 0, true};
    engine::InputEvent pause{engine::InputEventKind::PAUSE, {0.0f, 0.0f}, 0, true};
    engine::InputEvent confirm{engine::InputEventKind::CONFIRM, {0.0f, 0.0f}, 0, true};
    // Two events share frame 6, which is allowed for events, while two checksums on one frame are
    // refused as out of order. The back key falls on frame 9, the last one.
    r.events = {{1, down}, {1, move}, {3, extra}, {4, up}, {5, pause}, {6, confirm}, {6, move}, {9, back}};
    r.checks = {{2, 0xdeadbeef}, {6, 42}};
    r.result = {true, 3, 9, 450, 12, 8};
    return r;
}

// Compares doubles and floats for exact equality, with no tolerance, so a format that rounded them
// would fail here.
void ExpectSame(const BattleRecording& a, const BattleRecording& b) {
    EXPECT_EQ(a.record, b.record);
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.tickSeconds, b.tickSeconds);
    EXPECT_EQ(a.startTicks, b.startTicks);
    EXPECT_EQ(a.startReading, b.startReading);
    EXPECT_EQ(a.startTime.time, b.startTime.time);
    EXPECT_EQ(a.startTime.fixedAccumulator, b.startTime.fixedAccumulator);
    EXPECT_EQ(a.startTime.frameCount, b.startTime.frameCount);
    EXPECT_EQ(a.startTime.deltaTime, b.startTime.deltaTime);
    EXPECT_EQ(a.tickSteps, b.tickSteps);
    // Has to stop the comparison when the sizes differ, because the loop below indexes b by the
    // size of a.
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].frame, b.events[i].frame) << i;
        EXPECT_EQ(a.events[i].event.kind, b.events[i].event.kind) << i;
        EXPECT_EQ(a.events[i].event.position, b.events[i].event.position) << i;
        EXPECT_EQ(a.events[i].event.pointerId, b.events[i].event.pointerId) << i;
        EXPECT_EQ(a.events[i].event.primary, b.events[i].event.primary) << i;
    }
    ASSERT_EQ(a.checks.size(), b.checks.size());
    for (std::size_t i = 0; i < a.checks.size(); ++i) {
        EXPECT_EQ(a.checks[i].frame, b.checks[i].frame);
        EXPECT_EQ(a.checks[i].sum, b.checks[i].sum);
    }
    EXPECT_EQ(a.result, b.result);
}

TEST(ReplayFile, ABattleReadsBackExactlyAsItWasWritten) {
    const BattleRecording battle = SampleBattle();
    BattleRecording back;
    std::string problem;
    ASSERT_TRUE(ReplayFile::Decode(ReplayFile::Encode(battle), back, problem)) << problem;
    ExpectSame(battle, back);
}

// A file of the first format (two bits of kind in an event's head) still plays: its events read as
// they were, pointer and back key alike.
TEST(ReplayFile, AFileOfTheFirstFormatStillReads) {
    BattleRecording battle;
    std::string problem;
    ASSERT_TRUE(ReplayFile::Load(SALVO_TEST_DATA "/replay/format1-stage1-won.salvoreplay", battle, problem)) << problem;
    EXPECT_EQ(battle.stage, 1);
    ASSERT_FALSE(battle.events.empty());
    int downs = 0;
    int ups = 0;
    for (const auto& e : battle.events) {
        // Leans on the order of the enum: the kinds of the first format must stay at or below
        // BACK, and newer ones must come after it.
        EXPECT_LE(e.event.kind, engine::InputEventKind::BACK) << "the first format knew no other keys";
        downs += e.event.kind == engine::InputEventKind::DOWN;
        ups += e.event.kind == engine::InputEventKind::UP;
    }
    EXPECT_GT(downs, 0);
    EXPECT_EQ(downs, ups) << "every press of the won battle was released";
    EXPECT_TRUE(battle.result.win);
}

// A minute at 60 frames a second with the pointer dragged a pixel a frame: runs and differences
// keep it to a few kilobytes.
TEST(ReplayFile, AMinuteOfDraggingTakesAFewKilobytes) {
    BattleRecording r;
    // 3600 frames are 60 seconds at 60 frames a second. With one event a frame, the limit of 12000
    // bytes leaves about 3.3 bytes for a frame's step and its event together. The position also
    // jumps back, by 49 in x every 50 frames and by 69 in y every 70.
    r.tickSteps.assign(3600, 1);
    for (std::uint32_t f = 1; f <= 3600; ++f)
        r.events.push_back({f, {engine::InputEventKind::MOVE, {100.0f + (f % 50), 300.0f + (f % 70)}, 0, true}});
    EXPECT_LT(ReplayFile::Encode(r).size(), 12000u);
}

// Re-encoding a changed battle keeps the file's own checksum right, so these reach the reader's
// checks of range and order rather than stopping at the checksum.
struct Refusal {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(BattleRecording&);
    const char* said;
};

TEST(ReplayFile, ValuesOutOfRangeOrOrderAreRefusedWithWhatIsWrong) {
    // Each row spoils one thing in SampleBattle. The NaN row needs a range check that fails when
    // no comparison holds, as every ordered comparison with NaN is false.
    const Refusal cases[] = {
        {"too many frames", [](BattleRecording& r) { r.tickSteps.assign(ReplayFile::MAX_FRAMES + 1, 1); },
         "too many frames"},
        {"event after the end", [](BattleRecording& r) { r.events.back().frame = 50; }, "outside the battle"},
        {"checksum after the end", [](BattleRecording& r) { r.checks.back().frame = 50; }, "outside the battle"},
        {"checksums out of order",
         [](BattleRecording& r) {
             // Both frames lie inside the nine-frame battle, so the only thing wrong is that the
             // second does not come after the first.
             r.checks = {{4, 1}, {4, 2}};
         },
         "out of order"},
        {"level 0", [](BattleRecording& r) { r.record.level = 0; }, "level out of range"},
        {"screen too small", [](BattleRecording& r) { r.screenWidth = 3; }, "screen width out of range"},
        {"a tick of nothing", [](BattleRecording& r) { r.tickSeconds = 0.0; }, "clock tick out of range"},
        {"no time at all", [](BattleRecording& r) { r.startTime.time = std::nan(""); }, "game time out of range"},
        {"a position past any screen", [](BattleRecording& r) { r.events[1].event.position.x = 1e30f; },
         "event x out of range"},
        {"decided after the end", [](BattleRecording& r) { r.result.decidedFrame = 99; }, "result out of range"},
        {"an event of no known kind",
         [](BattleRecording& r) { r.events[0].event.kind = static_cast<engine::InputEventKind>(6); },
         "event of unknown kind 6"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        BattleRecording battle = SampleBattle();
        c.change(battle);
        BattleRecording out = SampleBattle();
        out.stage = 99;
        std::string problem;
        EXPECT_FALSE(ReplayFile::Decode(ReplayFile::Encode(battle), out, problem));
        // Matching the text shows that the intended check refused the file and not some other one.
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        EXPECT_EQ(out.stage, 99) << "a refused file leaves the caller's recording alone";
    }
}

TEST(ReplayFile, EveryCutOfAFileIsRefused) {
    const std::string whole = ReplayFile::Encode(SampleBattle());
    // Runs from the empty file up to one byte short of the whole; the full length is left out
    // because that one is valid.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        BattleRecording out;
        std::string problem;
        EXPECT_FALSE(ReplayFile::Decode(whole.substr(0, size), out, problem)) << size;
        EXPECT_FALSE(problem.empty());
    }
}

TEST(ReplayFile, LoadRefusesWhatIsNotAReadableRegularFileWithoutBlocking) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("salvo-replayfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "pipe").string();
    // Opening a pipe to read normally waits for a writer, and none comes here, so a Load that did
    // so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    BattleRecording out;
    std::string problem;
    EXPECT_FALSE(ReplayFile::Load(fifo, out, problem));
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    EXPECT_FALSE(ReplayFile::Load(dir.string(), out, problem));
    EXPECT_FALSE(ReplayFile::Load((dir / "missing").string(), out, problem));
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << problem;

    const std::string saved = (dir / "battle.salvoreplay").string();
    ASSERT_TRUE(ReplayFile::Save(saved, SampleBattle(), problem)) << problem;
    // `out` and `problem` are reused after the refusals above, so a good load must also work on a
    // recording that has been through failed ones.
    ASSERT_TRUE(ReplayFile::Load(saved, out, problem)) << problem;
    ExpectSame(SampleBattle(), out);
    EXPECT_FALSE(std::filesystem::exists(saved + ".part")) << "the temporary file is renamed over the replay";
    std::filesystem::remove_all(dir);
}

}  // namespace
