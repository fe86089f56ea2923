/*
 * Turns animation JSON into named states and works out the value of a track at a given time.
 * FromJson parses the text and gives the root to Read, which walks it with a Reader: State calls
 * Track, Track calls Key and Key calls Value, with the JSON pointer growing on the way down. A
 * false result climbs back through the same calls, so the caller gets null and one error. Playback
 * uses Find to pick a state and Sample for a track's value; both leave the animation unchanged.
 */
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/data/ResourceStoreKinds.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Reading one file: the first problem wins and names where it is.
class Reader {
public:
    // Empty means no problem so far; Read takes it as the test for success.
    std::string error;

    bool Fail(const std::string& pointer, const std::string& why) {
        // Read carries on after an unknown root key, so a later failure must not replace the
        // earlier message. Returning false lets a caller report and leave in one statement.
        if (error.empty()) error = pointer + ": " + why;
        return false;
    }

    bool Number(const Json& in, const std::string& pointer, float& out) {
        if (!in.is_number()) return Fail(pointer, "expected a number");
        const double v = in.get<double>();
        // Checked as a double, before narrowing to float loses precision.
        if (!std::isfinite(v) || std::abs(v) > 1e9) return Fail(pointer, "number out of range");
        out = static_cast<float>(v);
        return true;
    }

    bool Property(const Json& in, const std::string& pointer, UiAnimationProperty& out) {
        static const std::pair<const char*, UiAnimationProperty> NAMES[] = {{"scale", UiAnimationProperty::SCALE},
                                                                            {"position", UiAnimationProperty::POSITION},
                                                                            {"rotation", UiAnimationProperty::ROTATION},
                                                                            {"alpha", UiAnimationProperty::ALPHA}};
        if (in.is_string())
            for (const auto& [n, p] : NAMES)
                if (in.get<std::string>() == n) {
                    out = p;
                    return true;
                }
        return Fail(pointer, "expected one of scale, position, rotation, alpha");
    }

    bool EaseName(const Json& in, const std::string& pointer, Ease& out) {
        if (in.is_string())
            for (int i = 0; i < Easing::COUNT; ++i)
                if (in.get<std::string>() == Easing::Name(static_cast<Ease>(i))) {
                    out = static_cast<Ease>(i);
                    return true;
                }
        return Fail(pointer, "expected an ease name such as LINEAR or OUT_QUAD");
    }

    bool Value(const Json& in, const std::string& pointer, UiAnimationProperty property, glm::vec3& out) {
        const bool vector = property == UiAnimationProperty::SCALE || property == UiAnimationProperty::POSITION;
        // A single number fills different components by property: scale 2 becomes (2, 2, 1), while
        // alpha 0.5 becomes (0.5, 0, 0). A plain number for a position skips this branch and fails
        // the array test below, which words the error.
        if (in.is_number() && property != UiAnimationProperty::POSITION) {
            float v = 0.0f;
            if (!Number(in, pointer, v)) return false;
            out = property == UiAnimationProperty::SCALE ? glm::vec3(v, v, 1.0f) : glm::vec3(v, 0.0f, 0.0f);
            return true;
        }
        const std::size_t most = property == UiAnimationProperty::SCALE ? 3 : 2;
        if (!vector || !in.is_array() || in.size() < 2 || in.size() > most)
            return Fail(pointer, property == UiAnimationProperty::POSITION ? "expected [x, y]"
                                 : vector                                  ? "expected a number, [x, y] or [x, y, z]"
                                                                           : "expected a number");
        // The third component starts at 1 so that a two-number scale keeps its depth: [2, 3] gives
        // (2, 3, 1). A third number, accepted for scale alone, overwrites it.
        out = glm::vec3(0.0f, 0.0f, 1.0f);
        for (std::size_t i = 0; i < in.size(); ++i)
            if (!Number(in[i], pointer + "/" + std::to_string(i), out[static_cast<int>(i)])) return false;
        return true;
    }

    bool Key(const Json& in, const std::string& pointer, UiAnimationProperty property, UiAnimationKey& out) {
        if (!in.is_object()) return Fail(pointer, "expected an object with time and value");
        if (!in.contains("time") || !in.contains("value")) return Fail(pointer, "a key needs time and value");
        // Searching backwards from position 0 can match just the start of the key, so this is a
        // prefix test: keys beginning with "//" pass as comments.
        for (const auto& [key, value] : in.items())
            if (key != "time" && key != "value" && key != "ease" && key.rfind("//", 0) != 0)
                return Fail(pointer + "/" + key, "unknown key");
        if (!Number(in["time"], pointer + "/time", out.time)) return false;
        if (out.time < 0.0f) return Fail(pointer + "/time", "must not be negative");
        if (!Value(in["value"], pointer + "/value", property, out.value)) return false;
        // Without an ease the key keeps its default, LINEAR; an ease that is present but unknown
        // fails the key.
        return !in.contains("ease") || EaseName(in["ease"], pointer + "/ease", out.ease);
    }

