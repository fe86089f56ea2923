/*
 * Adds the audio subsystem's one component type, AudioManager, to the given registry.
 */
#include "game/audio/AudioModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {

void RegisterAudio(engine::ComponentRegistry& registry) { registry.RegisterAll<AudioManager>(); }

}  // namespace game
