/*
 * Shows effects by name, through one of two paths. Effects in the catalogue are loaded at the
 * start into pools; a start without a parent borrows a copy, and Update shows it and gives it back
 * when its time is up. Other requests, and those for which the pool has no copy, run a routine
 * that loads the template, instantiates it and destroys the instance afterwards. Until the
 * catalogue is loaded there are no pools, so requests made by then take the second path.
 */
#include "game/battle/ParticleManager.h"

#include <algorithm>

#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/render/scene/RenderWarmUp.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/Const.h"
#include "game/core/DevLog.h"

namespace game {

using engine::Object;
using engine::Ref;
using engine::Routine;

void ParticleManager::Start() { StartRoutine(LoadCatalogue()); }

// Requests all templates before waiting for any, so they load side by side. requests[i] belongs to
// catalogue[i], which is why the loop below runs by index.
Routine ParticleManager::LoadCatalogue() {
    std::vector<engine::LoadRequestPtr<engine::Template>> requests;
    requests.reserve(catalogue.size());
    for (const CatalogueEntry& entry : catalogue)
        requests.push_back(
            engine::Prefab::LoadAsync(engine::Services::Resources(), Const::PARTICLE_PATH + entry.effect));
    while (std::any_of(requests.begin(), requests.end(), [](const auto& r) { return !r->IsDone(); }))
        co_await engine::WaitFixedStep{};
    std::size_t total = 0;
    // Room for one start per pooled copy; pool sizes of 4, -1 and 8 give 12. Advance holds a
    // reference into starts while it shows an effect, and that may append another start, so the
    // list must not be moved by growing at that moment.
    for (const CatalogueEntry& entry : catalogue) total += static_cast<std::size_t>(std::max(entry.pool, 0));
    starts.reserve(total);
    // Nothing is awaited from here on, so no frame passes with only some of the pools made.
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueEntry& entry = catalogue[i];
        if (!requests[i]->Asset()) {
            DevLog::LogWarning("effect catalogue: '" + entry.effect + "' has no template; it is not pooled");
            continue;
        }
        // For an effect listed twice the first entry keeps its pool and the second is ignored.
        if (entry.pool <= 0 || FindPool(entry.effect)) {
            DevLog::LogWarning("effect catalogue: '" + entry.effect + "' " +
                               (entry.pool <= 0 ? "has no pool size" : "is listed twice") + "; it is not pooled");
            continue;
        }
        auto pool = std::make_unique<EffectPool>(entry.effect, requests[i]->Asset());
        if (engine::Object* first = pool->Fill(entry.pool)) engine::RenderWarmUp::Request(*first);
        pools.push_back(std::move(pool));
    }
    for (const auto& pool : pools) pool->HideIdle();
    catalogueReady = true;
}

// Null for an effect that is not pooled, which callers take as the sign to load it instead.
EffectPool* ParticleManager::FindPool(std::string_view effect) const {
    for (const auto& pool : pools)
        if (pool->Name() == effect) return pool.get();
    return nullptr;
}

const EffectPool* ParticleManager::Pool(std::string_view effect) const { return FindPool(effect); }

// Borrows a copy and queues it; Update does the showing. Returns false, with nothing queued, when
// there is no pool or the pool has no copy to lend, and the caller then falls back to a loading
// routine.
bool ParticleManager::StartPooled(std::string_view obj, const glm::vec3& pos, const glm::quat* rot, float time,
                                  float delay) {
    EffectPool* pool = FindPool(obj);
    if (!pool) return false;
    engine::Object* copy = pool->Take();
    if (!copy) return false;
    PooledStart start;
    start.effect.Reset(copy);
    // A plain pointer is enough: pools holds each pool through a unique_ptr, so the pool stays in
    // place when the vector grows.
    start.pool = pool;
    start.position = pos;
    // Without a rotation the copy keeps the one it has; the rotate flag tells Advance to leave it
    // alone.
    if (rot) start.rotation = *rot;
    start.rotate = rot != nullptr;
    start.time = time;
    // As the loading path: one fixed step, then the delay (so a paused game holds it).
    start.showAt = engine::Time::GameTime() + engine::Time::FixedDeltaTime() + std::max(delay, 0.0f);
    starts.push_back(std::move(start));
    return true;
}

// Moves one start along and returns true once it is finished with. A copy destroyed from outside
// is dropped without being given back.
bool ParticleManager::Advance(PooledStart& start, double now) {
    if (!start.effect || start.effect->IsBeingDestroyed()) return true;
    if (!start.shown) {
        if (now < start.showAt) return false;
        engine::Object& effect = *start.effect;
        // Placed before it is activated, so whatever runs on activation already finds the effect
        // at its new position.
        effect.SetPosition(start.position);
        if (start.rotate) effect.SetRotation(start.rotation);
        effect.SetActive(true);
        start.shown = true;
        // Lifetime 0: kept until something else destroys it; the pool has lent it for good.
        if (start.time == 0.0f) return true;
        // Counted from the frame that really shows it: due at 10.52 but shown at 10.53 with a
        // lifetime of 2, it goes back at 12.53 or on the first frame after.
        start.hideAt = now + static_cast<double>(start.time);
        return false;
    }
    if (now < start.hideAt) return false;
    start.pool->Give(start.effect.Get());
    return true;
}

