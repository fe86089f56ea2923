#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The replay subsystem's component types.
void RegisterReplay(engine::ComponentRegistry& registry);

}  // namespace game
