/*
 * Turns a progress record into a short text code and back. Encoding packs the fields into bytes,
 * appends a checksum and spells the bits as grouped symbols; decoding undoes those steps in
 * reverse and stops at the first one that fails. Both directions share one field order and one
 * alphabet, so a change on either side needs its match on the other. The helpers keep no state
 * between calls, and the caller's record is written only after the last check has passed.
 */
#include "game/core/ProgressCode.h"

#include <array>
#include <cstdint>
#include <limits>

namespace game {

namespace {

constexpr char ALPHABET[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t GROUP = 4;
constexpr int BITS = 5;
constexpr std::size_t CHECK_BYTES = 4;
constexpr int VARINT_MAX_BYTES = 5;  // enough for 32 bits
constexpr int NUMBER_FIELDS = 9;

using Bytes = std::vector<std::uint8_t>;

// Works bit by bit without a table. The subtraction yields a mask of all ones when the low bit is
// set and zero otherwise, so the constant is mixed in only then.
std::uint32_t Crc32(const Bytes& bytes, std::size_t count) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Money may be anything an int holds; the others are small and positive. Zig-zag keeps both short.
std::uint32_t ZigZag(int value) {
    // Working unsigned keeps the shift well defined for negative input. The sign ends up in the
    // lowest bit: 100 becomes 200, and -1 becomes 1.
    const auto v = static_cast<std::uint32_t>(value);
    return (v << 1) ^ (value < 0 ? 0xffffffffu : 0u);
}
int UnZigZag(std::uint32_t value) { return static_cast<int>((value >> 1) ^ (0u - (value & 1u))); }

// Seven bits a byte, lowest first, with the top bit set while more follow: 200 is written as 0xC8,
// 0x01. The loop body runs before its test, so zero still takes one byte.
void PutNumber(Bytes& out, std::uint32_t value) {
    do {
        std::uint8_t byte = value & 0x7fu;
        value >>= 7;
        if (value) byte |= 0x80u;
        out.push_back(byte);
    } while (value);
}

// Reads one number and leaves `at` just past it. `end` is where the checksum starts, so a number
// that runs on can't swallow check bytes.
bool TakeNumber(const Bytes& in, std::size_t end, std::size_t& at, std::uint32_t& value) {
    value = 0;
    for (int shift = 0, n = 0; n < VARINT_MAX_BYTES; ++n, shift += 7) {
        if (at >= end) return false;
        const std::uint8_t byte = in[at++];
        // The fifth byte lands at shift 28, where only four bits are left; this also refuses a
        // continuation bit there.
        if (n == VARINT_MAX_BYTES - 1 && (byte & 0xf0u)) return false;  // beyond 32 bits
        value |= static_cast<std::uint32_t>(byte & 0x7fu) << shift;
        if (!(byte & 0x80u)) return true;
    }
    return false;
}

std::uint8_t Flags(const std::vector<bool>& owned) {
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < owned.size() && i < 8; ++i)
        if (owned[i]) bits |= static_cast<std::uint8_t>(1u << i);
    return bits;
}

std::string ToText(const Bytes& bytes) {
    std::string symbols;
    std::uint32_t buffer = 0;
    int held = 0;
    for (std::uint8_t byte : bytes) {
        // Old bits may fall off the top unharmed: at most four are still waiting when a byte
        // arrives.
        buffer = (buffer << 8) | byte;
        held += 8;
        while (held >= BITS) {
            held -= BITS;
            symbols += ALPHABET[(buffer >> held) & 31u];
        }
    }
    // Leftover bits move to the top of a final symbol and zeros fill the rest. 17 bytes are 136
    // bits: 27 symbols and one bit over, which becomes the 28th.
    if (held > 0) symbols += ALPHABET[(buffer << (BITS - held)) & 31u];
    std::string grouped;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % GROUP == 0) grouped += '-';
        grouped += symbols[i];
    }
    return grouped;
}

int SymbolValue(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    // A symbol's value is its position in the alphabet, so reordering the alphabet would change
    // the meaning of existing codes.
    for (int v = 0; v < 32; ++v)
        if (ALPHABET[v] == c) return v;
    return -1;
}

// The bytes of a code's symbols; separators and spaces are skipped, anything else is damage.
ProgressCode::Refusal ToBytes(std::string_view text, Bytes& bytes) {
    std::uint32_t buffer = 0;
    int held = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == '-' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const int value = SymbolValue(c);
        if (value < 0) return ProgressCode::Refusal::DAMAGED;
        if (++symbols > ProgressCode::MAX_CHARS) return ProgressCode::Refusal::TOO_LONG;
        // At most 12 bits matter here, seven waiting plus five new, so the mask drops only bits
        // already written out.
        buffer = ((buffer << BITS) | static_cast<std::uint32_t>(value)) & 0xffffu;
        held += BITS;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>((buffer >> held) & 0xffu));
        }
    }
    if (symbols == 0) return ProgressCode::Refusal::EMPTY;
    // What is left is the padding of the last symbol: less than one symbol, and all zero.
    if (held >= BITS || (buffer & ((1u << held) - 1u)) != 0) return ProgressCode::Refusal::DAMAGED;
    return ProgressCode::Refusal::NONE;
}

