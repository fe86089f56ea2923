/*
 * Turns the player's record into JSON text and back, and keeps it under one key of the preference
 * store. Tables bind each stored name to a UserData field, and reading, writing, repairing and
 * merging loop over them, so a field in a table takes part in those steps. Load fetches the text,
 * parses it and repairs it; if anything was wrong it first puts the old text aside under another
 * key, then saves the corrected record. Merge joins two runs' changes field by field against the
 * record both started from, and MergeStored does the same on stored values.
 */
#include "game/core/UserData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Notices.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStoreKinds.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "game/core/DevLog.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;
// As the `least` of an IntKey this means no lower limit: no int lies below it, so Repair passes
// the value by.
constexpr int INT_MIN_VALUE = std::numeric_limits<int>::min();
constexpr int INT_MAX_VALUE = std::numeric_limits<int>::max();

// One stored key bound to its field. The table order is the stored order.
struct BoolKey {
    const char* name;
    bool UserData::*field;
};
// How a field is merged when two runs changed the record (UserData::Merge).
enum class IntMerge { LATEST, LARGER, CHANGES };
// `field` is a pointer to member, so one loop can reach a different int of any record through
// record.*k.field.
struct IntKey {
    const char* name;
    int UserData::*field;
    int least;  // below this the game cannot play: such a value is repaired to it
    IntMerge merge = IntMerge::LATEST;
};

// Keys in this table and in INT_KEYS are required: a record without one counts as damaged, and
// Load then warns and puts the old text aside. A field added later belongs in the option tables,
// where a missing key is accepted.
constexpr BoolKey BOOL_KEYS[] = {
    {"sound", &UserData::sound},
    {"vibrate", &UserData::vibrate},
    {"BGM", &UserData::BGM},
    {"tutorial", &UserData::tutorial},
};
// skinUsed and weaponUsed are checked against the purchase flags instead.
constexpr IntKey INT_KEYS[] = {
    {"skinUsed", &UserData::skinUsed, INT_MIN_VALUE},
    {"weaponUsed", &UserData::weaponUsed, INT_MIN_VALUE},
    {"totalSkin", &UserData::totalSkin, 0, IntMerge::LARGER},
    {"totalWeapon", &UserData::totalWeapon, 0, IntMerge::LARGER},
    {"level", &UserData::level, 1, IntMerge::LARGER},
    {"money", &UserData::money, INT_MIN_VALUE, IntMerge::CHANGES},
    {"upgradeIncome", &UserData::upgradeIncome, 1, IntMerge::LARGER},
    {"upgradeHP", &UserData::upgradeHP, 1, IntMerge::LARGER},
    {"upgradeReload", &UserData::upgradeReload, 1, IntMerge::LARGER},
};

// The options, after the fields above; a record may lack any of them (one from before them does).
constexpr BoolKey OPTION_BOOL_KEYS[] = {
    {"leftHanded", &UserData::leftHanded},
    {"batterySaver", &UserData::batterySaver},
    {"reducedMotion", &UserData::reducedMotion},
    {"timingAssist", &UserData::timingAssist},
};
// No merge rule is given, so these merge as LATEST.
constexpr IntKey OPTION_INT_KEYS[] = {
    {"haptics", &UserData::haptics, INT_MIN_VALUE},
    {"palette", &UserData::palette, INT_MIN_VALUE},
    {"RenderQuality", &UserData::RenderQuality, INT_MIN_VALUE},
};

template <class Keys>
bool InTable(const Keys& keys, const std::string& key) {
    for (const auto& k : keys)
        if (key == k.name) return true;
    return false;
}

// Decides what FromJson puts into otherKeys. A stored key absent here would land there, and
// because ToJson writes otherKeys last, its old text would overwrite the field's current value.
bool IsKnownKey(const std::string& key) {
    return InTable(BOOL_KEYS, key) || InTable(INT_KEYS, key) || InTable(OPTION_BOOL_KEYS, key) ||
           InTable(OPTION_INT_KEYS, key) || key == UserData::PENDING_KEY;
}

bool Holds(const std::vector<std::string>& keys, const char* key) {
    for (const std::string& k : keys)
        if (k == key) return true;
    return false;
}

