#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The audio subsystem's component types (the sound manager), made known to templates. RegisterGame
// calls it; types already in the registry are left as they are.
void RegisterAudio(engine::ComponentRegistry& registry);

}  // namespace game
