/*
 * Connects a scene component's public settings to an AudioPlayer that does the playing. Play and
 * PlayOneShot copy the settings to the player first, while LateUpdate carries over mute and volume
 * changes made directly on the fields. Enabling may start the clip and disabling stops all of this
 * source's voices. The field table lets templates fill in the settings, with the clip given as an
 * asset path.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/Field.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/ResourceStore.h"

namespace engine {
namespace {

// A clip field: templates name the clip by asset path ("Audio/SFX/Cannon"); the source holds the
// store's shared clip (clips are never changed after loading).
struct ClipFieldCodec {
    using Stored = std::string;
    static constexpr bool REFERENCES = false;
    static std::string TypeName() { return "audio clip asset path"; }
    static bool Read(const FieldJson::Value& in, std::string& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadAssetPath(in, out, c);
    }
    static void Apply(std::shared_ptr<const AudioClip>& member, const std::string& stored, const FieldApplyContext& c) {
        // An empty path or a context without a store gives a null clip, which later plays nothing.
        member = stored.empty() || !c.Store() ? nullptr : c.Store()->Load<AudioClip>(stored);
    }
    // A clip is a shared asset and not an object to be remapped, so there is nothing to do;
    // REFERENCES is false to match.
    static void Remap(std::shared_ptr<const AudioClip>&, const ReferenceMap&) {}
    static void Dump(const std::shared_ptr<const AudioClip>& member, FieldJson::Value& out) {
        if (member)
            FieldJson::SetString(out, member->Name());
        else
            FieldJson::SetNull(out);
    }
};

}  // namespace

// The table is built on the first call and shared from then on. The names in quotes are the keys
// for the fields, so renaming one affects templates that use it.
const FieldTable& AudioSource::Fields() {
    static const FieldTable table{MakeFieldWith<AudioSource, ClipFieldCodec>("clip", &AudioSource::clip),
                                  MakeField<AudioSource>("loop", &AudioSource::loop),
                                  MakeField<AudioSource>("mute", &AudioSource::mute),
                                  MakeField<AudioSource>("volume", &AudioSource::volume),
                                  MakeField<AudioSource>("playOnAwake", &AudioSource::playOnAwake)};
    return table;
}

// The player is left out of the list and so is default-constructed, on AudioDevice::Default(). A
// new setting must be added here as well as in Fields, or copies lose it.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      volume(other.volume),
      playOnAwake(other.playOnAwake) {}

void AudioSource::Apply() {
    player.SetMute(mute);
    player.SetVolume(volume);
    player.SetLoop(loop);
}

void AudioSource::Play() {
    Apply();
    player.SetClip(clip);
    player.Play();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    Apply();
    player.PlayOneShot(oneShot, volumeScale);
}

void AudioSource::Stop() { player.Stop(); }

// Field and player are changed together; with the player alone changed, LateUpdate would put the
// old field value back.
void AudioSource::SetMute(bool value) {
    mute = value;
    player.SetMute(value);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    player.SetVolume(value);
}

void AudioSource::OnEnable() {
    // A source without a clip is skipped, and assigning one later does not start it until Play is
    // called or the source is enabled again.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { player.Stop(); }

// Fields set directly (by templates or game code) take effect within the frame.
void AudioSource::LateUpdate() {
    // Comparing first avoids going through every voice in frames where nothing changed. Loop is
    // not compared, as the player reads it only when starting.
    if (player.Mute() != mute) player.SetMute(mute);
    if (player.Volume() != volume) player.SetVolume(volume);
}

}  // namespace engine
