/*
 * Converts component members between template JSON and live C++ values, with one codec
 * specialisation per kind of member. A template value is read and checked into a Stored form,
 * which Apply takes as const so that one loaded template can fill many instances. Simple kinds
 * inherit Apply and Remap from a shared base and add the parts that touch JSON, while references,
 * asset paths and lists bring their own. A list wraps the codec of its element, so nested types
 * combine by recursion. The JSON checks sit behind FieldCodecSupport, which leaves thin typed
 * wrappers here.
 */
#pragma once
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/data/AssetRef.h"
#include "engine/data/FieldApplyContext.h"
#include "engine/data/FieldEnum.h"
#include "engine/data/FieldJson.h"
#include "engine/data/FieldLink.h"
#include "engine/data/FieldReadContext.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ReferenceMap.h"

namespace engine {

// How one member type travels from template JSON to a component:
//   Stored                    what a loaded template keeps (checked, converted, links unresolved)
//   Read(json, stored, ctx)   checks and converts; on a bad value calls ctx.Fail and returns false
//   Apply(member, stored, c)  sets the member on a new instance, references pointed at its objects
//   Remap(member, map)        points references at the copies when a hierarchy is cloned
//   Dump(member, json)        the member as JSON, for debugging
// A member type without a codec cannot be named in a field table (FieldType below).
template <class T>
struct FieldCodec;

// Enum names come from SALVO_ENUM_NAMES, found next to the enum by argument-dependent lookup.
void SalvoEnumNames(...) = delete;

// The primary FieldCodec is declared but not defined, so asking for Stored on an unsupported type
// makes the concept false rather than raising a hard error. The list codec relies on this to
// accept only elements that have a codec themselves.
template <class T>
concept FieldType = requires {
    typename FieldCodec<T>::Stored;
};

// The typed null pointer exists only to pick an overload. An enum with declared names offers an
// exact match for const E*, which beats the catch-all (...); without one the deleted catch-all is
// chosen, the expression is ill-formed and the concept is false.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    SalvoEnumNames(static_cast<const E*>(nullptr));
};

// The parts of reading that need the JSON library, out of line.
class FieldCodecSupport {
public:
    using Value = FieldJson::Value;
    static bool ReadBool(const Value& in, bool& out, FieldReadContext& c);
    // The caller passes the limits of the member's own type as min and max, so that it can narrow
    // the 64-bit result with a plain cast after a true return.
    static bool ReadInteger(const Value& in, std::int64_t min, std::int64_t max, std::int64_t& out,
                            FieldReadContext& c);
    static bool ReadNumber(const Value& in, double limit, double& out, FieldReadContext& c);
    static bool ReadString(const Value& in, std::string& out, FieldReadContext& c);
    // The caller owns the storage: out must point at count consecutive floats.
    static bool ReadFloats(const Value& in, float* out, int count, FieldReadContext& c);
    static bool ReadColor(const Value& in, Color& out, FieldReadContext& c);
    static bool ReadEuler(const Value& in, glm::quat& out, FieldReadContext& c);
    // The result is a long long because FieldEnum keeps the values of every enumeration in that
    // type; the typed codec casts it back to its enum.
    static bool ReadEnum(const Value& in, const FieldEnum& names, long long& out, FieldReadContext& c);
    // The filter tells the two reference kinds apart: Ref<Object> passes null, Ref<T> passes the
    // filter of its component class. The filter has to outlive the read, because links are
    // resolved only after the whole template is in.
    static bool ReadLink(const Value& in, FieldLink& out, const FieldComponentFilter* filter, FieldReadContext& c);
    static bool ReadAssetPath(const Value& in, std::string& out, FieldReadContext& c);
    static bool ReadArraySize(const Value& in, std::size_t& size, FieldReadContext& c);
    static void DumpFloats(const float* values, int count, Value& out);
    static void DumpEuler(const glm::quat& rotation, Value& out);
    static glm::vec3 QuatToEuler(const glm::quat& rotation);
};

// Values copied as they are: no references inside.
template <class T>
struct PlainFieldCodec {
    using Stored = T;
    // Tells whether a member of this type can hold references that a clone must re-point. The list
    // codec copies the flag from its element type and drops its remap loop when it is false.
    static constexpr bool REFERENCES = false;
    static void Apply(T& member, const Stored& stored, const FieldApplyContext&) { member = stored; }
    static void Remap(T&, const ReferenceMap&) {}
};

