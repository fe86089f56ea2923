#pragma once
#include <memory>
#include <string>

#include "engine/data/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine {

// Template fields of the renderer's own types, so components keep plain members:
//   std::shared_ptr<const Mesh>   "mesh": "Meshes/Gunboat" (an .obj asset) or "Primitive/Box"
//   std::shared_ptr<Material>     "material": "Materials/Hull"; each component gets its own copy of
//                                 the store's shared material, so code may change it freely
//   FogMode                       "LINEAR", "EXPONENTIAL", "EXPONENTIAL_SQUARED"
// An unknown primitive name fails the template; a missing asset file is the store's warning and
// leaves the member empty (drawn as nothing).
class RenderFieldCodec {
public:
    using Value = FieldJson::Value;
    static bool ReadMeshPath(const Value& in, std::string& out, FieldReadContext& c);
    static std::shared_ptr<const Mesh> ResolveMesh(const std::string& path, const FieldApplyContext& c);
    static std::shared_ptr<Material> ResolveMaterial(const std::string& path, const FieldApplyContext& c);
};

SALVO_ENUM_NAMES(FogMode, LINEAR, EXPONENTIAL, EXPONENTIAL_SQUARED)

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    using Stored = std::string;
    static constexpr bool REFERENCES = false;
    static std::string TypeName() { return "mesh asset path"; }
    static bool Read(const FieldJson::Value& in, std::string& out, FieldReadContext& c) {
        return RenderFieldCodec::ReadMeshPath(in, out, c);
    }
    static void Apply(std::shared_ptr<const Mesh>& member, const std::string& stored, const FieldApplyContext& c) {
        member = RenderFieldCodec::ResolveMesh(stored, c);
    }
    static void Remap(std::shared_ptr<const Mesh>&, const ReferenceMap&) {}
    static void Dump(const std::shared_ptr<const Mesh>& member, FieldJson::Value& out) {
        if (member)
            FieldJson::SetString(out, member->Name());
        else
            FieldJson::SetNull(out);
    }
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    using Stored = std::string;
    static constexpr bool REFERENCES = false;
    static std::string TypeName() { return "material asset path"; }
    static bool Read(const FieldJson::Value& in, std::string& out, FieldReadContext& c) {
        return FieldCodecSupport::ReadAssetPath(in, out, c);
    }
    static void Apply(std::shared_ptr<Material>& member, const std::string& stored, const FieldApplyContext& c) {
        member = RenderFieldCodec::ResolveMaterial(stored, c);
    }
    static void Remap(std::shared_ptr<Material>&, const ReferenceMap&) {}
    static void Dump(const std::shared_ptr<Material>& member, FieldJson::Value& out) {
        if (member)
            FieldJson::SetString(out, member->name);
        else
            FieldJson::SetNull(out);
    }
};

}  // namespace engine
