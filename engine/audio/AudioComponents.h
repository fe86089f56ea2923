#pragma once
#include "engine/data/ComponentRegistry.h"

namespace engine {

// Makes AudioSource known to templates, with its field table:
//   clip (asset path of an "audio" clip, null), loop false, mute false, volume 1, playOnAwake false.
// The app calls Register at start-up, after the store has the "audio" kind; a second call is harmless.
class AudioComponents {
public:
    static void Register(ComponentRegistry& registry = ComponentRegistry::Global());
    static const FieldTable& AudioSourceFields();
};

}  // namespace engine
