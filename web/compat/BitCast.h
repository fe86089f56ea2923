#pragma once
// The C++ library of the web toolchain (libc++ of LLVM 14) has no std::bit_cast; its compiler has
// the builtin the standard one is made of. Force-included into every file of the browser build only.
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
