#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class Component;

// The JSON operations the field codecs need, kept out of line so that headers declaring field
// tables (every behaviour's) do not pull in the whole JSON library.
class FieldJson {
public:
    // Templates keep the order keys were written in: errors and dumps follow the file.
    using Value = nlohmann::ordered_json;

    static bool IsNull(const Value& v);
    static std::optional<bool> Bool(const Value& v);
    static std::optional<double> Number(const Value& v);
    // Whole numbers only (3 and 3.0, not 3.5), in the range of a 64-bit integer.
    static std::optional<std::int64_t> Integer(const Value& v);
    static const std::string* String(const Value& v);
    static std::optional<std::size_t> ArraySize(const Value& v);
    static const Value& Element(const Value& array, std::size_t index);
    // "a string", "an array", ... for "expected X, found Y".
    static std::string Describe(const Value& v);

    static void SetNull(Value& out);
    static void SetBool(Value& out, bool value);
    static void SetNumber(Value& out, double value);
    static void SetInteger(Value& out, std::int64_t value);
    static void SetString(Value& out, std::string_view value);
    // Makes `out` an array when it is not one yet and appends a null element to fill in.
    static Value& Append(Value& out);
    static void SetEmptyArray(Value& out);

    // "Stage/Hull/Gun" from the top of the scene; what dumps show for a reference.
    static std::string ObjectPath(const Object& object);
    static std::string ComponentPath(const Component& component);
};

}  // namespace engine