    bool Track(const Json& in, const std::string& pointer, UiAnimationTrack& out) {
        if (!in.is_object()) return Fail(pointer, "expected an object");
        for (const auto& [key, value] : in.items())
            if (key != "target" && key != "property" && key != "keys" && key.rfind("//", 0) != 0)
                return Fail(pointer + "/" + key, "unknown key");
        if (in.contains("target")) {
            if (!in["target"].is_string()) return Fail(pointer + "/target", "expected an object path");
            out.target = in["target"].get<std::string>();
        }
        if (!in.contains("property")) return Fail(pointer, "a track needs a property");
        // The property has to be known before the keys are read, because it decides which shapes
        // of value they may have.
        if (!Property(in["property"], pointer + "/property", out.property)) return false;
        const Json* keys = in.contains("keys") ? &in["keys"] : nullptr;
        if (!keys || !keys->is_array() || keys->empty()) return Fail(pointer + "/keys", "expected a list of keys");
        out.keys.resize(keys->size());
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const std::string at = pointer + "/keys/" + std::to_string(i);
            if (!Key((*keys)[i], at, out.property, out.keys[i])) return false;
            // Equal times are allowed and make a jump: with keys of value 0 and then 1, both at
            // 0.2, Sample heads for 0 until 0.2 and returns 1 from there on.
            if (i > 0 && out.keys[i].time < out.keys[i - 1].time)
                return Fail(at + "/time", "keys must be in time order");
        }
        return true;
    }

    bool State(const Json& in, const std::string& pointer, UiAnimationState& out) {
        if (!in.is_object()) return Fail(pointer, "expected an object");
        for (const auto& [key, value] : in.items()) {
            const std::string at = pointer + "/" + key;
            // Tracks are read after this loop, where a missing list can be reported as well as a
            // malformed one.
            if (key == "tracks" || key.rfind("//", 0) == 0) continue;
            if (key == "duration") {
                if (!Number(value, at, out.duration)) return false;
            } else if (key == "loop") {
                if (!value.is_boolean()) return Fail(at, "expected true or false");
                out.loop = value.get<bool>();
            } else if (key == "onEnd") {
                if (!value.is_string()) return Fail(at, "expected a method name");
                out.onEnd = value.get<std::string>();
            } else {
                return Fail(at, "unknown key");
            }
        }
        const Json* tracks = in.contains("tracks") ? &in["tracks"] : nullptr;
        if (!tracks || !tracks->is_array()) return Fail(pointer + "/tracks", "expected a list of tracks");
        out.tracks.resize(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i)
            if (!Track((*tracks)[i], pointer + "/tracks/" + std::to_string(i), out.tracks[i])) return false;
        // The duration can only grow here: 0.1 with a last key at 0.25 becomes 0.25, while 0.3
        // stays. Taking the back of each key list relies on Track having refused empty lists and
        // times out of order.
        for (const UiAnimationTrack& track : out.tracks) out.duration = std::max(out.duration, track.keys.back().time);
        return true;
    }
};

// "/" and "~" inside a key are escaped in JSON pointers.
std::string PointerPart(const std::string& key) {
    std::string out;
    // One pass over the original characters keeps the added "~" from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::shared_ptr<UiAnimation> UiAnimation::FromJson(std::string_view json, std::string_view name, std::string& error) {
    auto root = ParseJsonText(json, error);
    if (!root) return nullptr;
    auto animation = std::make_shared<UiAnimation>();
    animation->name = std::string(name);
    // A failed read may leave some states filled in; the half-read animation is dropped here and
    // never reaches the caller.
    if (!animation->Read(*root, error)) return nullptr;
    return animation;
}

bool UiAnimation::Read(const nlohmann::json& root, std::string& error) {
    Reader reader;
    if (!root.is_object() || !root.contains("states") || !root["states"].is_object()) {
        error = "/states: expected an object of named states";
        return false;
    }
    for (const auto& [key, value] : root.items())
        if (key != "states" && key != "default" && key.rfind("//", 0) != 0)
            reader.Fail("/" + PointerPart(key), "unknown key");
    // The JSON library keeps object members sorted by key, so states are stored in name order, not
    // file order. The first bad state ends the loop.
    for (const auto& [stateName, value] : root["states"].items()) {
        UiAnimationState state;
        state.name = stateName;
        if (!reader.State(value, "/states/" + PointerPart(stateName), state)) break;
        states.push_back(std::move(state));
    }
    // This must follow the loop above, since Find searches the states already stored. With no
    // "default" the name stays empty.
    if (reader.error.empty() && root.contains("default")) {
        const nlohmann::json& d = root["default"];
        if (d.is_string() && Find(d.get<std::string>()))
            defaultState = d.get<std::string>();
        else
            reader.Fail("/default", "expected the name of one of the states");
    }
    // Also clears whatever text the caller's string held when the read succeeded.
    error = reader.error;
    return error.empty();
}

const UiAnimationState* UiAnimation::Find(std::string_view stateName) const {
    // The result points into the states vector, so it is valid only as long as the animation
    // lives.
    for (const UiAnimationState& state : states)
        if (state.name == stateName) return &state;
    return nullptr;
}

glm::vec3 UiAnimation::Sample(const UiAnimationTrack& track, float time, const glm::vec3& start) {
    const auto& keys = track.keys;
    if (keys.empty()) return start;
    // The walk keeps the last key passed as the start of the current segment, beginning with the
    // start value at time 0. With linear keys 0.6 at 0 and 1 at 0.25, time 0.125 passes the first
    // key, gets t = 0.5 and returns 0.8.
    glm::vec3 from = start;
    float fromTime = 0.0f;
    for (const UiAnimationKey& key : keys) {
        if (time < key.time) {
            const float span = key.time - fromTime;
            // A zero span occurs when the time is negative and the first key is at 0; t = 1 then
            // avoids a division by zero.
            const float t = span > 0.0f ? (time - fromTime) / span : 1.0f;
            return from + (key.value - from) * Easing::Evaluate(key.ease, t);
        }
        from = key.value;
        fromTime = key.time;
    }
    // At or after the last key the value holds; looping is left to the caller.
    return keys.back().value;
}

}  // namespace engine
