#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The names templates use for the values of one enumeration ("HEAL", "MONEY"), declared once
// next to the enum with SALVO_ENUM_NAMES.
class FieldEnum {
public:
    // `names` is the comma-separated list as written in the declaration, in the order of `values`.
    FieldEnum(std::string enumName, std::string_view names, std::vector<long long> values);

    const std::string& Name() const { return enumName; }
    std::optional<long long> ValueOf(std::string_view name) const;
    const std::string* NameOf(long long value) const;
    // "HEAL, MONEY", for messages.
    std::string NameList() const;

private:
    std::string enumName;
    std::vector<std::pair<std::string, long long>> entries;
};

}  // namespace engine

// Declares the template names of an enum's values. Write it in the enum's own namespace, after the
// enum, listing the values by their names: SALVO_ENUM_NAMES(CARGO_TYPE, HEAL, MONEY).
#define SALVO_ENUM_NAMES(Enum, ...)                                                  \
    [[maybe_unused]] inline const ::engine::FieldEnum& SalvoEnumNames(const Enum*) { \
        static const ::engine::FieldEnum table = [] {                                \
            using enum Enum;                                                         \
            const Enum values[] = {__VA_ARGS__};                                     \
            std::vector<long long> numbers;                                          \
            for (Enum v : values) numbers.push_back(static_cast<long long>(v));      \
            return ::engine::FieldEnum(#Enum, #__VA_ARGS__, std::move(numbers));     \
        }();                                                                         \
        return table;                                                                \
    }
