#pragma once
#include <utility>

namespace engine {

// A field value as a loaded template holds it: checked and converted, not yet set on anything.
class FieldValue {
public:
    virtual ~FieldValue() = default;
};

// The stored form a field's codec chose (a float, a list of links, ...).
template <class Stored>
class FieldValueOf final : public FieldValue {
public:
    Stored value{};
};

}  // namespace engine
