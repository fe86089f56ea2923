/*
 * Links a component to a life token that points back at it, and reaches the device and context
 * through the owning object, with global fallbacks when there is none. A copy makes its own token,
 * so holders of the original's keep referring to the original.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::Component() : life(std::make_shared<LifeToken>()) { life->component = this; }

Component::Component(const Component&) : life(std::make_shared<LifeToken>()) { life->component = this; }

Component::~Component() {
    // Others may still hold the token; they find null in it from here on.
    if (life) life->component = nullptr;
}

Device& Component::GetDevice() const { return owner ? owner->GetScene().GetEngine().GetDevice() : Device::Instance(); }

EngineContext& Component::Context() const {
    return owner ? owner->GetScene().GetEngine().Context() : EngineContext::Current();
}

}  // namespace engine
