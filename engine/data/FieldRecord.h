#pragma once
#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"

namespace engine {

// A record: a plain struct of fields that lives inside a component, alone or in a list
// (`std::vector<CannonDetails> cannonDetails;`). It declares its own field table with SALVO_RECORD
// and is written in a template as a JSON object of its fields.
template <class R>
concept FieldRecordType = requires {
    R::RECORD_NAME;
    { R::RecordFields() } -> std::same_as<const FieldTable&>;
};

// A record as a loaded template holds it: only the fields the JSON sets, in the order written, so
// the ones left out keep the record's defaults.
struct FieldRecordValue {
    struct Entry {
        const Field* field = nullptr;  // in the record's table
        std::unique_ptr<FieldValue> value;
    };
    std::vector<Entry> set;
};

// The type-independent parts of a record's codec, out of line.
class FieldRecordSupport {
public:
    static bool Read(const FieldJson::Value& in, const FieldTable& table, const char* recordName, FieldRecordValue& out,
                     FieldReadContext& c);
    static void Apply(void* record, const FieldRecordValue& stored, const FieldApplyContext& c);
    static void Remap(void* record, const FieldTable& table, const ReferenceMap& map);
    static void Dump(const void* record, const FieldTable& table, FieldJson::Value& out);
};

template <FieldRecordType R>
struct FieldCodec<R> {
    using Stored = FieldRecordValue;
    // A record's table is built at run time; remapping one without references costs a loop.
    static constexpr bool REFERENCES = true;
    static std::string TypeName() { return std::string(R::RECORD_NAME) + " record"; }
    static bool Read(const FieldJson::Value& in, FieldRecordValue& out, FieldReadContext& c) {
        return FieldRecordSupport::Read(in, R::RecordFields(), R::RECORD_NAME, out, c);
    }
    static void Apply(R& member, const FieldRecordValue& stored, const FieldApplyContext& c) {
        FieldRecordSupport::Apply(&member, stored, c);
    }
    static void Remap(R& member, const ReferenceMap& map) {
        FieldRecordSupport::Remap(&member, R::RecordFields(), map);
    }
    static void Dump(const R& member, FieldJson::Value& out) {
        FieldRecordSupport::Dump(&member, R::RecordFields(), out);
    }
};

}  // namespace engine

// Inside a plain struct: declares it a record with the given fields (SALVO_FIELD, SALVO_FIELD_COLOR).
//   struct CannonDetails {
//       std::vector<engine::Ref<engine::Object>> muzzle;
//       std::vector<engine::Ref<Cannon>> cannon;
//       SALVO_RECORD(CannonDetails, SALVO_FIELD(muzzle), SALVO_FIELD(cannon))
//   };
// A component then names `std::vector<CannonDetails> details;` or `CannonDetails one;` in its SALVO_FIELDS.
#define SALVO_RECORD(Type, ...)                               \
public:                                                       \
    using FieldSelf = Type;                                   \
    static constexpr const char* RECORD_NAME = #Type;         \
    static const ::engine::FieldTable& RecordFields() {       \
        static const ::engine::FieldTable table{__VA_ARGS__}; \
        return table;                                         \
    }
