#pragma once

namespace engine {

class ResourceStore;
class AudioDevice;

// Everything templates and asset files can name, in one call: the asset kinds on a store (templates,
// materials, meshes, textures, fonts, atlases, audio clips) and every engine component type in the
// registry. The engine's libraries are not linked whole, so registration is explicit; a second call
// registers nothing twice.
class EngineModules {
public:
    static void RegisterComponents();
    static void RegisterAssetKinds(ResourceStore& store, AudioDevice& audio);
};

}  // namespace engine
