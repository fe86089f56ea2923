#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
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
        member = stored.empty() || !c.Store() ? nullptr : c.Store()->Load<AudioClip>(stored);
    }
    static void Remap(std::shared_ptr<const AudioClip>&, const ReferenceMap&) {}
    static void Dump(const std::shared_ptr<const AudioClip>& member, FieldJson::Value& out) {
        if (member)
            FieldJson::SetString(out, member->Name());
        else
            FieldJson::SetNull(out);
    }
};

}  // namespace

const FieldTable& AudioComponents::AudioSourceFields() {
    static const FieldTable table{MakeFieldWith<AudioSource, ClipFieldCodec>("clip", &AudioSource::clip),
                                  MakeField<AudioSource>("loop", &AudioSource::loop),
                                  MakeField<AudioSource>("mute", &AudioSource::mute),
                                  MakeField<AudioSource>("volume", &AudioSource::volume),
                                  MakeField<AudioSource>("playOnAwake", &AudioSource::playOnAwake)};
    return table;
}

void AudioComponents::Register(ComponentRegistry& registry) {
    if (registry.Find(AudioSource::TYPE_NAME)) return;
    registry.Register(
        AudioSource::TYPE_NAME, []() -> std::unique_ptr<Component> { return std::make_unique<AudioSource>(); },
        AudioSourceFields(), true);
}

}  // namespace engine
