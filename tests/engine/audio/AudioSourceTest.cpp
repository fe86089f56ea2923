/*
 * Runs AudioSource components inside a real engine scene, with the process-wide audio device
 * opened silent around each test. The tests follow a source through its object's life:
 * deactivated, cloned, and published after being built detached. Sounds are started through the
 * component, while clip, loop, mute and playOnAwake are plain fields that are set directly.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> Tone(float seconds) {
    // A constant level rather than a wave: the tests ask whether a source plays, so only the
    // length matters. One second is 22050 mono samples.
    std::vector<float> samples(static_cast<std::size_t>(22050 * seconds), 0.5f);
    return AudioClip::FromBytes(WavEncoder::Encode(samples, 22050, 1), "tone");
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioDevice::Default().Open({.silent = true}); }
    // Runs before the fixture's members are destroyed, so the engine and its sources outlive the
    // open device.
    void TearDown() override { AudioDevice::Default().Close(); }
    Engine engine;
};

TEST_F(AudioSourceTest, DisablingTheObjectStopsItsSounds) {
    Object* o = engine.GetScene().CreateObject("speaker");
    auto* source = o->AddComponent<AudioSource>();
    source->clip = Tone(1.0f);
    source->loop = true;
    source->Play();
    // Both kinds of sound run, the looped clip and a one-shot, so deactivating has to stop the two
    // of them.
    source->PlayOneShot(Tone(1.0f));
    EXPECT_TRUE(source->IsPlaying());
    o->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, FieldsSetDirectlyApplyWithinTheFrameAndCopiesDoNotShareVoices) {
    Object* o = engine.GetScene().CreateObject("speaker");
    auto* source = o->AddComponent<AudioSource>();
    source->clip = Tone(1.0f);
    source->Play();
    Object* copy = engine.GetScene().Clone(*o);
    auto* copySource = copy->GetComponent<AudioSource>();
    EXPECT_EQ(copySource->clip, source->clip);
    EXPECT_FALSE(copySource->IsPlaying()) << "a copy starts silent";
    source->mute = true;
    // The mute was written straight to the field, with no call that could pass it on; the frame
    // gives the component its chance to apply it.
    engine.Frame();
    EXPECT_TRUE(source->IsPlaying()) << "muted sounds still run";
    copySource->Stop();
    EXPECT_TRUE(source->IsPlaying()) << "stopping the copy leaves the original";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    // Created detached, so the fields can be filled in before the object goes live. Publish is
    // what enables the source and starts the clip.
    Object* o = engine.GetScene().CreateDetached("speaker");
    auto* source = o->AddComponent<AudioSource>();
    source->clip = Tone(0.5f);
    source->playOnAwake = true;
    EXPECT_FALSE(source->IsPlaying());
    engine.GetScene().Publish(o);
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