void ParticleManager::Update() {
    if (starts.empty()) return;
    const double now = engine::Time::GameTime();
    // By index: showing an effect may start another (appended, handled next frame).
    const std::size_t due = starts.size();
    // Finished starts are only marked here, by a null pool, and erased after the loop, so the
    // indexes stay valid while it runs.
    for (std::size_t i = 0; i < due; ++i)
        if (Advance(starts[i], now)) starts[i].pool = nullptr;
    std::erase_if(starts, [](const PooledStart& s) { return s.pool == nullptr; });
}

void ParticleManager::StartParticle(std::string_view obj, glm::vec3 pos, glm::quat rot, float time) {
    ++requested;
    if (StartPooled(obj, pos, &rot, time, 0.0f)) return;
    // The name is copied into a string because the routine goes on after this call returns, when
    // the caller's text may be gone.
    StartRoutine(StartParticleRoutine(std::string(obj), pos, rot, time));
}

void ParticleManager::StartParticle(std::string_view obj, glm::vec3 pos, float time, float delay) {
    ++requested;
    if (StartPooled(obj, pos, nullptr, time, delay)) return;
    StartRoutine(StartParticleRoutine(std::string(obj), pos, time, delay));
}

// The starts with a parent skip the pools, since a pooled start has no parent to attach its copy
// to.
void ParticleManager::StartParticle(std::string_view obj, glm::vec3 pos, float time, Object* parent) {
    ++requested;
    StartRoutine(StartParticleRoutine(std::string(obj), pos, time, parent));
}

void ParticleManager::StartParticle(std::string_view obj, float time, Object* parent) {
    ++requested;
    StartRoutine(StartParticleRoutine(std::string(obj), time, parent));
}

void ParticleManager::StartParticle(std::string_view obj, float time, Object* parent, const std::string& msg,
                                    std::any par) {
    ++requested;
    StartRoutine(StartParticleRoutine(std::string(obj), time, parent, msg, std::move(par)));
}

// Calls back exactly once if it runs to its end, with null when the template is missing or the
// parent has gone. The step after the loading loop means that even a template already loaded takes
// at least one fixed step.
Routine ParticleManager::LoadParticle(std::string path, ParticleCallback callback, Object* parent) {
    // The parent may go away while the template loads; an effect meant for it is then dropped.
    const bool underParent = parent != nullptr;
    Ref<Object> parentRef(parent);
    auto request = engine::Prefab::LoadAsync(engine::Services::Resources(), path);
    while (!request->IsDone()) co_await engine::WaitFixedStep{};
    co_await engine::WaitFixedStep{};
    Object* instance = nullptr;
    if (!request->Asset()) {
        DevLog::LogWarning("effect '" + path + "' has no template; nothing shown");
    } else if (underParent && !parentRef) {
        DevLog::LogWarning("effect '" + path + "' dropped: its parent was destroyed while it loaded");
    } else {
        instance = engine::Prefab::Instantiate(*request->Asset(), parentRef.Get());
    }
    if (callback) callback(instance);
}

// Takes obj and into by reference. Both live in the routine that awaits this one, so they must
// stay there until it ends; awaiting Spawn at once, as the routines below do, ensures that.
Routine ParticleManager::Spawn(const std::string& obj, Object* parent, Ref<Object>& into) {
    // Counted down however the routine ends, a stop included.
    struct Loading {
        int& count;
        explicit Loading(int& c) : count(c) { ++count; }
        ~Loading() { --count; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;
    } counted(loading);
    co_await LoadParticle(
        Const::PARTICLE_PATH + obj, [&into](Object* made) { into.Reset(made); }, parent);
}

// Destroys the effect after its lifetime, where the pooled path would hand it back. A time of 0
// keeps it, and an effect that something else has already destroyed is left alone.
Routine ParticleManager::Expire(Ref<Object> effect, float time) {
    co_await engine::WaitFixedStep{};
    co_await engine::WaitSeconds{time};
    if (time != 0.0f && effect) effect->GetScene().Destroy(effect.Get());
}

Routine ParticleManager::StartParticleRoutine(std::string obj, glm::vec3 pos, glm::quat rot, float time) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, nullptr, effect);
    if (!effect) co_return;
    effect->SetPosition(pos);
    effect->SetRotation(rot);
    co_await Expire(effect, time);
}

// The delay runs before loading begins, so the time the template takes to load is added to it.
Routine ParticleManager::StartParticleRoutine(std::string obj, glm::vec3 pos, float time, float delay) {
    co_await engine::WaitFixedStep{};
    co_await engine::WaitSeconds{delay};
    Ref<Object> effect;
    co_await Spawn(obj, nullptr, effect);
    if (!effect) co_return;
    effect->SetPosition(pos);
    co_await Expire(effect, time);
}

Routine ParticleManager::StartParticleRoutine(std::string obj, glm::vec3 pos, float time, Object* parent) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, parent, effect);
    if (!effect) co_return;
    effect->SetPosition(pos);
    co_await Expire(effect, time);
}

// Sets no position, so the effect stays where its template puts it under the parent.
Routine ParticleManager::StartParticleRoutine(std::string obj, float time, Object* parent) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, parent, effect);
    if (!effect) co_return;
    co_await Expire(effect, time);
}

Routine ParticleManager::StartParticleRoutine(std::string obj, float time, Object* parent, std::string msg,
                                              std::any par) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, parent, effect);
    if (!effect) co_return;
    if (!msg.empty()) {
        // An empty par sends the message without an argument, so the receiver must be registered
        // for the form that is sent.
        if (par.has_value()) {
            effect->SendMessage(msg, par);
        } else {
            effect->SendMessage(msg);
        }
    }
    // Tested again because the receiver of the message may have destroyed the effect.
    if (effect) co_await Expire(effect, time);
}

}  // namespace game
