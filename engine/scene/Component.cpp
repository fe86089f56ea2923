#include "engine/scene/Component.h"

namespace engine {

Component::Component() : life(std::make_shared<LifeToken>()) { life->component = this; }

Component::Component(const Component&) : life(std::make_shared<LifeToken>()) { life->component = this; }

Component::~Component() {
    if (life) life->component = nullptr;
}

}  // namespace engine