// The limits are tested before the cast because converting a real outside the range of int is
// undefined. NaN would pass both tests; ReadInt rejects it beforehand.
int Clamped(long double value) {
    if (value < INT_MIN_VALUE) return INT_MIN_VALUE;
    if (value > INT_MAX_VALUE) return INT_MAX_VALUE;
    return static_cast<int>(value);
}

// EXACT and SATURATED both set the output; NOT_WHOLE leaves it as it was, so a fresh record keeps
// its default.
enum class IntRead { EXACT, SATURATED, NOT_WHOLE };

// Whole numbers also when written as a real (17.0, 1e3); beyond the range of an int they saturate.
IntRead ReadInt(const nlohmann::json& value, int& out) {
    long double number = 0;
    // The unsigned test must come first: is_number_integer is also true for unsigned numbers, and
    // reading one above the int64 range as signed would make it negative.
    if (value.is_number_unsigned())
        number = static_cast<long double>(value.get<std::uint64_t>());
    else if (value.is_number_integer())
        number = static_cast<long double>(value.get<std::int64_t>());
    else if (value.is_number_float() && std::isfinite(value.get<double>()) &&
             std::trunc(value.get<double>()) == value.get<double>())
        number = value.get<double>();
    else
        return IntRead::NOT_WHOLE;
    out = Clamped(number);
    // The clamped value differs from the number just when it was cut: 3000000000 gives 2147483647
    // and SATURATED, while 17.0 gives 17 and EXACT.
    return out == number ? IntRead::EXACT : IntRead::SATURATED;
}

// true and false, and the 1 and 0 the preference store itself uses for bools.
bool ReadBool(const nlohmann::json& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    // Integers only: 1.0 is a real to the parser and is refused, as is 2. On refusal `out` is
    // untouched, so the field keeps its value.
    if (value.is_number_integer() && (value == 0 || value == 1)) {
        out = value == 1;
        return true;
    }
    return false;
}

