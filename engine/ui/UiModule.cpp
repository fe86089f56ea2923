#include "engine/ui/UiModule.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiAssetKinds.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/WorldPopup.h"

// Every widget is registered here rather than in its own file: the engine is a static library, and a
// registration in a file nothing else refers to would be dropped by the linker. Install (which the
// app calls) keeps this file, and with it every widget, in the program.
SALVO_REGISTER_COMPONENT(engine::RectTransform)
SALVO_REGISTER_COMPONENT(engine::Canvas)
SALVO_REGISTER_COMPONENT(engine::UiGroup)
SALVO_REGISTER_COMPONENT(engine::UiImage)
SALVO_REGISTER_COMPONENT(engine::Text)
SALVO_REGISTER_COMPONENT(engine::Button)
SALVO_REGISTER_COMPONENT(engine::Toggle)
SALVO_REGISTER_COMPONENT(engine::ToggleGroup)
SALVO_REGISTER_COMPONENT(engine::Slider)
SALVO_REGISTER_COMPONENT(engine::Animator)
SALVO_REGISTER_COMPONENT(engine::WorldPopup)

namespace engine {

void UiModule::Install(ResourceStore& store) { UiAssetKinds::Register(store); }

bool UiModule::ComponentsRegistered() { return ComponentRegistry::Global().Find(Canvas::TYPE_NAME) != nullptr; }

}  // namespace engine