template <>
struct FieldCodec<bool> : PlainFieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static bool Read(const FieldJson::Value& in, bool& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadBool(in, out, c);
    }
    static void Dump(const bool& member, FieldJson::Value& out) { FieldJson::SetBool(out, member); }
};

// bool also satisfies std::integral, so it is excluded here and keeps its own codec, which reads
// true and false instead of numbers.
template <class I>
requires(std::integral<I> && !std::same_as<I, bool>) struct FieldCodec<I> : PlainFieldCodec<I> {
    static std::string TypeName() { return std::is_same_v<I, int> ? "int" : "integer"; }
    static bool Read(const FieldJson::Value& in, I& out, FieldReadContext& c) {
        // The accepted range is that of the member type: a std::uint8_t gets 0 to 255, so 300 lies
        // outside it. For a std::uint64_t the upper limit does not fit the signed 64-bit value
        // used for reading, so it is capped at the largest std::int64_t.
        constexpr std::int64_t lo = std::numeric_limits<I>::min();
        constexpr std::int64_t hi = std::numeric_limits<I>::max() > std::numeric_limits<std::int64_t>::max()
                                        ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(std::numeric_limits<I>::max());
        // Read into a local first, so out keeps its old value when the read fails.
        std::int64_t value = 0;
        if (!FieldCodecSupport::ReadInteger(in, lo, hi, value, c)) return false;
        out = static_cast<I>(value);
        return true;
    }
    static void Dump(const I& member, FieldJson::Value& out) {
        FieldJson::SetInteger(out, static_cast<std::int64_t>(member));
    }
};

template <std::floating_point F>
struct FieldCodec<F> : PlainFieldCodec<F> {
    static std::string TypeName() { return std::is_same_v<F, float> ? "float" : "double"; }
    static bool Read(const FieldJson::Value& in, F& out, FieldReadContext& c) {
        double value = 0.0;
        // The largest finite value of F goes in as the limit, because a double such as 1e300 has
        // no float counterpart and must be refused before the narrowing cast below.
        if (!FieldCodecSupport::ReadNumber(in, static_cast<double>(std::numeric_limits<F>::max()), value, c))
            return false;
        out = static_cast<F>(value);
        return true;
    }
    static void Dump(const F& member, FieldJson::Value& out) { FieldJson::SetNumber(out, static_cast<double>(member)); }
};

template <>
struct FieldCodec<std::string> : PlainFieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static bool Read(const FieldJson::Value& in, std::string& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadString(in, out, c);
    }
    static void Dump(const std::string& member, FieldJson::Value& out) { FieldJson::SetString(out, member); }
};

template <glm::length_t N, glm::qualifier Q>
struct FieldCodec<glm::vec<N, float, Q>> : PlainFieldCodec<glm::vec<N, float, Q>> {
    using Vec = glm::vec<N, float, Q>;
    static std::string TypeName() { return "vec" + std::to_string(N); }
    static bool Read(const FieldJson::Value& in, Vec& out, FieldReadContext& c) {
        // Passing &out[0] treats the vector as N consecutive floats, which is how glm lays out its
        // components. A vec3 therefore asks for three numbers.
        return FieldCodecSupport::ReadFloats(in, &out[0], N, c);
    }
    static void Dump(const Vec& member, FieldJson::Value& out) { FieldCodecSupport::DumpFloats(&member[0], N, out); }
};

// Rotations are written as Euler degrees [x, y, z], like an object's placement.
template <>
struct FieldCodec<glm::quat> : PlainFieldCodec<glm::quat> {
    static std::string TypeName() { return "rotation"; }
    // The conversion to a quaternion happens here, while reading, so Apply only copies the result
    // and does no trigonometry per instance.
    static bool Read(const FieldJson::Value& in, glm::quat& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadEuler(in, out, c);
    }
    static void Dump(const glm::quat& member, FieldJson::Value& out) { FieldCodecSupport::DumpEuler(member, out); }
};

