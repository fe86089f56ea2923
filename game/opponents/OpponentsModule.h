#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The opponents subsystem's component types (the enemies, the boss and the cargo), made known to templates.
// RegisterGame calls it; types already in the registry are left as they are.
void RegisterOpponents(engine::ComponentRegistry& registry);

}  // namespace game