void Note(std::vector<std::string>& problems, const std::string& key, const std::string& what) {
    problems.push_back("\"" + key + "\" " + what);
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// A saturated number is stored in the field and still noted as a problem, which is enough for
// FromJson to return false.
void ReadIntInto(const nlohmann::json& value, const char* name, int& out, std::vector<std::string>& problems) {
    switch (ReadInt(value, out)) {
        case IntRead::EXACT:
            break;
        case IntRead::SATURATED:
            Note(problems, name, "is beyond the range of a whole number; read as " + std::to_string(out));
            break;
        case IntRead::NOT_WHOLE:
            Note(problems, name, "is not a whole number");
            break;
    }
}

// An option missing from the record is no problem: records from before it lack it.
template <class Keys>
void ReadInts(const Keys& keys, const nlohmann::json& in, UserData& record, std::vector<std::string>& problems,
              bool optional) {
    for (const auto& k : keys) {
        auto found = in.find(k.name);
        if (found == in.end()) {
            if (!optional) Note(problems, k.name, "is missing");
            continue;
        }
        // Marked before the value is read, so an option whose value is unreadable is still written
        // back, with the value the field holds.
        if (optional) record.KeepOption(k.name);
        ReadIntInto(*found, k.name, record.*k.field, problems);
    }
}

// Stored only while a payout is under way, so missing is none, and it is not written back as an option.
void ReadPending(const nlohmann::json& in, UserData& record, std::vector<std::string>& problems) {
    auto found = in.find(UserData::PENDING_KEY);
    if (found != in.end()) ReadIntInto(*found, UserData::PENDING_KEY, record.pendingMoney, problems);
}

template <class Keys>
void ReadBools(const Keys& keys, const nlohmann::json& in, UserData& record, std::vector<std::string>& problems,
               bool optional) {
    for (const auto& k : keys) {
        auto found = in.find(k.name);
        if (found == in.end()) {
            if (!optional) Note(problems, k.name, "is missing");
            continue;
        }
        // Remembers that the record had this key, so ToJson writes it even when the value equals
        // the default.
        if (optional) record.KeepOption(k.name);
        if (!ReadBool(*found, record.*k.field)) Note(problems, k.name, "is not true or false");
    }
}

// The cell in use must be one the player owns; cell 0 is everyone's from the start.
void KeepOwned(int& used, const std::vector<bool>& owned, const char* name, std::vector<std::string>& repairs) {
    // An empty list gives nothing to check against, so the choice stays as it is.
    if (owned.empty()) return;
    // The range tests guard the index: with three cells, 3 and -1 are both out of range and become
    // 0.
    if (used >= 0 && static_cast<std::size_t>(used) < owned.size() && owned[static_cast<std::size_t>(used)]) return;
    repairs.push_back("\"" + std::string(name) + "\" " + std::to_string(used) + " is not an owned one; set to 0");
    used = 0;
}

// The stored amount plus what this run gained or spent since base; spending never takes it below 0.
int MergeChanges(int base, int stored, int ours) {
    // Taken in 64 bits, since the difference of two ints can exceed an int.
    const std::int64_t change = std::int64_t{ours} - base;
    const int merged = UserData::SaturatingAdd(stored, change);
    // With base 100 and stored 80, ours 40 is a change of -60 and gives 20; ours 0 is a change of
    // -100 and gives 0, not -20. A stored amount already below 0 is the floor itself, so spending
    // neither deepens it nor lifts it to 0.
    return change < 0 ? std::max(merged, std::min(stored, 0)) : merged;
}

// Applies the key's rule to one field. LARGER ignores base: stored level 7 and ours 5 give 7, so
// neither run's progress is lost.
int MergeInt(const IntKey& k, const UserData& base, const UserData& stored, const UserData& ours) {
    const int b = base.*k.field, s = stored.*k.field, o = ours.*k.field;
    switch (k.merge) {
        case IntMerge::LARGER:
            return std::max(s, o);
        case IntMerge::CHANGES:
            return MergeChanges(b, s, o);
        case IntMerge::LATEST:
            break;
    }
    // This run's value wins only if this run changed it: with base 2 and stored 5, ours 2 gives 5
    // and ours 3 gives 3.
    return o != b ? o : s;
}

// The LATEST rule for bools. Two runs that both changed a bool from the same base must agree, so
// no conflict can arise.
template <class Keys>
void MergeBools(const Keys& keys, const UserData& base, const UserData& stored, const UserData& ours,
                UserData& merged) {
    for (const auto& k : keys) merged.*k.field = ours.*k.field != base.*k.field ? ours.*k.field : stored.*k.field;
}

template <class Keys>
void MergeInts(const Keys& keys, const UserData& base, const UserData& stored, const UserData& ours, UserData& merged) {
    for (const auto& k : keys) merged.*k.field = MergeInt(k, base, stored, ours);
}

// Wall-clock time, which can repeat or be set back; KeepDamaged therefore still checks that its
// key is free.
std::int64_t UnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The ordered JSON type keeps insertion order, so the order of these loops is the order of the
// stored text.
std::string UserData::ToJson() const {
    Json out = Json::object();
    for (const auto& k : BOOL_KEYS) out[k.name] = this->*k.field;
    for (const auto& k : INT_KEYS) out[k.name] = this->*k.field;
    // An option is written if the record read had its key or if it now differs from its default. A
    // record without options thus gains no keys until one is changed, and an option set back to
    // its default stays stored.
    const UserData defaults;
    for (const auto& k : OPTION_BOOL_KEYS)
        if (Holds(optionKeys, k.name) || this->*k.field != defaults.*k.field) out[k.name] = this->*k.field;
    for (const auto& k : OPTION_INT_KEYS)
        if (Holds(optionKeys, k.name) || this->*k.field != defaults.*k.field) out[k.name] = this->*k.field;
    if (pendingMoney != 0) out[PENDING_KEY] = pendingMoney;
    // With exceptions off, text that fails to parse gives a discarded value instead of a throw.
    // The texts come from dump() in FromJson.
    for (const auto& [key, text] : otherKeys) out[key] = Json::parse(text, nullptr, false);
    return out.dump();
}

// False does not mean nothing was read: for a JSON object with bad or missing keys, `record` holds
// all that could be read and `problem` lists the rest. Text that is no JSON object leaves `record`
// untouched. Fields without a usable value keep what they held, so pass a fresh record to get
// defaults.
bool UserData::FromJson(const std::string& text, UserData& record, std::string& problem) {
    std::string error;
    std::shared_ptr<nlohmann::json> parsed = engine::ParseJsonText(text, error);
    if (!parsed) {
        problem = "not valid JSON: " + error;
        return false;
    }
    if (!parsed->is_object()) {
        problem = "not a JSON object";
        return false;
    }
    std::vector<std::string> problems;
    record.optionKeys.clear();
    ReadBools(BOOL_KEYS, *parsed, record, problems, false);
    ReadInts(INT_KEYS, *parsed, record, problems, false);
    ReadBools(OPTION_BOOL_KEYS, *parsed, record, problems, true);
    ReadInts(OPTION_INT_KEYS, *parsed, record, problems, true);
    ReadPending(*parsed, record, problems);
    record.otherKeys.clear();
    // Unknown keys are kept as JSON text, so they survive a load followed by a save.
    for (const auto& [key, value] : parsed->items())
        if (!IsKnownKey(key)) record.otherKeys.emplace_back(key, value.dump());
    problem = Join(problems);
    return problems.empty();
}

// Returns one text per value changed; an empty list tells Load that nothing needs saving. A level
// of 0, for example, becomes 1.
std::vector<std::string> UserData::Repair(const std::vector<bool>& skinOwned, const std::vector<bool>& weaponOwned) {
    std::vector<std::string> repairs;
    for (const auto& k : INT_KEYS) {
        int& value = this->*k.field;
        if (value >= k.least) continue;
        repairs.push_back("\"" + std::string(k.name) + "\" " + std::to_string(value) + " is below " +
                          std::to_string(k.least) + "; set to " + std::to_string(k.least));
        value = k.least;
    }
    if (pendingMoney < 0) {
        repairs.push_back("\"" + std::string(PENDING_KEY) + "\" " + std::to_string(pendingMoney) +
                          " is below 0; set to 0");
        pendingMoney = 0;
    }
    // The loop above leaves both choices alone, as their `least` is the smallest int; ownership
    // decides here.
    KeepOwned(skinUsed, skinOwned, "skinUsed", repairs);
    KeepOwned(weaponUsed, weaponOwned, "weaponUsed", repairs);
    return repairs;
}

// The limit is moved by delta instead of adding first, so the test itself cannot overflow: for
// 2147483600 plus 100, the value is above 2147483547 and the result is INT_MAX_VALUE.
int UserData::SaturatingAdd(int value, std::int64_t delta) {
    if (delta > 0 && value > INT_MAX_VALUE - delta) return INT_MAX_VALUE;
    if (delta < 0 && value < INT_MIN_VALUE - delta) return INT_MIN_VALUE;
    return static_cast<int>(value + delta);
}

UserData UserData::Merge(const UserData& base, const UserData& stored, const UserData& ours) {
    // Starting from the stored record keeps its unknown keys and option marks; those of this run
    // are added below.
    UserData merged = stored;
    MergeBools(BOOL_KEYS, base, stored, ours, merged);
    MergeInts(INT_KEYS, base, stored, ours, merged);
    MergeBools(OPTION_BOOL_KEYS, base, stored, ours, merged);
    MergeInts(OPTION_INT_KEYS, base, stored, ours, merged);
    // Merged by change like money, but a negative result is raised to 0, even when the stored
    // amount was negative.
    merged.pendingMoney = std::max(0, MergeChanges(base.pendingMoney, stored.pendingMoney, ours.pendingMoney));
    for (const std::string& key : ours.optionKeys) merged.KeepOption(key.c_str());
    for (const auto& other : ours.otherKeys) {
        bool held = false;
        // Where both records hold the same unknown key, the stored one's text stays.
        for (const auto& kept : merged.otherKeys) held = held || kept.first == other.first;
        if (!held) merged.otherKeys.push_back(other);
    }
    return merged;
}

engine::PreferenceValue UserData::MergeStored(const std::optional<engine::PreferenceValue>& base,
                                              const engine::PreferenceValue& stored,
                                              const std::optional<engine::PreferenceValue>& ours) {
    const auto* storedText = std::get_if<std::string>(&stored);
    const auto* oursText = ours ? std::get_if<std::string>(&*ours) : nullptr;
    UserData storedRecord, oursRecord, baseRecord;
    std::string problem;
    // Either side being absent, not text or faulty in any key leaves the stored value as it is, so
    // a merge is never built on partly read records.
    if (!storedText || !oursText || !FromJson(*storedText, storedRecord, problem) ||
        !FromJson(*oursText, oursRecord, problem))
        return stored;
    // What this run read, as far as it can be read; the defaults it started from when it read none.
    if (const auto* baseText = base ? std::get_if<std::string>(&*base) : nullptr)
        FromJson(*baseText, baseRecord, problem);
    const UserData merged = Merge(baseRecord, storedRecord, oursRecord);
    DevLog::LogWarning("saved record: another run saved progress while this one could not; merged: level " +
                       std::to_string(merged.level) + ", " + std::to_string(merged.money) + " coins");
    return merged.ToJson();
}

// True with text is a stored record, and true with empty text means none is stored. False means
// the key holds something other than text, handed back in `text` so that Load can keep it.
bool UserData::StoredText(std::string& text) {
    auto& store = engine::Services::Preferences();
    if (auto foreign = store.ForeignValue(KEY)) {
        text = *foreign;
        return false;
    }
    auto value = store.Get(KEY);
    text.clear();
    if (!value) return true;
    if (const auto* stored = std::get_if<std::string>(&*value)) {
        text = *stored;
        return true;
    }
    text = std::to_string(std::get<std::int32_t>(*value));
    return false;
}

void UserData::KeepOption(const char* key) {
    if (!Holds(optionKeys, key)) optionKeys.emplace_back(key);
}

bool UserData::DeviceWantsReducedMotion() { return engine::Device::Instance().application.PrefersReducedMotion(); }

UserData UserData::Load(const std::vector<bool>& skinOwned, const std::vector<bool>& weaponOwned) {
    UserData record;
    // Set before parsing, so a stored choice overrides the device's preference and a record
    // without the key follows the device.
    record.reducedMotion = DeviceWantsReducedMotion();
    std::string text, problem;
    bool damaged = !StoredText(text);
    if (damaged)
        problem = "stored as " + text + ", not as text";
    else if (text.empty())
        return record;
    else
        damaged = !FromJson(text, record, problem);
    // Runs on a damaged record too, since the values that could be read may still be out of range
    // or name a cell not owned.
    const std::vector<std::string> repairs = record.Repair(skinOwned, weaponOwned);
    if (!damaged && repairs.empty()) return record;
    // Must come before Save below, which overwrites the only other copy of the old text.
    const std::string kept = KeepDamaged(text);
    if (damaged)
        DevLog::LogWarning("saved record \"" + std::string(KEY) + "\" is damaged (" + problem +
                           "); the stored value is kept under \"" + kept +
                           "\" and what could not be read takes its default");
    for (const std::string& repair : repairs)
        DevLog::LogWarning("saved record \"" + std::string(KEY) + "\": " + repair +
                           "; the stored value is kept under \"" + kept + "\"");
    engine::Notices::Current().Post(DAMAGED_NOTICE,
                                    "Saved progress was damaged and kept aside. Restored: level " +
                                        std::to_string(record.level) + ", " + std::to_string(record.money) + " coins",
                                    engine::NoticeKind::NOTICE_WARNING);
    // Stores the corrected record, so the next load does not find the same damage and post the
    // notice again. Its flush also covers the copy set aside, as KeepDamaged does not flush.
    record.Save();
    return record;
}

std::string UserData::KeepDamaged(const std::string& text) {
    auto& store = engine::Services::Preferences();
    const std::string base = DAMAGED_KEY_PREFIX + std::to_string(UnixSeconds());
    std::string key = base;
    // Never overwrites an earlier copy: if the key ending in 100 is taken, it tries 100.2, then
    // 100.3, until one is free.
    for (int n = 2; store.HasKey(key) || store.ForeignValue(key); ++n) key = base + "." + std::to_string(n);
    store.SetString(key, text);
    return key;
}

void UserData::Save() const {
    auto& store = engine::Services::Preferences();
    store.SetString(KEY, ToJson());
    store.Flush();
}

}  // namespace game