template <>
struct FieldCodec<Color> : PlainFieldCodec<Color> {
    static std::string TypeName() { return "colour"; }
    static bool Read(const FieldJson::Value& in, Color& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadColor(in, out, c);
    }
    static void Dump(const Color& member, FieldJson::Value& out) {
        // The channels are copied into an array because DumpFloats needs consecutive floats; this
        // way the codec does not depend on how Color arranges its members.
        const float channels[4] = {member.r, member.g, member.b, member.a};
        FieldCodecSupport::DumpFloats(channels, 4, out);
    }
};

// A glm::vec4 member that holds a colour (SALVO_FIELD_COLOR): written like a Color.
struct FieldColorCodec {
    using Stored = Color;
    static constexpr bool REFERENCES = false;
    static std::string TypeName() { return "colour"; }
    static bool Read(const FieldJson::Value& in, Color& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadColor(in, out, c);
    }
    // Stored and member types differ here, so the plain base cannot be used: the template keeps a
    // Color and each Apply converts it to the vec4.
    static void Apply(glm::vec4& member, const Color& stored, const FieldApplyContext&) { member = stored.ToVec4(); }
    static void Remap(glm::vec4&, const ReferenceMap&) {}
    static void Dump(const glm::vec4& member, FieldJson::Value& out) {
        FieldCodecSupport::DumpFloats(&member[0], 4, out);
    }
};

template <NamedEnum E>
struct FieldCodec<E> : PlainFieldCodec<E> {
    // The null pointer is never dereferenced; its type alone selects the enum's function. The
    // table behind it is a function-local static, built on first use and shared by reading,
    // dumping and messages.
    static const FieldEnum& Names() { return SalvoEnumNames(static_cast<const E*>(nullptr)); }
    static std::string TypeName() { return Names().Name(); }
    static bool Read(const FieldJson::Value& in, E& out, FieldReadContext& c) {
        long long value = 0;
        if (!FieldCodecSupport::ReadEnum(in, Names(), value, c)) return false;
        out = static_cast<E>(value);
        return true;
    }
    static void Dump(const E& member, FieldJson::Value& out) {
        // A value with no declared name, such as a combination of flags, is dumped as its number
        // so that the dump still shows it. When two names share a value, the one listed first is
        // shown.
        const std::string* name = Names().NameOf(static_cast<long long>(member));
        if (name)
            FieldJson::SetString(out, *name);
        else
            FieldJson::SetInteger(out, static_cast<std::int64_t>(member));
    }
};

template <>
struct FieldCodec<Ref<Object>> {
    using Stored = FieldLink;
    static constexpr bool REFERENCES = true;
    static std::string TypeName() { return "object reference"; }
    static bool Read(const FieldJson::Value& in, FieldLink& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadLink(in, out, nullptr, c);
    }
    static void Apply(Ref<Object>& member, const FieldLink& stored, const FieldApplyContext& c) {
        // A negative index means the template names no object, and the member is then cleared,
        // even if the component's constructor had pointed it somewhere. Otherwise the index is
        // looked up among the objects of the instance being built.
        member.Reset(stored.object < 0 ? nullptr : c.ObjectAt(stored.object));
    }
    static void Remap(Ref<Object>& member, const ReferenceMap& map) { map.Remap(member); }
    static void Dump(const Ref<Object>& member, FieldJson::Value& out) {
        if (member)
            FieldJson::SetString(out, FieldJson::ObjectPath(*member));
        else
            FieldJson::SetNull(out);
    }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    using Stored = FieldLink;
    static constexpr bool REFERENCES = true;
    // The name used in messages. A class without TYPE_NAME still compiles and falls back to a
    // general word.
    static const char* Label() {
        if constexpr (requires { T::TYPE_NAME; })
            return T::TYPE_NAME;
        else
            return "component";
    }
    // One filter per T, kept in a static because ReadLink receives its address and links are
    // checked after Read has returned. The lambda captures nothing, so it converts to the plain
    // function pointer the filter holds; its dynamic_cast lets derived classes through.
    static const FieldComponentFilter& Filter() {
        static const FieldComponentFilter filter{
            Label(), [](const Component& sample) { return dynamic_cast<const T*>(&sample) != nullptr; }};
        return filter;
    }
    static std::string TypeName() { return std::string(Label()) + " reference"; }
    static bool Read(const FieldJson::Value& in, FieldLink& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadLink(in, out, &Filter(), c);
    }
    static void Apply(Ref<T>& member, const FieldLink& stored, const FieldApplyContext& c) {
        // Both indices are needed: the first picks the object, the second the component on it.
        // With no object set the lookup is skipped and the member is cleared.
        Component* target = stored.object < 0 ? nullptr : c.ComponentAt(stored.object, stored.component);
        // dynamic_cast passes null through and also gives null for a component that is not a T, so
        // the member never holds a pointer of the wrong type.
        member.Reset(dynamic_cast<T*>(target));
    }
    static void Remap(Ref<T>& member, const ReferenceMap& map) { map.Remap(member); }
    static void Dump(const Ref<T>& member, FieldJson::Value& out) {
        if (member)
            FieldJson::SetString(out, FieldJson::ComponentPath(*member));
        else
            FieldJson::SetNull(out);
    }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    using Stored = std::string;
    static constexpr bool REFERENCES = false;
    static std::string TypeName() { return "asset path"; }
    static bool Read(const FieldJson::Value& in, std::string& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadAssetPath(in, out, c);
    }
    static void Apply(AssetRef<T>& member, const std::string& stored, const FieldApplyContext& c) {
        // The path is set before any resolving, so the member keeps it even when the context has
        // no store. Resolve runs only with both a non-empty path and a store.
        member.Reset(stored);
        if (!stored.empty() && c.Store()) member.Resolve(*c.Store());
    }
    static void Remap(AssetRef<T>&, const ReferenceMap&) {}
    static void Dump(const AssetRef<T>& member, FieldJson::Value& out) {
        if (member.Path().empty())
            FieldJson::SetNull(out);
        else
            FieldJson::SetString(out, member.Path());
    }
};

