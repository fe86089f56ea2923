#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Field.h"

namespace engine {

// The fields of one component class, in declaration order: what a template may set on it, what a
// clone must re-point, what a dump shows. Declared once per class with SALVO_FIELDS.
class FieldTable {
public:
    FieldTable() = default;
    FieldTable(std::initializer_list<Field> fields);
    // A derived class's table: the base's fields first, then its own. A name given again replaces
    // the base's entry in place.
    FieldTable(const FieldTable& base, std::initializer_list<Field> more);

    static const FieldTable& Empty();

    const std::vector<Field>& All() const { return fields; }
    std::size_t Size() const { return fields.size(); }
    const Field* Find(std::string_view name) const;
    // "damage, muzzles, speed", for messages.
    std::string NameList() const;

    // Points every reference field of `target` at the copies in `map` (hierarchy clones).
    void RemapReferences(Component& target, const ReferenceMap& map) const;
    // Every field of `source` as a JSON object, keys in table order.
    void Dump(const Component& source, FieldJson::Value& out) const;
    std::string DumpText(const Component& source, int indent = -1) const;

private:
    void Add(const Field& field);

    std::vector<Field> fields;
};

}  // namespace engine

// Inside a component class: declares its field table and makes clones re-point its references.
//   class Cannon : public engine::Behaviour {
//       SALVO_COMPONENT(Cannon)
//   public:
//       float damage = 1.0f;
//       std::vector<engine::Ref<engine::Object>> muzzles;
//       SALVO_FIELDS(Cannon, SALVO_FIELD(damage), SALVO_FIELD(muzzles))
//   };
// The JSON key is the member's name. The module's start-up call registers the class (ComponentRegistry::RegisterAll).
#define SALVO_FIELDS(Type, ...)                               \
public:                                                       \
    using FieldSelf = Type;                                   \
    static const ::engine::FieldTable& Fields() {             \
        static const ::engine::FieldTable table{__VA_ARGS__}; \
        return table;                                         \
    }                                                         \
    void RemapReferences(const ::engine::ReferenceMap& map) override { Fields().RemapReferences(*this, map); }

// As SALVO_FIELDS for a class derived from another component with a field table.
#define SALVO_DERIVED_FIELDS(Type, Base, ...)                                   \
public:                                                                         \
    using FieldSelf = Type;                                                     \
    static const ::engine::FieldTable& Fields() {                               \
        static const ::engine::FieldTable table{Base::Fields(), {__VA_ARGS__}}; \
        return table;                                                           \
    }                                                                           \
    void RemapReferences(const ::engine::ReferenceMap& map) override { Fields().RemapReferences(*this, map); }

// As SALVO_FIELDS, with the table written out in the class's .cpp by SALVO_FIELDS_DEFINE: for a
// header that only forward-declares the types its references and assets name (a table needs them
// complete), so that what includes it does not include theirs.
#define SALVO_FIELDS_OUT_OF_LINE(Type)           \
public:                                          \
    using FieldSelf = Type;                      \
    static const ::engine::FieldTable& Fields(); \
    void RemapReferences(const ::engine::ReferenceMap& map) override;

#define SALVO_FIELDS_DEFINE(Type, ...)                        \
    const ::engine::FieldTable& Type::Fields() {              \
        static const ::engine::FieldTable table{__VA_ARGS__}; \
        return table;                                         \
    }                                                         \
    void Type::RemapReferences(const ::engine::ReferenceMap& map) { Fields().RemapReferences(*this, map); }

#define SALVO_FIELD(member) ::engine::MakeField<FieldSelf>(#member, &FieldSelf::member)
// A glm::vec4 member that is a colour: accepts "#RRGGBB" and [r, g, b] as well as [r, g, b, a].
#define SALVO_FIELD_COLOR(member) \
    ::engine::MakeFieldWith<FieldSelf, ::engine::FieldColorCodec>(#member, &FieldSelf::member)

// Records (SALVO_RECORD) are field types too: every header that declares fields can name one.
#include "engine/data/FieldRecord.h"
