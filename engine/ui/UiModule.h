#pragma once

namespace engine {

class ResourceStore;

// The UI toolkit's start-up: registers the widget components with the global component registry
// (once per process) and the UI asset kinds with a store. The app calls Install for its store
// before loading any template that holds widgets.
class UiModule {
public:
    static void Install(ResourceStore& store);
    // True once the widget types are known to the global registry.
    static bool ComponentsRegistered();
};

}  // namespace engine
