#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {
namespace {

// The backend is a plain function with a context pointer, so the static function gets its recorder
// back from `context`. The recorder must stay alive as long as the backend is set.
struct RumbleRecorder {
    std::vector<int> calls;
    static void Rumble(int milliseconds, void* context) {
        static_cast<RumbleRecorder*>(context)->calls.push_back(milliseconds);
    }
};

class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override { vibration.SetBackend(&RumbleRecorder::Rumble, &rumble); }

    // Reads the lengths from the vibration's own record, suppressed requests included, in the
    // order it returns them.
    std::vector<int> RecordedLengths() const {
        std::vector<int> lengths;
        for (const VibrationRequest& request : vibration.RecentRequests()) lengths.push_back(request.milliseconds);
        return lengths;
    }

    Vibration vibration;
    RumbleRecorder rumble;
};

TEST_F(VibrationTest, EnabledAtStartAndPassesRequestsToTheBackend) {
    EXPECT_TRUE(vibration.IsEnabled());
    vibration.Vibrate(25);
    vibration.Vibrate(100);
    EXPECT_EQ(rumble.calls, (std::vector<int>{25, 100}));
    EXPECT_EQ(RecordedLengths(), (std::vector<int>{25, 100}));
    EXPECT_FALSE(vibration.LastRequest().suppressed);
}

TEST_F(VibrationTest, RingKeepsTheLatestRequestsOldestFirst) {
    // The ring holds 64 requests, so the counts lie just below, at and above that, and 130 goes
    // round more than twice.
    const int counts[] = {0, 1, 63, 64, 65, 130};
    for (int count : counts) {
        SCOPED_TRACE(count);
        // One object serves all rounds, so each has to begin with an empty record.
        vibration.ClearRecord();
        for (int i = 1; i <= count; ++i) vibration.Vibrate(i);
        int kept = count < 64 ? count : 64;
        std::vector<int> expected;
        // The lengths are the numbers 1 to count, so each shows its place: of 130 requests those
        // from 67 to 130 are kept, of 65 those from 2 to 65.
        for (int i = count - kept + 1; i <= count; ++i) expected.push_back(i);
        // The total goes on past 64; it counts the requests made, not those still held.
        EXPECT_EQ(vibration.RequestCount(), static_cast<std::uint64_t>(count));
        EXPECT_EQ(RecordedLengths(), expected);
        EXPECT_EQ(vibration.LastRequest().milliseconds, count);  // default request is 0 ms
    }
}

TEST_F(VibrationTest, DisabledRequestsAreRecordedAsSuppressedAndNeverReachTheBackend) {
    vibration.SetEnabled(false);
    vibration.Vibrate(25);
    vibration.Vibrate(100);
    EXPECT_TRUE(rumble.calls.empty());
    ASSERT_EQ(vibration.RecentRequests().size(), 2u);
    for (const VibrationRequest& request : vibration.RecentRequests()) EXPECT_TRUE(request.suppressed);
    EXPECT_EQ(vibration.LastRequest().milliseconds, 100);

    vibration.SetEnabled(true);
    vibration.Vibrate(25);
    // Only the new request arrives: the two suppressed ones are not made up for once vibration is
    // enabled again.
    EXPECT_EQ(rumble.calls, std::vector<int>{25});
    EXPECT_FALSE(vibration.LastRequest().suppressed);
}

TEST_F(VibrationTest, LengthsBelowOneMillisecondAreSuppressedWithAWarning) {
    LogCapture log;
    vibration.Vibrate(0);
    vibration.Vibrate(-5);
    EXPECT_TRUE(rumble.calls.empty());
    // Refused lengths still enter the record, and the warning comes once for each.
    EXPECT_EQ(vibration.RequestCount(), 2u);
    EXPECT_TRUE(vibration.LastRequest().suppressed);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "vibration"), 2);
}

TEST_F(VibrationTest, RequestsWithoutABackendAreStillRecorded) {
    vibration.SetBackend(nullptr, nullptr);
    vibration.Vibrate(25);
    EXPECT_EQ(vibration.RequestCount(), 1u);
    // Suppressed means held back by the setting or by a bad length; having no backend to call
    // doesn't count as that.
    EXPECT_FALSE(vibration.LastRequest().suppressed);
}

TEST_F(VibrationTest, RequestsCarryTheFrameTheyWereMadeIn) {
    // The fixture's vibration is never handed this engine, so it has to learn the frame number by
    // another way.
    Engine engine;
    engine.RunFrames(3);
    vibration.Vibrate(25);
    engine.Frame();
    vibration.Vibrate(25);
    std::vector<VibrationRequest> recent = vibration.RecentRequests();
    ASSERT_EQ(recent.size(), 2u);
    // The stamp equals the number of frames already run: 3 after RunFrames(3), then 4 after one
    // more.
    EXPECT_EQ(recent[0].frame, 3u);
    EXPECT_EQ(recent[1].frame, 4u);
}

