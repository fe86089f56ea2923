#pragma once
#include <cstring>

namespace game {

// The bits of one type read as another (std::bit_cast, which the browser build's library lacks).
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace game
