/*
 * Converts bools and doubles to the integers and strings the preference store holds, and back.
 * Doubles pass through one pair of text converters, and even the default given to GetDouble makes
 * that round trip. Without a caller's default, an absent key reads as false or 0.
 */
#include "game/core/PreferenceExt.h"

#include <charconv>
#include <system_error>

#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "game/core/DevLog.h"

namespace game {

void PreferenceExt::SetBool(const std::string& name, bool booleanValue) {
    engine::Services::Preferences().SetInt(name, booleanValue ? 1 : 0);
}

bool PreferenceExt::GetBool(const std::string& name) { return engine::Services::Preferences().GetInt(name, 0) == 1; }

bool PreferenceExt::GetBool(const std::string& name, bool defaultValue) {
    auto& store = engine::Services::Preferences();
    // Presence is tested apart from the value, so a stored 0 reads as false even when the default
    // is true.
    if (!store.HasKey(name)) return defaultValue;
    return store.GetInt(name, 0) == 1;
}

void PreferenceExt::SetDouble(const std::string& key, double value) {
    engine::Services::Preferences().SetString(key, DoubleToString(value));
}

double PreferenceExt::GetDouble(const std::string& key, double defaultValue) {
    return StringToDouble(engine::Services::Preferences().GetString(key, DoubleToString(defaultValue)));
}

double PreferenceExt::GetDouble(const std::string& key) { return GetDouble(key, 0.0); }

std::string PreferenceExt::DoubleToString(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

double PreferenceExt::StringToDouble(const std::string& text) {
    if (text.empty()) return 0.0;
    double value = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    // Both tests are needed: from_chars accepts the 12 of "12abc" without an error, and the
    // leftover text shows up in end != last.
    if (error != std::errc() || end != last) {
        DevLog::LogWarning("'" + text + "' is not a number; read as 0");
        return 0.0;
    }
    return value;
}

}  // namespace game
