// Fuzzes the font check in front of stb_truetype: any bytes must be refused with a reason, or give a
// font whose glyphs bake without reading outside the data (AddressSanitizer watches stb's reads).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/text/UiFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    auto font = engine::UiFont::FromBytes(std::vector<std::uint8_t>(data, data + size), "Fuzz/Font", error);
    if (!font == error.empty()) __builtin_trap();
    // The smallest bake size: every glyph the UI draws goes through it.
    if (font) (void)font->At(8.0f);
    return 0;
}
