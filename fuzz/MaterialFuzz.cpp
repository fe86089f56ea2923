// Fuzzes `.mat.json` reading: any text gives a material or an error, never both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/assets/MaterialFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    auto material = engine::MaterialFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                "Fuzz/Material", nullptr, error);
    if (!material == error.empty()) __builtin_trap();
    return 0;
}
