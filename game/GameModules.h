#pragma once

namespace engine {
class AudioDevice;
class ComponentRegistry;
class ResourceStore;
}  // namespace engine

namespace game {

// Every component type templates can name: the engine's, then each game subsystem's (RegisterCore,
// RegisterBattle, RegisterOpponents, RegisterScreens, RegisterAudio). The app, the tools, the tests
// and the benches call it before loading a template; nothing in the game registers itself. A second
// call adds nothing.
void RegisterGame(engine::ComponentRegistry& registry);
// The same, and every asset kind on `store` (its templates naming the types of `registry`): all the
// app needs before it loads a scene.
void RegisterGame(engine::ComponentRegistry& registry, engine::ResourceStore& store, engine::AudioDevice& audio);

}  // namespace game
