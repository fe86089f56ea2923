#pragma once
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/core/GameRun.h"

// The base of every manager: Instance() hands out the one live T, found in the scene or made on
// first use, and none at all once any T has been destroyed (the run is shutting down, and a manager
// made now would outlive everything it talks to).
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
    static void FollowRun();
    static T* FindOrCreate(engine::Scene& scene);

    static inline engine::Ref<T> instance;
    // Re-entrant: a manager's own set-up may read Instance() while the find-or-create runs.
    static inline std::recursive_mutex lock;
    static inline bool applicationIsQuitting = false;
    static inline std::uint64_t run = 0;
};

template <class T>
void Singleton<T>::FollowRun() {
    if (run == GameRun::Current()) return;
    run = GameRun::Current();
    instance.Reset();
    applicationIsQuitting = false;
}

template <class T>
bool Singleton<T>::IsQuitting() {
    FollowRun();
    return applicationIsQuitting;
}

template <class T>
T* Singleton<T>::Instance() {
    FollowRun();
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (T* live = instance.Get()) return live;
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
    FollowRun();
    applicationIsQuitting = true;
}
