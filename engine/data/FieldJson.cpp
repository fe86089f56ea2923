/*
 * Wraps the nlohmann JSON calls the codecs use, so that only .cpp files need the full library. The
 * readers answer a value of the wrong kind with an empty result instead of an exception, which
 * lets callers report it through Describe. The setters overwrite whatever the target held, and the
 * two path functions give references a readable form for dumps.
 */
#include "engine/data/FieldJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

bool FieldJson::IsNull(const Value& v) { return v.is_null(); }

std::optional<bool> FieldJson::Bool(const Value& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

// Integers count as numbers too and are converted; beyond 2^53 a double can no longer hold each of
// them exactly.
std::optional<double> FieldJson::Number(const Value& v) {
    if (!v.is_number()) return std::nullopt;
    return v.get<double>();
}

std::optional<std::int64_t> FieldJson::Integer(const Value& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_float()) {
        // A float is accepted only if truncating changes nothing: 3.0 gives 3, while 3.5 truncates
        // to 3 and is refused. The range test comes before the cast, since casting a double
        // outside the range is undefined.
        double d = v.get<double>();
        // 2^63 is the first double past the range; NaN fails every comparison.
        if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) || std::trunc(d) != d) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// Points into v itself, so the result is valid only while v lives and is not changed.
const std::string* FieldJson::String(const Value& v) {
    return v.is_string() ? v.get_ptr<const std::string*>() : nullptr;
}

std::optional<std::size_t> FieldJson::ArraySize(const Value& v) {
    if (!v.is_array()) return std::nullopt;
    return v.size();
}

// The index is not checked; it must be below the size ArraySize returned for the same value.
const FieldJson::Value& FieldJson::Element(const Value& array, std::size_t index) { return array[index]; }

std::string FieldJson::Describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Value::value_t::string:
            return "a string";
        case Value::value_t::array:
            return "an array of " + std::to_string(v.size());
        case Value::value_t::object:
            return "an object";
        case Value::value_t::number_float:
            return "the number " + v.dump();
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
            return "the number " + v.dump();
        default:
            return "a value of another kind";
    }
}

void FieldJson::SetNull(Value& out) { out = nullptr; }
void FieldJson::SetBool(Value& out, bool value) { out = value; }
void FieldJson::SetNumber(Value& out, double value) { out = value; }
void FieldJson::SetInteger(Value& out, std::int64_t value) { out = value; }
void FieldJson::SetString(Value& out, std::string_view value) { out = std::string(value); }

// The returned reference lasts only until the next Append to the same array, which may move the
// elements, so fill each one before adding another.
FieldJson::Value& FieldJson::Append(Value& out) {
    if (!out.is_array()) out = Value::array();
    out.push_back(nullptr);
    return out.back();
}

void FieldJson::SetEmptyArray(Value& out) { out = Value::array(); }

std::string FieldJson::ObjectPath(const Object& object) {
    std::vector<const Object*> chain;
    // Walks from the object up to the root, so the names come out leaf first and the loop below
    // joins them in reverse.
    for (const Object* o = &object; o; o = o->Parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (path.empty() ? "" : "/") + (*it)->name;
    return path;
}

std::string FieldJson::ComponentPath(const Component& component) {
    // A component without an owner gives an empty first part, so its path is just a colon and the
    // type name.
    std::string owner = component.ObjectPtr() ? ObjectPath(*component.ObjectPtr()) : std::string();
    return owner + ":" + component.TypeName();
}

}  // namespace engine
