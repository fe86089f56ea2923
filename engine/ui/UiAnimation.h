#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/tween/Easing.h"

namespace engine {

// What an animator track moves on its target object: its local scale, its local position offset
// (x, y on top of its layout), its rotation about the view axis (degrees), or its alpha (the
// object's UI group if it has one, else its first graphic).
enum class UiAnimationProperty { SCALE, POSITION, ROTATION, ALPHA };

struct UiAnimationKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
    // The curve from the previous key (or from the value at the start of the state) to this one.
    Ease ease = Ease::LINEAR;
};

struct UiAnimationTrack {
    std::string target;  // object path below the animator's object; empty for the object itself
    UiAnimationProperty property = UiAnimationProperty::SCALE;
    std::vector<UiAnimationKey> keys;  // by time, at least one
};

struct UiAnimationState {
    std::string name;
    std::vector<UiAnimationTrack> tracks;
    float duration = 0.0f;  // the last key's time unless set longer
    bool loop = false;
    // Named message sent to the animator's object when the state ends (not for looping states).
    std::string onEnd;
};

// A set of named animation states for an Animator, read from JSON (".anim.json" files):
//
//   {
//     "default": "Open",
//     "states": {
//       "Open": {
//         "onEnd": "AnimationDone",
//         "tracks": [
//           {"target": "Panel", "property": "scale",
//            "keys": [{"time": 0, "value": 0.6}, {"time": 0.25, "value": [1, 1], "ease": "OUT_BACK"}]},
//           {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1}]}
//         ]
//       },
//       "Close": {"duration": 0.3, "loop": false, "tracks": [...]}
//     }
//   }
//
// Values: scale a number (uniform) or [x, y] or [x, y, z]; position [x, y] in canvas units; rotation
// and alpha a number. Keys default to a linear ease; a first key after time 0 is reached from the
// value the property had when the state started. Errors name the JSON pointer.
class UiAnimation {
public:
    static std::shared_ptr<UiAnimation> FromJson(std::string_view json, std::string_view name, std::string& error);

    const std::string& Name() const { return name; }
    const std::string& DefaultState() const { return defaultState; }
    const std::vector<UiAnimationState>& States() const { return states; }
    const UiAnimationState* Find(std::string_view stateName) const;

    // The track's value at `time`, coming from `start` before its first key.
    static glm::vec3 Sample(const UiAnimationTrack& track, float time, const glm::vec3& start);

private:
    bool Read(const nlohmann::json& root, std::string& error);

    std::string name;
    std::string defaultState;
    std::vector<UiAnimationState> states;
};

}  // namespace engine
