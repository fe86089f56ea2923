#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/LoadRequest.h"
#include "engine/data/Template.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace game {

// Loads a template or an audio clip from the resource store without blocking a frame, optionally
// instantiates it, and hands the result (or none) to a callback exactly once. Each Load... returns
// a routine: await it inside a routine, or start it on a behaviour. Completion is polled once per
// fixed step, and the callback always runs at least one fixed step after the load started.
class PreLoader {
public:
    using ObjectCallback = std::function<void(engine::Object*)>;
    using TemplateCallback = std::function<void(std::shared_ptr<const engine::Template>)>;
    using AudioCallback = std::function<void(std::shared_ptr<const engine::AudioClip>)>;

    // Instantiated at the top level.
    static engine::Routine Load(std::string path, ObjectCallback act);
    // Instantiated under `parent`, keeping the template's local placement.
    static engine::Routine Load(std::string path, ObjectCallback act, engine::Object* parent);
    // As above, then the instance is set active or inactive; the callback sees it as stored.
    static engine::Routine Load(std::string path, ObjectCallback act, bool active);
    static engine::Routine Load(std::string path, ObjectCallback act, engine::Object* parent, bool active);
    // The template itself, not instantiated.
    static engine::Routine LoadRaw(std::string path, TemplateCallback act);
    static engine::Routine LoadAudio(std::string path, AudioCallback act);

    template <class T>
    static T* Get(engine::Object* obj) {
        return obj ? obj->GetComponent<T>() : nullptr;
    }

private:
    struct Placement {
        bool underParent = false;
        engine::Ref<engine::Object> parent;
        bool setActive = false;
        bool active = true;
    };

    static engine::Routine LoadInstance(std::string path, ObjectCallback act, Placement placement);
    static engine::Routine AwaitRequest(std::shared_ptr<const engine::LoadRequestBase> request);
    static engine::Object* MakeInstance(const std::shared_ptr<const engine::Template>& source,
                                        const Placement& placement);
    static void WarnMissing(const std::string& path);
};

}  // namespace game
