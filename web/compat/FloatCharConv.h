#pragma once
// The C++ library of the web toolchain (libc++ of LLVM 14) has std::to_chars and std::from_chars
// for integers only. The engine and the game write and read floating-point text through them (the
// saved record's reals, OBJ coordinates, the frame-rate readout), so the browser build gets the
// floating-point overloads here, force-included into every file of that build only: to_chars gives
// the shortest text that reads back as the same value, from_chars reads the plain decimal and
// exponent forms (and inf/nan) with no leading space, plus sign or hex prefix, as the standard says.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace salvo_web_charconv {

template <typename T>
std::to_chars_result Write(char* first, char* last, T value, int maxDigits) {
    char text[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back as the same value.
        for (int digits = 1; digits <= maxDigits; ++digits) {
            length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
            if (static_cast<T>(std::strtod(text, nullptr)) == value) break;
        }
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

template <typename T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, std::errc::invalid_argument};
    const char* digits = *first == '-' ? first + 1 : first;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = static_cast<T>(0);  // "0x1" is read as 0 followed by "x1", as the standard's general form
        return {digits + 1, std::errc()};
    }
    std::string copy(first, last);
    char* end = nullptr;
    errno = 0;
    double read = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE || (std::is_same_v<T, float> && std::isfinite(read) && std::isinf(static_cast<float>(read))))
        return {stop, std::errc::result_out_of_range};
    value = static_cast<T>(read);
    return {stop, std::errc()};
}

}  // namespace salvo_web_charconv

// libc++ 14 and older lack them (the web toolchain's); elsewhere the standard library's stand, and
// the functions above are only compared with them by the tests.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return salvo_web_charconv::Write(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return salvo_web_charconv::Write(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return salvo_web_charconv::Read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return salvo_web_charconv::Read(first, last, value);
}
}  // namespace std
#endif
