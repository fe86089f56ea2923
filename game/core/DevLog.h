#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

namespace game {

// The log all game code writes to. Information and warnings are written while isDebugBuild is set
// (it is, from the start, and never cleared); errors always.
class DevLog {
public:
    static inline const bool isDebugBuild = true;

    template <class V>
    static void Log(const V& value) {
        if (!isDebugBuild) return;
        if constexpr (std::is_convertible_v<const V&, std::string_view>)
            engine::Log::Info(std::string_view(value));  // no copy: a line in play allocates nothing
        else
            engine::Log::Info(Text(value));
    }
    template <class V>
    static void LogWarning(const V& value) {
        if (isDebugBuild) engine::Log::Warning(Text(value));
    }
    template <class V>
    static void LogError(const V& value) {
        engine::Log::Error(Text(value));
    }

    // The preference-store bool encoding, as PreferenceExt: 1 is true, anything else false.
    static void SetBool(const std::string& name, bool value);
    static bool GetBool(const std::string& name);
    static bool GetBool(const std::string& name, bool defaultValue);

    template <class V>
    static std::string Text(const V& value) {
        if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<V, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<V>) {
            std::ostringstream out;
            out << +value;
            return out.str();
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace game
