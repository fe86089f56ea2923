/*
 * Shows effects by name without blocking the caller. Each StartParticle overload counts the
 * request and starts the matching routine, which waits a fixed step, has Spawn load and create the
 * effect through LoadParticle, sets it up and leaves its removal to Expire. An effect that can't
 * be created ends its routine early. requested counts calls, while loading counts the Spawn
 * routines in progress.
 */
#include "game/battle/ParticleManager.h"

#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/scene/Scene.h"
#include "game/core/Const.h"
#include "game/core/DevLog.h"

namespace game {

using engine::Object;
using engine::Ref;
using engine::Routine;

void ParticleManager::StartParticle(const std::string& obj, glm::vec3 pos, glm::quat rot, float time) {
    // Counted at the call, so requests that later fail or are still waiting are included.
    ++requested;
    StartRoutine(StartParticleRoutine(obj, pos, rot, time));
}

void ParticleManager::StartParticle(const std::string& obj, glm::vec3 pos, float time, float delay) {
    ++requested;
    StartRoutine(StartParticleRoutine(obj, pos, time, delay));
}

// The last argument's type picks the overload: a float is a delay, an Object pointer a parent.
void ParticleManager::StartParticle(const std::string& obj, glm::vec3 pos, float time, Object* parent) {
    ++requested;
    StartRoutine(StartParticleRoutine(obj, pos, time, parent));
}

void ParticleManager::StartParticle(const std::string& obj, float time, Object* parent) {
    ++requested;
    StartRoutine(StartParticleRoutine(obj, time, parent));
}

void ParticleManager::StartParticle(const std::string& obj, float time, Object* parent, const std::string& msg,
                                    std::any par) {
    ++requested;
    StartRoutine(StartParticleRoutine(obj, time, parent, msg, std::move(par)));
}

Routine ParticleManager::LoadParticle(std::string path, ParticleCallback callback, Object* parent) {
    // The parent may go away while the template loads; an effect meant for it is then dropped.
    const bool underParent = parent != nullptr;
    Ref<Object> parentRef(parent);
    auto request = engine::Prefab::LoadAsync(engine::Services::Resources(), path);
    while (!request->IsDone()) co_await engine::WaitFixedStep{};
    // Waited even when the template is ready at once, so creation never happens in the step of the
    // request.
    co_await engine::WaitFixedStep{};
    Object* instance = nullptr;
    if (!request->Asset()) {
        DevLog::LogWarning("effect '" + path + "' has no template; nothing shown");
    } else if (underParent && !parentRef) {
        DevLog::LogWarning("effect '" + path + "' dropped: its parent was destroyed while it loaded");
    } else {
        instance = engine::Prefab::Instantiate(*request->Asset(), parentRef.Get());
    }
    // Called on failure too, with null, which is how the waiting routine learns that there is no
    // effect.
    if (callback) callback(instance);
}

// Takes obj and into by reference, so both must outlive the wait; the callers keep them in their
// own routine and await this one.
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

Routine ParticleManager::Expire(Ref<Object> effect, float time) {
    co_await engine::WaitFixedStep{};
    co_await engine::WaitSeconds{time};
    // A time of 0 keeps the effect for good. The Ref is tested after the wait because the effect
    // may have been destroyed in the meantime.
    if (time != 0.0f && effect) effect->GetScene().Destroy(effect.Get());
}

// The name is taken by value in these routines, since they go on after StartParticle has returned
// and a reference to the caller's string could dangle.
Routine ParticleManager::StartParticleRoutine(std::string obj, glm::vec3 pos, glm::quat rot, float time) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, nullptr, effect);
    if (!effect) co_return;
    effect->SetPosition(pos);
    effect->SetRotation(rot);
    co_await Expire(effect, time);
}

Routine ParticleManager::StartParticleRoutine(std::string obj, glm::vec3 pos, float time, float delay) {
    co_await engine::WaitFixedStep{};
    // The delay runs before loading begins, so loading time comes on top of it.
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
    // Set after creation, when the effect already hangs under its parent.
    effect->SetPosition(pos);
    co_await Expire(effect, time);
}

Routine ParticleManager::StartParticleRoutine(std::string obj, float time, Object* parent) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, parent, effect);
    // No position is given here, so the effect stays where its creation under the parent put it.
    if (!effect) co_return;
    co_await Expire(effect, time);
}

Routine ParticleManager::StartParticleRoutine(std::string obj, float time, Object* parent, std::string msg,
                                              std::any par) {
    co_await engine::WaitFixedStep{};
    Ref<Object> effect;
    co_await Spawn(obj, parent, effect);
    if (!effect) co_return;
    // An empty msg sends nothing, and an empty par picks the call without an argument.
    if (!msg.empty()) {
        if (par.has_value()) {
            effect->SendMessage(msg, par);
        } else {
            effect->SendMessage(msg);
        }
    }
    // Tested again because handling the message may have destroyed the effect.
    if (effect) co_await Expire(effect, time);
}

}  // namespace game
