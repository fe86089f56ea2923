#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/AssetRef.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiTransient.h"

namespace engine {

// Plays named states of a UiAnimation on its object and the objects below it, advancing in its
// update (game time, or real time with unscaledTime so it runs while the game is paused).
//
// When it is enabled (its object shown, or SetEnabled(true)) it starts its default state from the
// beginning, unless Play was called while it was off: then that state starts. Disabled, it holds
// where it is. At the end of a state that does not loop the last key values stay and the state's
// onEnd names a method of its object, called as a named message (e.g. "AnimationDone").
class Animator : public Behaviour {
    SALVO_COMPONENT(Animator)
public:
    Animator() = default;

    AssetRef<UiAnimation> controller;
    // Played when enabled; empty uses the controller's default.
    std::string defaultState;
    bool unscaledTime = false;

    SALVO_FIELDS(Animator, SALVO_FIELD(controller), SALVO_FIELD(defaultState), SALVO_FIELD(unscaledTime))

    void SetController(std::shared_ptr<const UiAnimation> animation);
    // Starts a state from its beginning (again, if it is the one playing). False, with a warning, for
    // a name the controller does not have.
    bool Play(std::string_view state);
    // Shows a state as it ends, at once: its last keys, held, and no onEnd message (nothing
    // played). For a widget that must look settled when it appears. False, with a warning, for a
    // name the controller does not have.
    bool JumpToEnd(std::string_view state);
    // The controller has a state of this name.
    bool HasState(std::string_view state) const;
    // The state playing or last played ("" for none), and its time.
    const std::string& CurrentState() const;
    float StateTime() const { return run->time; }
    // A state is running and has not reached its end.
    bool IsPlaying() const;

    void OnEnable() override;
    void Update() override;

private:
    struct Binding {
        Ref<Object> target;
        glm::vec3 start{0.0f};
    };
    struct Run {
        const UiAnimationState* state = nullptr;
        std::shared_ptr<const UiAnimation> animation;
        std::vector<Binding> bindings;
        float time = 0.0f;
        bool ended = false;
        bool pendingPlay = false;
    };

    const UiAnimationState* FindOrWarn(std::string_view stateName) const;
    // Not named Start: that would hide Behaviour::Start.
    void PlayState(const UiAnimationState& state);
    void Apply();
    void Finish();
    static glm::vec3 Read(Object& target, UiAnimationProperty property);
    static void Write(Object& target, UiAnimationProperty property, const glm::vec3& value);

    UiTransient<Run> run;
};

}  // namespace engine
