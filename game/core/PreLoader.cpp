/*
 * Loads templates and audio clips through asynchronous store requests and passes the outcome to a
 * callback. The Load overloads differ only in the Placement they build; LoadInstance does the
 * work: it awaits the request, instantiates the template and reports the object or null. LoadRaw
 * and LoadAudio share the same wait but hand over the asset itself.
 */
#include "game/core/PreLoader.h"

#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "game/core/DevLog.h"

namespace game {

using engine::Object;
using engine::Routine;

Routine PreLoader::Load(std::string path, ObjectCallback act) {
    return LoadInstance(std::move(path), std::move(act), Placement{});
}

Routine PreLoader::Load(std::string path, ObjectCallback act, Object* parent) {
    return LoadInstance(std::move(path), std::move(act), Placement{true, parent, false, true});
}

Routine PreLoader::Load(std::string path, ObjectCallback act, bool active) {
    return LoadInstance(std::move(path), std::move(act), Placement{false, nullptr, true, active});
}

Routine PreLoader::Load(std::string path, ObjectCallback act, Object* parent, bool active) {
    return LoadInstance(std::move(path), std::move(act), Placement{true, parent, true, active});
}

Routine PreLoader::AwaitRequest(std::shared_ptr<const engine::LoadRequestBase> request) {
    while (!request->IsDone()) co_await engine::WaitFixedStep{};
    // This extra step suspends even when the request is already done, so the callback cannot run
    // in the same step as the load.
    co_await engine::WaitFixedStep{};
}

Object* PreLoader::MakeInstance(const std::shared_ptr<const engine::Template>& source, const Placement& placement) {
    if (!source) return nullptr;
    if (!placement.underParent) return engine::Prefab::Instantiate(*source, nullptr);
    // The parent is held as a Ref during the wait; if it is empty by now, as it also is when the
    // caller passed null, no instance is made.
    if (!placement.parent) {
        DevLog::LogWarning("'" + source->Path() + "' not instantiated: its parent was destroyed while it loaded");
        return nullptr;
    }
    return engine::Prefab::Instantiate(*source, placement.parent.Get());
}

void PreLoader::WarnMissing(const std::string& path) {
    DevLog::LogWarning("This Path: " + path + " may not be found, therefore return null");
}

Routine PreLoader::LoadInstance(std::string path, ObjectCallback act, Placement placement) {
    auto request = engine::Prefab::LoadAsync(engine::Services::Resources(), path);
    co_await AwaitRequest(request);
    Object* instance = MakeInstance(request->Asset(), placement);
    if (!instance) {
        WarnMissing(path);
        if (act) act(nullptr);
        co_return;
    }
    // Taken before the callback, so that a destroyed instance reads as empty below and SetActive
    // is skipped.
    engine::Ref<Object> made(instance);
    if (act) act(instance);
    // The callback may have destroyed what it was given.
    if (placement.setActive && made) made->SetActive(placement.active);
}

Routine PreLoader::LoadRaw(std::string path, TemplateCallback act) {
    auto request = engine::Prefab::LoadAsync(engine::Services::Resources(), path);
    co_await AwaitRequest(request);
    std::shared_ptr<const engine::Template> source = request->Asset();
    // A missing asset still reaches the callback, as a null pointer.
    if (!source) WarnMissing(path);
    if (act) act(std::move(source));
}

Routine PreLoader::LoadAudio(std::string path, AudioCallback act) {
    auto request = engine::Services::Resources().LoadAsync<engine::AudioClip>(path);
    co_await AwaitRequest(request);
    std::shared_ptr<const engine::AudioClip> clip = request->Asset();
    if (!clip) WarnMissing(path);
    if (act) act(std::move(clip));
}

}  // namespace game
