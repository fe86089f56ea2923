#include "engine/modules/EngineModules.h"

#include "engine/audio/AudioClipKind.h"
#include "engine/audio/AudioComponents.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateKind.h"
#include "engine/render/assets/RenderAssetKinds.h"
#include "engine/render/scene/RenderComponents.h"
#include "engine/ui/UiModule.h"

namespace engine {

void EngineModules::RegisterComponents() {
    EngineComponents::Register();
    RenderComponents::Register();
    AudioComponents::Register();
    // The UI's registrations sit in UiModule.cpp; naming a function of it keeps them linked.
    (void)UiModule::ComponentsRegistered();
}

void EngineModules::RegisterAssetKinds(ResourceStore& store, AudioDevice& audio) {
    RegisterComponents();
    if (!store.HasKind("template")) TemplateKind::Register(store);
    RenderAssetKinds::Register(store);
    UiModule::Install(store);
    RegisterAudioClipKind(store, audio);
}

}  // namespace engine
