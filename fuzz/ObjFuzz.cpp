// Fuzzes the OBJ parser: any text gives a mesh whose every index names one of its vertices, or none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/ObjParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    engine::MeshData mesh =
        engine::ObjParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz/Mesh");
    if (mesh.indices.size() % 3 != 0) __builtin_trap();
    for (auto index : mesh.indices)
        if (index >= mesh.vertices.size()) __builtin_trap();
    (void)mesh.ComputeBounds();
    return 0;
}
