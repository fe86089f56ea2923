#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The screens subsystem's component types (every screen behaviour and the shop's parts), made known to templates.
// RegisterGame calls it; types already in the registry are left as they are.
void RegisterScreens(engine::ComponentRegistry& registry);

}  // namespace game
