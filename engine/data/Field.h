#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/data/FieldValue.h"

namespace engine {

// One entry of a component's field table: a JSON key bound to a member, with its type's codec.
// Built by SALVO_FIELD; the operations take the component as a plain Component and reach the
// member through the class the table belongs to.
class Field {
public:
    class Access {
    public:
        virtual ~Access() = default;
        virtual std::unique_ptr<FieldValue> Read(const FieldJson::Value& in, FieldReadContext& c) const = 0;
        virtual void Apply(Component& target, const FieldValue& value, const FieldApplyContext& c) const = 0;
        virtual void Remap(Component& target, const ReferenceMap& map) const = 0;
        virtual void Dump(const Component& source, FieldJson::Value& out) const = 0;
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
        access->Apply(target, value, c);
    }
    void Remap(Component& target, const ReferenceMap& map) const { access->Remap(target, map); }
    void Dump(const Component& source, FieldJson::Value& out) const { access->Dump(source, out); }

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
    void Apply(Component& target, const FieldValue& value, const FieldApplyContext& c) const override {
        Codec::Apply(static_cast<Owner&>(target).*member, static_cast<const FieldValueOf<Stored>&>(value).value, c);
    }
    void Remap(Component& target, const ReferenceMap& map) const override {
        if constexpr (Codec::REFERENCES) Codec::Remap(static_cast<Owner&>(target).*member, map);
    }
    void Dump(const Component& source, FieldJson::Value& out) const override {
        Codec::Dump(static_cast<const Owner&>(source).*member, out);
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
template <class Owner, class Codec, class MemberPointer>
Field MakeFieldWith(std::string name, MemberPointer pointer) {
    using Member = typename FieldMemberOf<MemberPointer>::Type;
    static_assert(std::is_base_of_v<Component, Owner>, "field tables belong to components");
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
                  "AssetRef<T> or a std::vector of these");
    return MakeFieldWith<Owner, FieldCodec<Member>>(std::move(name), pointer);
}

}  // namespace engine
