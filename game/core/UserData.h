#pragma once
#include <cstdint>
#include <string>

// The saved player record: one flat JSON object under the preference key "_data", keys in the
// order of the fields below, no whitespace. The weapon and defense upgrade levels are stored under
// "upgradeIncome" and "upgradeHP": records already on devices use those keys.
//
// A stored text that is not a complete, well-formed record (bad JSON, not an object, a value of the
// wrong type, a key the record does not know, a missing key) is never lost: Load copies it unchanged
// to "_data.damaged.<unix seconds>" (".2", ".3"... appended when that key is taken), logs a warning
// naming that key, and writes back the record it could read, so the copy is made once. Every value
// of the right type is kept; a missing or wrongly typed value takes its default; unknown keys are
// dropped from "_data" (they stay in the copy).
class UserData {
public:
    static constexpr const char* KEY = "_data";
    static constexpr const char* DAMAGED_KEY_PREFIX = "_data.damaged.";

    bool sound = true;
    bool vibrate = true;
    bool BGM = true;
    bool tutorial = true;
    int skinUsed = 0;
    int weaponUsed = 0;
    int totalSkin = 0;
    int totalWeapon = 0;
    int level = 1;
    int money = 100;
    int upgradeIncome = 1;
    int upgradeHP = 1;
    int upgradeReload = 1;

    // The stored record, or a new one with the defaults when none is stored (nothing is written then).
    static UserData Load();
    // Stores the whole record under "_data" and flushes the store at once.
    void Save() const;

    std::string ToJson() const;
    // Reads what it can of `text` into `record` (which keeps its values for what cannot be read).
    // True when `text` is a complete, well-formed record; otherwise `problem` says what is wrong.
    static bool FromJson(const std::string& text, UserData& record, std::string& problem);

    bool operator==(const UserData&) const = default;

private:
    static std::string KeepDamaged(const std::string& text);
};
