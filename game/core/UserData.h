#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/PreferenceDatabase.h"

namespace game {

// The saved player record: one flat JSON object under the preference key "_data", keys in the
// order of the fields below, no whitespace. The weapon and defense upgrade levels are stored under
// "upgradeIncome" and "upgradeHP": records already on devices use those keys.
//
// Progress is never lost. Load reads, in this order of trust:
// - as written: the record as Save writes it; also near misses (17.0 for 17, 0 and 1 for false and
//   true) and keys this version does not know (a newer game's), which are kept and written back.
// - damaged: a stored text that is not a complete record (bad JSON, not an object, a value of the
//   wrong type, a missing key) or a "_data" that is not text at all (an integer, real or blob row).
//   Every readable value is kept, the rest takes its default; a whole number beyond the range of an
//   int saturates.
// - repaired: values that would leave the game stuck or crash it later: a level or upgrade level
//   below 1 plays as 1, a negative count as 0, a skin or gun set in use that is not owned as 0.
// A damaged or repaired record is first copied unchanged to "_data.damaged.<unix seconds>" (".2",
// ".3"... appended when that key is taken), with one warning naming that key for the damage and one
// for each repair, and the record Load made is written back, so the copy is made once.
// "pendingMoney" is optional: missing, it reads as 0; negative, it is repaired to 0.
class UserData {
public:
    static constexpr const char* KEY = "_data";
    static constexpr const char* DAMAGED_KEY_PREFIX = "_data.damaged.";
    static constexpr const char* PENDING_KEY = "pendingMoney";
    // The notice telling the player a damaged record was kept aside, with what was restored.
    static constexpr const char* DAMAGED_NOTICE = "record.damaged";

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

    // The player's options, stored after the fields above under keys of their own. Records from
    // before the options have none of these keys: each reads as its default, silently. An option's
    // key is written once the record has read it or the player has set it (or it differs from its
    // default), so the record of a player who never opened the options is the record of before.
    static constexpr int HAPTICS_LIGHT = 1;
    static constexpr int HAPTICS_STRONG = 2;
    static constexpr int PALETTE_STANDARD = 0;
    static constexpr int PALETTE_RED_GREEN = 1;
    static constexpr int QUALITY_AUTO = 0;
    static constexpr int QUALITY_SHARP = 1;
    static constexpr int QUALITY_BATTERY = 2;
    int haptics = HAPTICS_LIGHT;  // the strength while `vibrate` is on
    int palette = PALETTE_STANDARD;
    bool leftHanded = false;
    bool batterySaver = false;
    // A new record takes the device's own wish (a browser's prefers-reduced-motion), see Load.
    bool reducedMotion = false;
    bool timingAssist = false;
    int RenderQuality = QUALITY_AUTO;
    // The option keys the stored record holds or the player has set; they are written back.
    std::vector<std::string> optionKeys;
    // Money won and shown but not yet counted into `money` (the coins of the win or lose screen still
    // flying). Stored under "pendingMoney" only while there is some, so records without it are read by
    // any version; the next start pays what a closed game left here.
    int pendingMoney = 0;
    // Keys of the stored object this version does not know, with their JSON text, in key order.
    std::vector<std::pair<std::string, std::string>> otherKeys;

    // The stored record, or a new one with the defaults when none is stored (nothing is written then).
    // `skinOwned` and `weaponOwned` are the purchase flags; empty ones check nothing.
    static UserData Load(const std::vector<bool>& skinOwned = {}, const std::vector<bool>& weaponOwned = {});
    // Stores the whole record under "_data" and flushes the store at once.
    void Save() const;

    std::string ToJson() const;
    // Reads what it can of `text` into `record` (which keeps its values for what cannot be read).
    // True when `text` is a complete, well-formed record; otherwise `problem` says what is wrong.
    static bool FromJson(const std::string& text, UserData& record, std::string& problem);
    // Puts values the game cannot play with back in range; one description per repair made.
    std::vector<std::string> Repair(const std::vector<bool>& skinOwned, const std::vector<bool>& weaponOwned);

    // Marks an option's key (its stored name) as one to write, whatever its value.
    void KeepOption(const char* key);
    // The default of `reducedMotion` for a record that does not hold it.
    static bool DeviceWantsReducedMotion();

    // value + delta, held at the limits of an int: counters and money stop at the top, never wrap.
    static int SaturatingAdd(int value, std::int64_t delta);

    // The record when this run and another both changed it while this run could not save (the
    // preference store's merge rule for KEY): never less progress than either side. The counters that
    // only grow (level, upgrades, looks bought) take the larger; money and pending money are the
    // stored amount plus what this run gained or spent since `base` (spending never takes it below 0);
    // every other field is this run's where this run changed it, else the stored one. `base` is the
    // record this run read, or the defaults it started from when it read none. When either side is not
    // a readable record, the stored text is kept (Load then keeps damage aside as always).
    static UserData Merge(const UserData& base, const UserData& stored, const UserData& ours);
    static engine::PreferenceValue MergeStored(const std::optional<engine::PreferenceValue>& base,
                                               const engine::PreferenceValue& stored,
                                               const std::optional<engine::PreferenceValue>& ours);

    bool operator==(const UserData&) const = default;

private:
    static std::string KeepDamaged(const std::string& text);
    // The stored "_data" as text, and whether it was stored as text at all (else `text` describes it).
    static bool StoredText(std::string& text);
};

}  // namespace game
