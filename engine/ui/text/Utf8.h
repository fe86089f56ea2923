#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    // Decodes the code point at `pos` and moves `pos` past it. A malformed, overlong or truncated
    // sequence, or a surrogate, reads as REPLACEMENT and skips one byte, so bad text still shows
    // where it went wrong instead of swallowing the rest of the string.
    static char32_t Next(std::string_view text, std::size_t& pos);
};

}  // namespace engine