TEST(DeviceTest, ResetRestoresTheStartStateButKeepsThePlatformBackend) {
    Device device;
    RumbleRecorder rumble;
    device.vibration.SetBackend(&RumbleRecorder::Rumble, &rumble);
    device.vibration.SetEnabled(false);
    // Suppressed, so the recorder stays empty and the 30 at the end is its only entry.
    device.vibration.Vibrate(25);
    device.screen.SetResolution(100, 200, false);
    device.application.Quit();

    device.Reset();
    EXPECT_TRUE(device.vibration.IsEnabled());
    EXPECT_EQ(device.vibration.RequestCount(), 0u);
    EXPECT_EQ(device.screen.Width(), Screen::DEFAULT_WIDTH);
    EXPECT_FALSE(device.application.IsQuitRequested());
    // Shows that Reset kept the backend: without one the request would be recorded but not reach
    // the recorder.
    device.vibration.Vibrate(30);
    EXPECT_EQ(rumble.calls, std::vector<int>{30});
}

TEST(DeviceTest, InstanceIsOneProcessWideDevice) { EXPECT_EQ(&Device::Instance(), &Device::Instance()); }

TEST(ApplicationTest, QuitRaisesTheFlagTheLoopReads) {
    Application application;
    EXPECT_FALSE(application.IsQuitRequested());
    application.Quit();
    EXPECT_TRUE(application.IsQuitRequested());
}

TEST(ScreenTest, StartsAtThePhoneSizedDisplay) {
    Screen screen;
    // Written as numbers, so a change to the default size has to be made here on purpose.
    EXPECT_EQ(screen.Width(), 540);
    EXPECT_EQ(screen.Height(), 1170);
    EXPECT_EQ(screen.DisplayWidth(), 540);
    EXPECT_EQ(screen.DisplayHeight(), 1170);
}

TEST(ScreenTest, ResolutionIsReadBackAndRestorableWhileTheDisplayStays) {
    Screen screen;
    // Changes the size the game renders at; the display keeps its own, so a game can go back to it
    // later.
    screen.SetResolution(405, 878, true);
    EXPECT_EQ(screen.Width(), 405);
    EXPECT_EQ(screen.Height(), 878);
    EXPECT_TRUE(screen.IsFullScreen());
    EXPECT_EQ(screen.DisplayWidth(), 540);
    screen.SetResolution(540, 1170, false);
    EXPECT_EQ(screen.Width(), 540);
    EXPECT_FALSE(screen.IsFullScreen());
}

TEST(ScreenTest, ANewDisplaySizeResetsTheResolution) {
    Screen screen;
    // A resolution other than the display's, so that its replacement by the new display size can
    // be seen.
    screen.SetResolution(270, 585, true);
    screen.SetDisplaySize(1080, 1920);
    EXPECT_EQ(screen.Width(), 1080);
    EXPECT_EQ(screen.Height(), 1920);
    EXPECT_EQ(screen.DisplayHeight(), 1920);
}

TEST(ScreenTest, SizesBelowOnePixelAreRefusedWithAWarning) {
    // One side is bad in each pair and the other would do. The good side must not be taken over
    // alone: {100, 0} leaves the width at 540.
    const int sizes[][2] = {{0, 100}, {100, 0}, {-1, 100}, {100, -50}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        Screen screen;
        LogCapture log;
        screen.SetResolution(size[0], size[1], true);
        screen.SetDisplaySize(size[0], size[1]);
        EXPECT_EQ(screen.Width(), 540);
        EXPECT_EQ(screen.Height(), 1170);
        EXPECT_EQ(screen.DisplayWidth(), 540);
        // One warning from each of the two calls.
        EXPECT_EQ(log.Count(LogLevel::WARNING), 2);
    }
}

TEST(ScreenTest, FrameRateAndSleepTimeoutAcceptOnlyMeaningfulValues) {
    struct Case {
        int value;
        bool frameRateAccepted;
        bool sleepAccepted;
    };
    // -1 is accepted by both settings, -2 by the sleep timeout alone, and 0 by neither.
    const Case cases[] = {{60, true, true}, {1, true, true},   {0, false, false},
                          {-1, true, true}, {-2, false, true}, {-7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Screen screen;
        // Starting values that don't occur in the table, so a refused value can't be mistaken for
        // one that was set.
        screen.SetTargetFrameRate(30);
        screen.SetSleepTimeout(5);
        LogCapture log;
        screen.SetTargetFrameRate(c.value);
        screen.SetSleepTimeout(c.value);
        EXPECT_EQ(screen.TargetFrameRate(), c.frameRateAccepted ? c.value : 30);
        EXPECT_EQ(screen.SleepTimeout(), c.sleepAccepted ? c.value : 5);
        // One warning for each refusal: 0 gives two, -2 gives one, 60 none.
        EXPECT_EQ(log.Count(LogLevel::WARNING), (c.frameRateAccepted ? 0 : 1) + (c.sleepAccepted ? 0 : 1));
    }
}

TEST(ScreenTest, NeverSleepIsDistinctFromTheSystemSetting) {
    Screen screen;
    // A new screen leaves sleeping to the system, so a game that must stay awake has to ask for
    // it.
    EXPECT_EQ(screen.SleepTimeout(), Screen::SYSTEM_SETTING);
    screen.SetSleepTimeout(Screen::NEVER_SLEEP);
    EXPECT_EQ(screen.SleepTimeout(), Screen::NEVER_SLEEP);
    EXPECT_NE(Screen::NEVER_SLEEP, Screen::SYSTEM_SETTING);
}

}  // namespace
}  // namespace engine
