/*
 * Gathers the start-up calls of the data, render, UI and audio modules in one place. The overloads
 * without a registry parameter pass the global registry to those that take one.
 */
#include "engine/modules/EngineModules.h"

#include "engine/audio/AudioComponents.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/render/scene/RenderComponents.h"
#include "engine/ui/UiModule.h"

namespace engine {

void EngineModules::Register(ComponentRegistry& registry, ResourceStore& store, AudioDevice& audio) {
    RegisterDataModule(registry, store);
    RegisterRenderModule(registry, store);
    RegisterUiModule(registry, store);
    RegisterAudioModule(registry, store, audio);
}

void EngineModules::RegisterAssetKinds(ResourceStore& store, AudioDevice& audio) {
    Register(ComponentRegistry::Global(), store, audio);
}

// Goes to the component registrars directly, because the module calls in Register need a store
// and, for audio, a device.
void EngineModules::RegisterComponents(ComponentRegistry& registry) {
    EngineComponents::Register(registry);
    RenderComponents::Register(registry);
    UiModule::RegisterWidgets(registry);
    AudioComponents::Register(registry);
}

void EngineModules::RegisterComponents() { RegisterComponents(ComponentRegistry::Global()); }

}  // namespace engine
