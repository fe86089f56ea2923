#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A save that travels: the player's progress as a short text code to copy onto another phone or
// browser. The code is the record's progress (level, money, upgrades, looks owned and in use, the
// tutorial flag) packed as variable-length numbers behind a version byte, with a CRC-32 of it all,
// written in Crockford's base 32 (no I, L, O or U; read back in either case, with O as 0 and I or L
// as 1) in groups of four. The settings stay with the device.
//
// A code is outside input: Decode reads at most MAX_CHARS symbols and never more numbers than the
// version holds, and checks every field; a code refused for any reason changes nothing.
class ProgressCode {
public:
    static constexpr int VERSION = 1;
    static constexpr std::size_t MAX_CHARS = 80;   // symbols, separators not counted
    static constexpr std::size_t MAX_PASTE = 400;  // characters of a pasted text, spaces included
    static constexpr int SKIN_COUNT = 6;
    static constexpr int WEAPON_COUNT = 3;

    struct Progress {
        int level = 1;
        int money = 100;
        int upgradeIncome = 1;
        int upgradeHP = 1;
        int upgradeReload = 1;
        int skinUsed = 0;
        int weaponUsed = 0;
        int totalSkin = 0;
        int totalWeapon = 0;
        bool tutorial = true;
        std::vector<bool> skinBought = std::vector<bool>(SKIN_COUNT, false);
        std::vector<bool> weaponBought = std::vector<bool>(WEAPON_COUNT, false);
        bool operator==(const Progress&) const = default;
    };

    enum class Refusal { NONE, EMPTY, TOO_LONG, DAMAGED, NEWER };

    // `version` other than VERSION only to see how a code of another version is met.
    static std::string Encode(const Progress& progress, int version = VERSION);
    // Fills `out` only for a code that is whole and sound.
    static Refusal Decode(std::string_view code, Progress& out);
    // What to tell the player about a refused code.
    static std::string Message(Refusal refusal);
};

}  // namespace game
