/*
 * Runs the engine's registration call against a fresh registry, store and audio device, then
 * compares what they hold with two fixed lists. One test looks at the state before and after a
 * single call, the other repeats the call and watches the log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ResourceStore.h"
#include "engine/modules/EngineModules.h"

namespace {

// Compared as a whole set, so a type added to or dropped from the registration fails both tests
// until this list agrees.
const std::set<std::string> ENGINE_TYPES{
    "Animator",     "AudioSource",  "BoxVolume",    "Button",         "Camera",        "Canvas",        "KeepClear",
    "Light",        "LineRenderer", "MeshRenderer", "ParticleSystem", "RectTransform", "SceneSettings", "Slider",
    "SphereVolume", "Text",         "Toggle",       "ToggleGroup",    "UiGroup",       "UiImage",       "WorldPopup"};

// Each kind is looked up by name; an extra kind on the store would go unnoticed.
const char* const ENGINE_KINDS[] = {"template", "material", "mesh",      "texture", "sprite",
                                    "image",    "font",     "animation", "audio"};

// The set drops order and folds repeated names into one.
std::set<std::string> Names(const engine::ComponentRegistry& registry) {
    std::set<std::string> names;
    for (const engine::ComponentRegistryEntry* entry : registry.Entries()) names.insert(entry->Name());
    return names;
}

// Registration is the explicit call and nothing else: a registry no one has called it on is empty,
// one it was called on holds exactly the engine's types, and every asset kind is on the store.
TEST(EngineModules, OneCallRegistersEveryEngineTypeAndKindAndNothingRegistersItself) {
    engine::ComponentRegistry registry;
    EXPECT_TRUE(Names(registry).empty());
    engine::ResourceStore store;
    engine::AudioDevice audio;
    engine::EngineModules::Register(registry, store, audio);
    EXPECT_EQ(Names(registry), ENGINE_TYPES);
    for (const char* kind : ENGINE_KINDS) EXPECT_TRUE(store.HasKind(kind)) << kind;
    EXPECT_EQ(registry.Find("AudioSource")->Fields().NameList(), "clip, loop, mute, volume, playOnAwake");
}

TEST(EngineModules, ASecondCallAddsNothingAndSaysNothing) {
    engine::ComponentRegistry registry;
    engine::ResourceStore store;
    engine::AudioDevice audio;
    engine::EngineModules::Register(registry, store, audio);
    // Capture starts after the first call, so the count covers the second.
    engine::LogCapture log;
    engine::EngineModules::Register(registry, store, audio);
    EXPECT_EQ(Names(registry), ENGINE_TYPES);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0);
}

}  // namespace
