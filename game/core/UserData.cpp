#include "game/core/UserData.h"

#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStoreKinds.h"
#include "engine/data/Services.h"
#include "game/core/DevLog.h"

namespace {

using Json = nlohmann::ordered_json;

// One stored key bound to its field. The table order is the stored order.
struct BoolKey {
    const char* name;
    bool UserData::*field;
};
struct IntKey {
    const char* name;
    int UserData::*field;
};

constexpr BoolKey BOOL_KEYS[] = {
    {"sound", &UserData::sound},
    {"vibrate", &UserData::vibrate},
    {"BGM", &UserData::BGM},
    {"tutorial", &UserData::tutorial},
};
constexpr IntKey INT_KEYS[] = {
    {"skinUsed", &UserData::skinUsed},
    {"weaponUsed", &UserData::weaponUsed},
    {"totalSkin", &UserData::totalSkin},
    {"totalWeapon", &UserData::totalWeapon},
    {"level", &UserData::level},
    {"money", &UserData::money},
    {"upgradeIncome", &UserData::upgradeIncome},
    {"upgradeHP", &UserData::upgradeHP},
    {"upgradeReload", &UserData::upgradeReload},
};

bool IsKnownKey(const std::string& key) {
    for (const auto& k : BOOL_KEYS)
        if (key == k.name) return true;
    for (const auto& k : INT_KEYS)
        if (key == k.name) return true;
    return false;
}

bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    return false;
}

void Note(std::vector<std::string>& problems, const std::string& key, const char* what) {
    problems.push_back("\"" + key + "\" " + what);
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

std::int64_t UnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string UserData::ToJson() const {
    Json out = Json::object();
    for (const auto& k : BOOL_KEYS) out[k.name] = this->*k.field;
    for (const auto& k : INT_KEYS) out[k.name] = this->*k.field;
    return out.dump();
}

bool UserData::FromJson(const std::string& text, UserData& record, std::string& problem) {
    std::string error;
    std::shared_ptr<nlohmann::json> parsed = engine::ParseJsonText(text, error);
    if (!parsed) {
        problem = "not valid JSON: " + error;
        return false;
    }
    const nlohmann::json& in = *parsed;
    if (!in.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    std::vector<std::string> problems;
    for (const auto& k : BOOL_KEYS) {
        auto found = in.find(k.name);
        if (found == in.end())
            Note(problems, k.name, "is missing");
        else if (!found->is_boolean())
            Note(problems, k.name, "is not true or false");
        else
            record.*k.field = found->get<bool>();
    }
    for (const auto& k : INT_KEYS) {
        auto found = in.find(k.name);
        if (found == in.end())
            Note(problems, k.name, "is missing");
        else if (!FitsInt(*found))
            Note(problems, k.name, "is not a whole number in range");
        else
            record.*k.field = found->get<int>();
    }
    for (const auto& [key, value] : in.items())
        if (!IsKnownKey(key)) Note(problems, key, "is not a field of the record");
    problem = Join(problems);
    return problems.empty();
}

UserData UserData::Load() {
    const std::string text = engine::Services::Preferences().GetString(KEY, "");
    UserData record;
    if (text.empty()) return record;
    std::string problem;
    if (FromJson(text, record, problem)) return record;
    const std::string kept = KeepDamaged(text);
    DevLog::LogWarning("saved record \"" + std::string(KEY) + "\" is damaged (" + problem +
                       "); the stored text is kept under \"" + kept +
                       "\" and what could not be read takes its default");
    record.Save();
    return record;
}

std::string UserData::KeepDamaged(const std::string& text) {
    auto& store = engine::Services::Preferences();
    const std::string base = DAMAGED_KEY_PREFIX + std::to_string(UnixSeconds());
    std::string key = base;
    for (int n = 2; store.HasKey(key); ++n) key = base + "." + std::to_string(n);
    store.SetString(key, text);
    return key;
}

void UserData::Save() const {
    auto& store = engine::Services::Preferences();
    store.SetString(KEY, ToJson());
    store.Flush();
}
