#pragma once

namespace engine {

class AudioDevice;
class ComponentRegistry;
class ResourceStore;

// Everything templates and asset files can name, through each module's own start-up call
// (RegisterDataModule, RegisterRenderModule, RegisterUiModule, RegisterAudioModule): the asset kinds
// on a store (templates, materials, meshes, textures, fonts, atlases, audio clips) and every engine
// component type in a registry. Nothing registers itself; a second call registers nothing twice.
class EngineModules {
public:
    static void Register(ComponentRegistry& registry, ResourceStore& store, AudioDevice& audio);
    // The same into ComponentRegistry::Global() (the running engine's registry, or the process's).
    static void RegisterAssetKinds(ResourceStore& store, AudioDevice& audio);
    // Only the component types, for a tool that checks templates before it has a store.
    static void RegisterComponents(ComponentRegistry& registry);
    static void RegisterComponents();
};

}  // namespace engine
