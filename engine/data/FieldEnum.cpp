/*
 * Keeps a small two-way table between the names and numbers of one enumeration. The constructor
 * splits the declaration's text and pairs it with the values by position, and the lookups then
 * scan the pairs in declaration order.
 */
#include "engine/data/FieldEnum.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

FieldEnum::FieldEnum(std::string name, std::string_view names, std::vector<long long> values)
    : enumName(std::move(name)) {
    std::size_t next = 0;
    // Stops at the shorter of the two lists. For "HEAL, MONEY" the first pass cuts at index 4 and
    // stores HEAL, leaving " MONEY"; the second finds no comma, trims the rest to MONEY and ends
    // the loop.
    while (!names.empty() && next < values.size()) {
        std::size_t comma = names.find(',');
        entries.emplace_back(std::string(Trim(names.substr(0, comma))), values[next++]);
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
}

// The match is exact and case-sensitive.
std::optional<long long> FieldEnum::ValueOf(std::string_view name) const {
    for (const auto& [n, v] : entries)
        if (n == name) return v;
    return std::nullopt;
}

const std::string* FieldEnum::NameOf(long long value) const {
    for (const auto& [n, v] : entries)
        if (v == value) return &n;
    return nullptr;
}

std::string FieldEnum::NameList() const {
    std::string list;
    for (const auto& entry : entries) list += (list.empty() ? "" : ", ") + entry.first;
    return list;
}

}  // namespace engine
