/*
 * Ties the "audio" resource kind to AudioClip: the first callback moves the file's bytes into
 * AudioClip::Parse, the second, which holds the device by reference, calls AudioDevice::Prepare.
 */
#include "engine/audio/AudioClipKind.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/data/ResourceStore.h"

namespace engine {

bool RegisterAudioClipKind(ResourceStore& store, AudioDevice& device) {
    return store.RegisterKind<AudioClip>(
        "audio", {".wav", ".ogg"},
        [](AssetSource& source) { return AudioClip::Parse(std::move(source.bytes), source.path, source.error); },
        [&device](AudioClip& clip, std::string& error) { return device.Prepare(clip, error); });
}

}  // namespace engine
