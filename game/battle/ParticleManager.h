#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/data/FieldRecord.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "game/battle/EffectPool.h"
#include "game/core/Singleton.h"

namespace game {

// Plays an effect by name: loads "Prefabs/VFX/<name>", places it and destroys it after its lifetime
// (game seconds; 0 keeps it until something else destroys it). An effect outlives whatever caused it.
//
// The effects of the `catalogue` are pooled: when the manager starts it loads their templates, makes
// each entry's `pool` copies (hidden) and asks for their materials to be made resident on the device,
// so a battle frame that starts a catalogued effect at the top level instantiates, loads and
// allocates nothing: the copy is shown one fixed step (plus `delay`) later and hidden again when its
// lifetime is over. Every other start (an effect not in the catalogue or not loaded yet, the forms
// under a parent) starts a routine on the manager's object that loads and instantiates anew (the
// store keeps the parsed template). A name without a template shows nothing; the load logs its
// warning and the caller never hears of it.
class ParticleManager : public Singleton<ParticleManager> {
    SALVO_COMPONENT(ParticleManager)
public:
    using ParticleCallback = std::function<void(engine::Object*)>;

    // One pooled effect: its name under Prefabs/VFX and how many copies can show at once.
    struct CatalogueEntry {
        std::string effect;
        int pool = 0;
        SALVO_RECORD(CatalogueEntry, SALVO_FIELD(effect), SALVO_FIELD(pool))
    };

    ParticleManager() = default;
    // A copy keeps the catalogue, none of the pools or starts.
    ParticleManager(const ParticleManager& other) : Singleton(other), catalogue(other.catalogue) {}
    ParticleManager& operator=(const ParticleManager&) = delete;

    std::vector<CatalogueEntry> catalogue;

    SALVO_FIELDS(ParticleManager, SALVO_FIELD(catalogue))

    void Start() override;
    void Update() override;

    // At the top level with world position and rotation.
    void StartParticle(std::string_view obj, glm::vec3 pos, glm::quat rot, float time);
    // At the top level; shown after `delay` game seconds. The form every effect uses.
    void StartParticle(std::string_view obj, glm::vec3 pos, float time, float delay = 0.0f);
    // Under `parent`, at world position `pos`.
    void StartParticle(std::string_view obj, glm::vec3 pos, float time, engine::Object* parent);
    // Under `parent`, keeping the template's own local placement.
    void StartParticle(std::string_view obj, float time, engine::Object* parent);
    // As above, then sends the named message `msg` (with `par` when it holds a value) to the effect.
    void StartParticle(std::string_view obj, float time, engine::Object* parent, const std::string& msg,
                       std::any par = {});

    // The pool of a catalogued effect once its copies are made; none before or for other names.
    const EffectPool* Pool(std::string_view effect) const;
    // Whether every catalogue entry has been loaded (made or dropped with a warning).
    bool CatalogueReady() const { return catalogueReady; }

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
    // A pooled copy taken for a start: shown at showAt, given back at hideAt (game time).
    struct PooledStart {
        engine::Ref<engine::Object> effect;
        EffectPool* pool = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool rotate = false;
        bool shown = false;
        float time = 0.0f;
        double showAt = 0.0;
        double hideAt = std::numeric_limits<double>::infinity();
    };

    engine::Routine LoadCatalogue();
    EffectPool* FindPool(std::string_view effect) const;
    // Takes a copy from the effect's pool for a top-level start; false when the effect is not pooled.
    bool StartPooled(std::string_view obj, const glm::vec3& pos, const glm::quat* rot, float time, float delay);
    // Shows or hides one pooled start when due; true once it is over.
    bool Advance(PooledStart& start, double now);

    std::vector<std::unique_ptr<EffectPool>> pools;
    std::vector<PooledStart> starts;
    bool catalogueReady = false;

    // Loads and instantiates the effect; empty when the name has no template.
    engine::Routine Spawn(const std::string& obj, engine::Object* parent, engine::Ref<engine::Object>& into);
    // Waits the lifetime, then destroys the effect unless the lifetime is 0.
    static engine::Routine Expire(engine::Ref<engine::Object> effect, float time);

    std::uint64_t requested = 0;
    int loading = 0;
};

}  // namespace game
