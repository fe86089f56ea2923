/*
 * Holds the ordered list of fields for a class and runs the clone and dump steps over it. Both
 * constructors go through Add, so a name occurs only once in a table.
 */
#include "engine/data/FieldTable.h"

#include <nlohmann/json.hpp>

namespace engine {

FieldTable::FieldTable(std::initializer_list<Field> list) {
    for (const Field& field : list) Add(field);
}

FieldTable::FieldTable(const FieldTable& base, std::initializer_list<Field> more) : fields(base.fields) {
    for (const Field& field : more) Add(field);
}

// A repeated name takes over the old position: adding a new damage to [damage, speed] gives the
// new damage first and speed second, so dumps and messages keep their order.
void FieldTable::Add(const Field& field) {
    for (Field& existing : fields)
        if (existing.Name() == field.Name()) {
            existing = field;
            return;
        }
    fields.push_back(field);
}

const FieldTable& FieldTable::Empty() {
    static const FieldTable empty;
    return empty;
}

// A linear scan; the pointer refers into the table's own vector and is valid as long as the table
// is.
const Field* FieldTable::Find(std::string_view name) const {
    for (const Field& field : fields)
        if (field.Name() == name) return &field;
    return nullptr;
}

std::string FieldTable::NameList() const {
    std::string list;
    for (const Field& field : fields) list += (list.empty() ? "" : ", ") + field.Name();
    return list;
}

void FieldTable::RemapReferences(Component& target, const ReferenceMap& map) const {
    for (const Field& field : fields)
        if (field.HasReferences()) field.Remap(target, map);
}

void FieldTable::Dump(const Component& source, FieldJson::Value& out) const {
    out = FieldJson::Value::object();
    for (const Field& field : fields) field.Dump(source, out[field.Name()]);
}

// A negative indent puts the whole object on one line; zero or more gives one member per line.
std::string FieldTable::DumpText(const Component& source, int indent) const {
    FieldJson::Value out;
    Dump(source, out);
    return out.dump(indent);
}

}  // namespace engine
