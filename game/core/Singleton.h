#pragma once
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace game {

// The base of every manager: Instance() hands out the one live T of the running engine, found in
// its scene or made on first use, and none at all once any T of that engine has been destroyed (the
// run is shutting down, and a manager made now would outlive everything it talks to). Each engine
// keeps its own record, so a second engine starts with none.
//
// T derives from Singleton<T> and declares SALVO_COMPONENT(T). A T that overrides OnDestroy must
// call Singleton<T>::OnDestroy() from it.
template <class T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance();
    // For tests and tools: whether Instance() has stopped handing out instances in this run.
    static bool IsQuitting();

    void OnDestroy() override;

protected:
    Singleton() = default;
    Singleton(const Singleton& other) : Behaviour(other) {}

private:
    // What one engine knows of its T.
    struct Record {
        engine::Ref<T> instance;
        bool applicationIsQuitting = false;
    };
    static Record& Current() { return engine::EngineContext::Current().Get<Record>(NOT_INHERITED); }
    static T* FindOrCreate(engine::Scene& scene);

    static constexpr auto NOT_INHERITED = engine::EngineContext::Inherit::INHERIT_NONE;
    // Re-entrant: a manager's own set-up may read Instance() while the find-or-create runs.
    static inline std::recursive_mutex lock;
};

template <class T>
bool Singleton<T>::IsQuitting() {
    return Current().applicationIsQuitting;
}

template <class T>
T* Singleton<T>::Instance() {
    if (Current().applicationIsQuitting) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (T* live = Current().instance.Get()) return live;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Warning(std::string(T::TYPE_NAME) + " asked for before the engine runs; none handed out");
        return nullptr;
    }
    return FindOrCreate(engine->GetScene());
}

template <class T>
T* Singleton<T>::FindOrCreate(engine::Scene& scene) {
    T* found = scene.FindObjectOfType<T>();
    engine::Ref<T>& instance = Current().instance;
    instance.Reset(found);
    if (found && scene.CountObjectsOfType<T>() >= 2) {
        found->GetObject().dontDestroyOnLoad = true;
        return found;
    }
    if (found) return found;
    // Built detached and published after it is recorded, so a T whose Awake reads Instance()
    // gets itself rather than making a second one.
    engine::Object* host = scene.CreateDetached("(singleton) " + std::string(T::TYPE_NAME));
    T* made = host->AddComponent<T>();
    instance.Reset(made);
    host->dontDestroyOnLoad = true;
    scene.Publish(host);
    return instance.Get();
}

template <class T>
void Singleton<T>::OnDestroy() {
    // The engine this T belonged to, which may not be the one running now.
    engine::EngineContext& owner = GetObject().GetScene().GetEngine().Context();
    owner.Get<Record>(NOT_INHERITED).applicationIsQuitting = true;
}

}  // namespace game
