/*
 * Makes the UI toolkit known to the engine's data layer. RegisterUiModule hands the widget
 * component types to the registry on each call, then adds the asset kinds to the store if they are
 * not there yet.
 */
#include "engine/ui/UiModule.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ResourceStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiAssetKinds.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/WorldPopup.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace engine {

void UiModule::RegisterWidgets(ComponentRegistry& registry) {
    registry.RegisterAll<RectTransform, Canvas, UiGroup, UiImage, Text, Button, Toggle, ToggleGroup, Slider, Animator,
                         WorldPopup, KeepClear>();
}

void RegisterUiModule(ComponentRegistry& registry, ResourceStore& store) {
    // Runs unguarded, unlike the kinds below, for which "sprite" alone is probed and stands for
    // the whole group.
    UiModule::RegisterWidgets(registry);
    // The store names each kind it already has; a second start-up adds nothing.
    if (!store.HasKind("sprite")) UiAssetKinds::Register(store);
}

}  // namespace engine
