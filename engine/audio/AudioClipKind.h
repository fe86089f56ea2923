#pragma once

namespace engine {

class AudioDevice;
class ResourceStore;

// Registers the resource store's "audio" kind: "<path>.wav", else "<path>.ogg", loaded as an
// AudioClip. Bytes that are no usable clip are refused (the store logs the warning). The finish
// step, on the frame thread, decodes the clip for `device` when it is open, so a clip that device
// cannot decode is refused at load and no first play stalls on decoding. The device must outlive
// the store.
bool RegisterAudioClipKind(ResourceStore& store, AudioDevice& device);

}  // namespace engine
