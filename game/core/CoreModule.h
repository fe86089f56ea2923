#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The core subsystem's component types (the managers, the delayed-call host and the screen check), made known to
// templates. RegisterGame calls it; types already in the registry are left as they are.
void RegisterCore(engine::ComponentRegistry& registry);

}  // namespace game
