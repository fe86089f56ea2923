/*
 * Reads, applies, remaps and dumps plain structs through their field table, without knowing the
 * struct's type. Read matches JSON keys to fields and keeps only those present; Apply later
 * replays these entries onto a record. The void pointers carry no check: the record must be of the
 * type the table was built for, which the typed codec ensures by passing both.
 */
#include "engine/data/FieldRecord.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Keys starting with two slashes are notes in the template and are skipped before lookup, so they
// cannot fail as unknown fields.
bool IsComment(const std::string& key) { return key.size() >= 2 && key[0] == '/' && key[1] == '/'; }

}  // namespace

bool FieldRecordSupport::Read(const FieldJson::Value& in, const FieldTable& table, const char* recordName,
                              FieldRecordValue& out, FieldReadContext& c) {
    if (!in.is_object()) {
        c.Fail(std::string("expected an object of ") + recordName + " fields, found " + FieldJson::Describe(in));
        return false;
    }
    out.set.clear();
    out.set.reserve(in.size());
    for (const auto& [key, value] : in.items()) {
        if (IsComment(key)) continue;
        FieldReadContext::Scope scope(c, key);
        const Field* field = table.Find(key);
        if (!field) {
            c.Fail(std::string(recordName) + " has no field \"" + key + "\"" +
                   (table.Size() ? " (fields: " + table.NameList() + ")" : " (it has no fields)"));
            return false;
        }
        std::unique_ptr<FieldValue> read = field->Read(value, c);
        if (!read) return false;
        // The entry points into the table, so the table must outlive the stored value;
        // RecordFields keeps it in a static. The value stays at its heap address when the entry
        // moves, so links inside it do not shift.
        out.set.push_back(FieldRecordValue::Entry{field, std::move(read)});
    }
    return true;
}

void FieldRecordSupport::Apply(void* record, const FieldRecordValue& stored, const FieldApplyContext& c) {
    for (const FieldRecordValue::Entry& entry : stored.set) entry.field->ApplyToRecord(record, *entry.value, c);
}

void FieldRecordSupport::Remap(void* record, const FieldTable& table, const ReferenceMap& map) {
    for (const Field& field : table.All())
        if (field.HasReferences()) field.RemapRecord(record, map);
}

void FieldRecordSupport::Dump(const void* record, const FieldTable& table, FieldJson::Value& out) {
    out = FieldJson::Value::object();
    // Unlike the stored form, a dump shows every field. Indexing with a new key adds a null
    // member, which the field then fills.
    for (const Field& field : table.All()) field.DumpRecord(record, out[field.Name()]);
}

}  // namespace engine
