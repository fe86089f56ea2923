#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "game/core/Singleton.h"

namespace game {

// Plays an effect by name: loads "Prefabs/VFX/<name>", places it and destroys it after its lifetime
// (game seconds; 0 keeps it until something else destroys it). Each StartParticle starts its routine
// on the manager's own object, so an effect outlives whatever caused it. Nothing is pooled: every
// call instantiates anew (the store keeps the parsed template). A name without a template shows
// nothing; the load logs its warning and the caller never hears of it.
class ParticleManager : public Singleton<ParticleManager> {
    SALVO_COMPONENT(ParticleManager)
public:
    using ParticleCallback = std::function<void(engine::Object*)>;

    ParticleManager() = default;

    // At the top level with world position and rotation.
    void StartParticle(const std::string& obj, glm::vec3 pos, glm::quat rot, float time);
    // At the top level; the load starts after `delay` game seconds. The form every effect uses.
    void StartParticle(const std::string& obj, glm::vec3 pos, float time, float delay = 0.0f);
    // Under `parent`, at world position `pos`.
    void StartParticle(const std::string& obj, glm::vec3 pos, float time, engine::Object* parent);
    // Under `parent`, keeping the template's own local placement.
    void StartParticle(const std::string& obj, float time, engine::Object* parent);
    // As above, then sends the named message `msg` (with `par` when it holds a value) to the effect.
    void StartParticle(const std::string& obj, float time, engine::Object* parent, const std::string& msg,
                       std::any par = {});

    engine::Routine StartParticleRoutine(std::string obj, glm::vec3 pos, glm::quat rot, float time);
    engine::Routine StartParticleRoutine(std::string obj, glm::vec3 pos, float time, float delay = 0.0f);
    engine::Routine StartParticleRoutine(std::string obj, glm::vec3 pos, float time, engine::Object* parent);
    engine::Routine StartParticleRoutine(std::string obj, float time, engine::Object* parent);
    engine::Routine StartParticleRoutine(std::string obj, float time, engine::Object* parent, std::string msg,
                                         std::any par = {});

    // Loads `path` asynchronously, instantiates it (under `parent` when given, keeping the template's
    // local placement) and hands the instance, or none, to `callback`.
    engine::Routine LoadParticle(std::string path, ParticleCallback callback, engine::Object* parent);

    // Effects asked for so far, and those whose template is loading or being instantiated now: a
    // frame in which neither changes started no effect (what allocation counts are measured against).
    std::uint64_t EffectsRequested() const { return requested; }
    int EffectsLoading() const { return loading; }

private:
    // Loads and instantiates the effect; empty when the name has no template.
    engine::Routine Spawn(const std::string& obj, engine::Object* parent, engine::Ref<engine::Object>& into);
    // Waits the lifetime, then destroys the effect unless the lifetime is 0.
    static engine::Routine Expire(engine::Ref<engine::Object> effect, float time);

    std::uint64_t requested = 0;
    int loading = 0;
};

}  // namespace game
