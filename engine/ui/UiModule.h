#pragma once

namespace engine {

class ComponentRegistry;
class ResourceStore;

// The UI toolkit's start-up: the widget components (RectTransform, Canvas, UiGroup, UiImage, Text,
// Button, Toggle, ToggleGroup, Slider, Animator, WorldPopup) in `registry` and the sprite, image,
// font and animation kinds on `store`, before any template holding widgets is loaded. Types and kinds
// already known are left as they are, so a second call is harmless.
void RegisterUiModule(ComponentRegistry& registry, ResourceStore& store);

class UiModule {
public:
    static void RegisterWidgets(ComponentRegistry& registry);
};

}  // namespace engine