template <FieldType E>
struct FieldCodec<std::vector<E>> {
    using Element = FieldCodec<E>;
    using Stored = std::vector<typename Element::Stored>;
    // Follows the element, so a list of lists of references still counts as holding references.
    static constexpr bool REFERENCES = Element::REFERENCES;
    static std::string TypeName() { return "list of " + Element::TypeName(); }
    static bool Read(const FieldJson::Value& in, Stored& out, FieldReadContext& c) {
        std::size_t size = 0;
        if (!FieldCodecSupport::ReadArraySize(in, size, c)) return false;
        // Sized first: elements are read in place, so the links they hold keep their addresses.
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            // Keeps the index entered in the context until this pass ends, also on an early
            // return, so that a failure is reported at the element that caused it.
            FieldReadContext::Scope scope(c, i);
            // std::vector<bool> packs its elements into bits, and out[i] is then a proxy that
            // cannot bind to bool&. The value goes through a local instead; no link can be inside
            // a bool, so its address does not matter.
            if constexpr (std::is_same_v<typename Element::Stored, bool>) {
                bool value = false;
                // A failing element stops the read and leaves the list at full size with the rest
                // still default, so the caller must not use out after false.
                if (!Element::Read(FieldJson::Element(in, i), value, c)) return false;
                out[i] = value;
            } else if (!Element::Read(FieldJson::Element(in, i), out[i], c)) {
                return false;
            }
        }
        return true;
    }
    static void Apply(std::vector<E>& member, const Stored& stored, const FieldApplyContext& c) {
        // The template's list replaces what the component's constructor put there; it is not
        // appended to it. An empty JSON array therefore empties the member.
        member.clear();
        member.reserve(stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // Each element starts from its own defaults. This matters for records, whose Apply
            // sets only the fields written in the template and leaves the others as they are here.
            E value{};
            Element::Apply(value, stored[i], c);
            member.push_back(std::move(value));
        }
    }
    static void Remap(std::vector<E>& member, const ReferenceMap& map) {
        // The test is made at compile time, not only to save the loop: for std::vector<bool> the
        // auto& below would not compile, and the discarded branch is never instantiated.
        if constexpr (REFERENCES)
            for (auto& element : member) Element::Remap(element, map);
    }
    static void Dump(const std::vector<E>& member, FieldJson::Value& out) {
        FieldJson::SetEmptyArray(out);
        for (std::size_t i = 0; i < member.size(); ++i) {
            // The copy turns the proxy of a std::vector<bool> into a real bool; for other types it
            // is simply a copy.
            E element = member[i];
            Element::Dump(element, FieldJson::Append(out));
        }
    }
};

}  // namespace engine
