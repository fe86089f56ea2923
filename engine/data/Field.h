#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/data/FieldValue.h"

namespace engine {

// One entry of a component's field table: a JSON key bound to a member, with its type's codec.
// Built by SALVO_FIELD; the operations take the component as a plain Component and reach the
// member through the class the table belongs to.
class Field {
public:
    // `owner` is what holds the member: a component of the table's class, or a record (a plain
    // struct with SALVO_RECORD) for a record's own table.
    class Access {
    public:
        virtual ~Access() = default;
        virtual std::unique_ptr<FieldValue> Read(const FieldJson::Value& in, FieldReadContext& c) const = 0;
        virtual void Apply(void* owner, const FieldValue& value, const FieldApplyContext& c) const = 0;
        virtual void Remap(void* owner, const ReferenceMap& map) const = 0;
        virtual void Dump(const void* owner, FieldJson::Value& out) const = 0;
        // The owner inside a component of the table's class: a base of it may sit at an offset.
        virtual void* OwnerIn(Component& component) const = 0;
        // The member inside `owner`, and its type.
        virtual void* MemberIn(void* owner) const = 0;
        virtual const std::type_info& MemberType() const = 0;
    };

    Field(std::string name, std::string typeName, bool references, std::shared_ptr<const Access> access)
        : name(std::move(name)), typeName(std::move(typeName)), references(references), access(std::move(access)) {}

    const std::string& Name() const { return name; }
    // "float", "list of Cannon reference", ... for messages and the documented table.
    const std::string& TypeName() const { return typeName; }
    bool HasReferences() const { return references; }

    // Null (after c.Fail) for a bad value.
    std::unique_ptr<FieldValue> Read(const FieldJson::Value& in, FieldReadContext& c) const {
        return access->Read(in, c);
    }
    // `target` must be of the class whose table holds this field, `value` read by this field.
    void Apply(Component& target, const FieldValue& value, const FieldApplyContext& c) const {
        access->Apply(access->OwnerIn(target), value, c);
    }
    void Remap(Component& target, const ReferenceMap& map) const { access->Remap(access->OwnerIn(target), map); }
    void Dump(const Component& source, FieldJson::Value& out) const {
        access->Dump(access->OwnerIn(const_cast<Component&>(source)), out);
    }
    // The same on a record of the type whose table holds this field.
    void ApplyToRecord(void* record, const FieldValue& value, const FieldApplyContext& c) const {
        access->Apply(record, value, c);
    }
    void RemapRecord(void* record, const ReferenceMap& map) const { access->Remap(record, map); }
    void DumpRecord(const void* record, FieldJson::Value& out) const { access->Dump(record, out); }
    // The member itself on `target` (of the table's class) when it is a T, else null: for code that
    // reaches a component's fields by name (a table of data naming them).
    template <class T>
    T* MemberOf(Component& target) const {
        if (access->MemberType() != typeid(T)) return nullptr;
        void* owner = access->OwnerIn(target);
        return owner ? static_cast<T*>(access->MemberIn(owner)) : nullptr;
    }

private:
    std::string name;
    std::string typeName;
    bool references;
    std::shared_ptr<const Access> access;
};

template <class Owner, class Member, class Codec>
class MemberFieldAccess final : public Field::Access {
public:
    using Stored = typename Codec::Stored;
    explicit MemberFieldAccess(Member Owner::*m) : member(m) {}

    std::unique_ptr<FieldValue> Read(const FieldJson::Value& in, FieldReadContext& c) const override {
        // Allocated before reading: links inside the value are recorded by address.
        auto value = std::make_unique<FieldValueOf<Stored>>();
        if (!Codec::Read(in, value->value, c)) return nullptr;
        return value;
    }
    void Apply(void* owner, const FieldValue& value, const FieldApplyContext& c) const override {
        Codec::Apply(static_cast<Owner*>(owner)->*member, static_cast<const FieldValueOf<Stored>&>(value).value, c);
    }
    void Remap(void* owner, const ReferenceMap& map) const override {
        if constexpr (Codec::REFERENCES) Codec::Remap(static_cast<Owner*>(owner)->*member, map);
    }
    void Dump(const void* owner, FieldJson::Value& out) const override {
        Codec::Dump(static_cast<const Owner*>(owner)->*member, out);
    }
    void* MemberIn(void* owner) const override { return &(static_cast<Owner*>(owner)->*member); }
    const std::type_info& MemberType() const override { return typeid(Member); }
    void* OwnerIn(Component& component) const override {
        if constexpr (std::is_base_of_v<Component, Owner>)
            return static_cast<Owner*>(&component);
        else
            return nullptr;  // a record's table is never applied to a component
    }

private:
    Member Owner::*member;
};

template <class MemberPointer>
struct FieldMemberOf;
template <class Member, class Class>
struct FieldMemberOf<Member Class::*> {
    using Type = Member;
};

// A field bound to `member` of Owner (a member of one of Owner's bases is fine), read with Codec.
// Owner is a component, or a record declared with SALVO_RECORD.
template <class Owner, class Codec, class MemberPointer>
Field MakeFieldWith(std::string name, MemberPointer pointer) {
    using Member = typename FieldMemberOf<MemberPointer>::Type;
    static_assert(
        std::is_base_of_v<Component, Owner> || requires { Owner::RECORD_NAME; },
        "field tables belong to components and to records (SALVO_RECORD)");
    Member Owner::*member = pointer;
    return Field(std::move(name), Codec::TypeName(), Codec::REFERENCES,
                 std::make_shared<MemberFieldAccess<Owner, Member, Codec>>(member));
}

template <class Owner, class MemberPointer>
Field MakeField(std::string name, MemberPointer pointer) {
    using Member = typename FieldMemberOf<MemberPointer>::Type;
    static_assert(FieldType<Member>,
                  "this member type cannot be a template field: use bool, a number, std::string, glm::vec2/3/4, "
                  "glm::quat, engine::Color, an enum with SALVO_ENUM_NAMES, Ref<Object>, Ref<SomeComponent>, "
                  "AssetRef<T>, a record (SALVO_RECORD) or a std::vector of these");
    return MakeFieldWith<Owner, FieldCodec<Member>>(std::move(name), pointer);
}

}  // namespace engine
