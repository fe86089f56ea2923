/*
 * Start-up glue for the audio module: registers AudioSource as a component, then the clip kind.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClipKind.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ResourceStore.h"

namespace engine {

void AudioComponents::Register(ComponentRegistry& registry) { registry.RegisterAll<AudioSource>(); }

void RegisterAudioModule(ComponentRegistry& registry, ResourceStore& store, AudioDevice& device) {
    AudioComponents::Register(registry);
    // A store that already has the kind keeps it, along with the device given then.
    if (!store.HasKind("audio")) RegisterAudioClipKind(store, device);
}

}  // namespace engine
