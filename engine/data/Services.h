#pragma once
#include <memory>
#include <string>

namespace engine {

class ResourceStore;
class PreferenceStore;

// The data services game code reaches by name: the running engine's resource store and preference
// store (its backend may hand over the latter). The app (or a test) installs them — while no engine
// runs, for the engines made after; a read before that gets a default — the store of the default
// asset folder, and an in-memory preference store that never writes — with a warning, so game code
// never holds a null.
class Services {
public:
    static ResourceStore& Resources();
    static PreferenceStore& Preferences();

    static bool HasPreferences();
    static void SetResources(std::shared_ptr<ResourceStore> store);
    static void SetPreferences(std::shared_ptr<PreferenceStore> store);
    // Drops both (the app at exit, so stores close before static destruction).
    static void Reset();
};

}  // namespace engine