bool InRange(int value, int least, int most) { return value >= least && value <= most; }

bool Owned(const std::vector<bool>& owned, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < owned.size() && owned[static_cast<std::size_t>(index)];
}

// The fields a game can play with: what a code of this version may hold.
bool Sound(const ProgressCode::Progress& p) {
    constexpr int MOST = std::numeric_limits<int>::max();
    // Index 0 of both looks must be owned, and a look in use must be among the owned ones.
    return InRange(p.level, 1, MOST) && InRange(p.money, 0, MOST) && InRange(p.upgradeIncome, 1, MOST) &&
           InRange(p.upgradeHP, 1, MOST) && InRange(p.upgradeReload, 1, MOST) &&
           InRange(p.totalSkin, 0, ProgressCode::SKIN_COUNT - 1) &&
           InRange(p.totalWeapon, 0, ProgressCode::WEAPON_COUNT - 1) && p.skinBought[0] && p.weaponBought[0] &&
           Owned(p.skinBought, p.skinUsed) && Owned(p.weaponBought, p.weaponUsed);
}

}  // namespace

std::string ProgressCode::Encode(const Progress& p, int version) {
    Bytes bytes{static_cast<std::uint8_t>(version)};
    for (int value : {p.level, p.money, p.upgradeIncome, p.upgradeHP, p.upgradeReload, p.skinUsed, p.weaponUsed,
                      p.totalSkin, p.totalWeapon})
        PutNumber(bytes, ZigZag(value));
    bytes.push_back(Flags(p.skinBought));
    // The weapon flags fill only the low three bits, which leaves the top bit free for the
    // tutorial flag.
    bytes.push_back(static_cast<std::uint8_t>(Flags(p.weaponBought) | (p.tutorial ? 0x80u : 0u)));
    const std::uint32_t crc = Crc32(bytes, bytes.size());
    // Highest byte first, the order in which Decode puts the checksum together again.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return ToText(bytes);
}

ProgressCode::Refusal ProgressCode::Decode(std::string_view code, Progress& out) {
    // Bounds the raw text, since the symbol limit doesn't count separators.
    if (code.size() > MAX_PASTE) return Refusal::TOO_LONG;
    Bytes bytes;
    if (Refusal read = ToBytes(code, bytes); read != Refusal::NONE) return read;
    if (bytes.size() < 1 + CHECK_BYTES) return Refusal::DAMAGED;
    const std::size_t end = bytes.size() - CHECK_BYTES;
    std::uint32_t stored = 0;
    for (std::size_t i = end; i < bytes.size(); ++i) stored = (stored << 8) | bytes[i];
    // Checked before the version, so a mistyped version byte is reported as damage rather than as
    // a newer code.
    if (stored != Crc32(bytes, end)) return Refusal::DAMAGED;
    if (bytes[0] > VERSION) return Refusal::NEWER;
    if (bytes[0] != VERSION) return Refusal::DAMAGED;

    Progress p;
    std::size_t at = 1;
    std::array<int, NUMBER_FIELDS> numbers{};
    for (int& number : numbers) {
        std::uint32_t raw = 0;
        if (!TakeNumber(bytes, end, at, raw)) return Refusal::DAMAGED;
        number = UnZigZag(raw);
    }
    // Exactly the two flag bytes must remain. `at` never passes `end`, so the subtraction can't
    // wrap.
    if (end - at != 2) return Refusal::DAMAGED;
    const std::uint8_t skins = bytes[at], weapons = bytes[at + 1];
    // Bits beyond the known skins and weapons must be clear; the mask sets the tutorial bit aside
    // first.
    if (skins >> SKIN_COUNT || (weapons & 0x7fu) >> WEAPON_COUNT) return Refusal::DAMAGED;
    p.level = numbers[0];
    p.money = numbers[1];
    p.upgradeIncome = numbers[2];
    p.upgradeHP = numbers[3];
    p.upgradeReload = numbers[4];
    p.skinUsed = numbers[5];
    p.weaponUsed = numbers[6];
    p.totalSkin = numbers[7];
    p.totalWeapon = numbers[8];
    for (int i = 0; i < SKIN_COUNT; ++i) p.skinBought[static_cast<std::size_t>(i)] = (skins >> i) & 1u;
    for (int i = 0; i < WEAPON_COUNT; ++i) p.weaponBought[static_cast<std::size_t>(i)] = (weapons >> i) & 1u;
    p.tutorial = (weapons & 0x80u) != 0;
    // A matching checksum shows only that the text arrived intact, so the values still need their
    // range check.
    if (!Sound(p)) return Refusal::DAMAGED;
    out = p;
    return Refusal::NONE;
}

std::string ProgressCode::Message(Refusal refusal) {
    switch (refusal) {
        case Refusal::NONE:
            return "";
        case Refusal::EMPTY:
            return "No code to import. Copy a progress code first.";
        case Refusal::TOO_LONG:
            return "That text is too long to be a progress code. Nothing was changed.";
        case Refusal::DAMAGED:
            return "That code is damaged or mistyped. Nothing was changed.";
        case Refusal::NEWER:
            return "That code comes from a newer version of Salvo. Update the game to import it.";
    }
    return "";
}

}  // namespace game
