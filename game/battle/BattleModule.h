#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The battle subsystem's component types (the vessel, its shells and the stage, the sea tiles, effects and the firing
// range), made known to templates. RegisterGame calls it; types already in the registry are left as they are.
void RegisterBattle(engine::ComponentRegistry& registry);

}  // namespace game
