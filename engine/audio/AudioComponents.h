#pragma once
#include "engine/data/ComponentRegistry.h"

namespace engine {

class AudioDevice;
class ResourceStore;

// Makes AudioSource (its field table is AudioSource::Fields) known to templates. A second call is
// harmless.
class AudioComponents {
public:
    static void Register(ComponentRegistry& registry);
};

// The audio module's start-up: its component types in `registry` and the "audio" clip kind on
// `store`, decoded for `device` (which must outlive the store).
void RegisterAudioModule(ComponentRegistry& registry, ResourceStore& store, AudioDevice& device);

}  // namespace engine
