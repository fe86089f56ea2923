/*
 * Runs two engines in one process and checks that the static accessors for device, render
 * settings, registry, random numbers, sound, preferences and singletons answer for whichever
 * engine is current. A newly built engine becomes the current one, and running a frame of an
 * earlier engine makes that one current again. The tests therefore depend on order: state is set
 * under the first engine, the second is built and compared, and where the way back matters a frame
 * of the first is run before its state is read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "engine/render/scene/RenderSettings.h"
#include "game/core/Chronos.h"
#include "game/core/Singleton.h"

using namespace game;

namespace {

// No test places this manager by hand, so Instance() has to make it, in the scene of the engine
// that is current at the call.
class DockMaster : public Singleton<DockMaster> {
    SALVO_COMPONENT(DockMaster)
public:
    DockMaster() = default;
};

// Only ever registered inside one engine of a test, never while none runs.
class HarbourLight : public engine::Behaviour {
    SALVO_COMPONENT(HarbourLight)
public:
    HarbourLight() = default;
};

// A platform with a sound output and a preference store of its own, as a browser build would have.
class OwnedServicesBackend : public engine::Backend {
public:
    // The backend keeps its own reference to both services, so a test can compare these addresses
    // with what the static accessors return.
    std::shared_ptr<engine::AudioDevice> audio = std::make_shared<engine::AudioDevice>();
    std::shared_ptr<engine::PreferenceStore> preferences = std::make_shared<engine::PreferenceStore>();

    bool Init(const engine::BackendOptions&) override { return true; }
    void SetUpDevice(engine::Device& device) override { device.screen.SetDisplaySize(320, 640); }
    std::shared_ptr<engine::AudioDevice> CreateAudioDevice() override { return audio; }
    std::shared_ptr<engine::PreferenceStore> CreatePreferenceStore() override { return preferences; }
    void PumpEvents(engine::Engine&) override {}
    void Present(engine::Engine&) override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    const char* Name() const override { return "owned services"; }
};

// Two engines in one process: what one of them sets, draws or makes is never seen by the other,
// and going back to the first finds its state where it was left.
TEST(TwoEngines, KeepTheirOwnDeviceSettingsRegistryAndManagers) {
    engine::Engine first;
    engine::Device::Instance().screen.SetDisplaySize(111, 222);
    engine::Device::Instance().vibration.SetEnabled(false);
    first.RequestQuit();
    engine::RenderSettings::Current().clearColour = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(engine::ComponentRegistry::Global().Register<HarbourLight>());
    DockMaster* firstMaster = DockMaster::Instance();
    ASSERT_NE(firstMaster, nullptr);
    Chronos::CheckInit();
    Chronos* firstHost = Chronos::Instance();

    // From here the static accessors answer for the second engine. The values set above differ
    // from the defaults, so any leak between the two would show in the checks below.
    engine::Engine second;
    EXPECT_NE(engine::Device::Instance().screen.Width(), 111);
    EXPECT_TRUE(engine::Device::Instance().vibration.IsEnabled());
    EXPECT_FALSE(second.QuitRequested());
    EXPECT_NE(engine::RenderSettings::Current().clearColour.y, 0.0f);
    EXPECT_EQ(engine::ComponentRegistry::Global().Find("HarbourLight"), nullptr);
    // Register on Global() above went to the first engine's registry, so the process-wide one must
    // not know the type either. Chronos is found because it was registered at start-up.
    EXPECT_EQ(engine::ComponentRegistry::Process().Find("HarbourLight"), nullptr);
    EXPECT_NE(engine::ComponentRegistry::Global().Find("Chronos"), nullptr)
        << "types registered at start-up serve every engine";
    DockMaster* secondMaster = DockMaster::Instance();
    ASSERT_NE(secondMaster, nullptr);
    EXPECT_NE(secondMaster, firstMaster);
    EXPECT_EQ(&secondMaster->GetObject().GetScene(), &second.GetScene());
    EXPECT_EQ(Chronos::Instance(), nullptr) << "the delayed-call host is made per engine";

    // Running a frame is what switches the accessors back, even for an engine already asked to
    // quit. Without it the checks below would read the second engine.
    first.Frame();
    EXPECT_EQ(engine::Device::Instance().screen.Width(), 111);
    EXPECT_FALSE(engine::Device::Instance().vibration.IsEnabled());
    EXPECT_TRUE(first.QuitRequested());
    EXPECT_EQ(engine::RenderSettings::Current().clearColour.y, 0.0f);
    EXPECT_NE(engine::ComponentRegistry::Global().Find("HarbourLight"), nullptr);
    EXPECT_EQ(DockMaster::Instance(), firstMaster);
    EXPECT_EQ(Chronos::Instance(), firstHost);
}

TEST(TwoEngines, DrawFromTheirOwnRandomSequences) {
    engine::Engine first;
    engine::Random::Seed(7);
    const float firstDraw = engine::Random::Value();
    engine::Engine second;
    // Call the sequence of seed 7 a, b, c. Each engine draws a first and the second goes on to b,
    // so the first engine's next draw must be b; one shared generator would give c.
    engine::Random::Seed(7);
    const float secondFirstDraw = engine::Random::Value();
    const float secondNextDraw = engine::Random::Value();
    first.Frame();
    EXPECT_EQ(firstDraw, secondFirstDraw) << "one seed, one sequence";
    EXPECT_EQ(engine::Random::Value(), secondNextDraw) << "the other engine's draws did not move this one on";
}

TEST(TwoEngines, AManagerDestroyedInOneStillLetsTheOtherHandOutItsOwn) {
    engine::Engine first;
    DockMaster* doomed = DockMaster::Instance();
    ASSERT_NE(doomed, nullptr);
    // The frame after Destroy carries the removal through. From then on Instance() returns null in
    // this engine instead of making a replacement, and that quitting state must not reach the
    // second engine.
    first.GetScene().Destroy(&doomed->GetObject());
    first.Frame();
    EXPECT_TRUE(DockMaster::IsQuitting());
    EXPECT_EQ(DockMaster::Instance(), nullptr);

    engine::Engine second;
    EXPECT_FALSE(DockMaster::IsQuitting());
    EXPECT_NE(DockMaster::Instance(), nullptr);
}

TEST(TwoEngines, TheBackendHandsItsDeviceSetUpSoundAndStoreToItsEngineOnly) {
    // Declared before the engines, so it is destroyed after them and the services stay owned for
    // the whole test.
    OwnedServicesBackend platform;
    engine::Engine first;
    first.UseBackend(platform);
    EXPECT_EQ(&engine::AudioDevice::Default(), platform.audio.get());
    EXPECT_EQ(&engine::Services::Preferences(), platform.preferences.get());
    EXPECT_EQ(first.GetDevice().screen.Width(), 320);

    engine::Engine second;
    EXPECT_NE(&engine::AudioDevice::Default(), platform.audio.get());
    EXPECT_FALSE(engine::Services::HasPreferences());
}

}  // namespace
