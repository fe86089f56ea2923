#pragma once
// How a picture looks without colour and to a red-green colour-blind player: pixel conversions for
// salvo-colour-view and the gauge's grey-scale test. RGBA bytes in, RGBA bytes out, alpha kept.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace colour {

inline float ToLinear(std::uint8_t v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline std::uint8_t ToSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    const float v = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Relative luminance (Rec. 709 weights on linear light), as sRGB grey.
inline std::uint8_t Grey(const std::uint8_t* rgb) {
    return ToSrgb(0.2126f * ToLinear(rgb[0]) + 0.7152f * ToLinear(rgb[1]) + 0.0722f * ToLinear(rgb[2]));
}

// Deuteranopia, full severity (Machado, Oliveira and Fernandes 2009), on linear light.
inline void Deuteranope(const std::uint8_t* rgb, std::uint8_t* out) {
    const float r = ToLinear(rgb[0]), g = ToLinear(rgb[1]), b = ToLinear(rgb[2]);
    out[0] = ToSrgb(0.367322f * r + 0.860646f * g - 0.227968f * b);
    out[1] = ToSrgb(0.280085f * r + 0.672501f * g + 0.047413f * b);
    out[2] = ToSrgb(-0.011820f * r + 0.042940f * g + 0.968881f * b);
}

enum class View { GREY, DEUTERANOPE };

inline std::vector<std::uint8_t> Convert(const std::vector<std::uint8_t>& rgba, View view) {
    std::vector<std::uint8_t> out(rgba);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (view == View::GREY)
            out[i] = out[i + 1] = out[i + 2] = Grey(&rgba[i]);
        else
            Deuteranope(&rgba[i], &out[i]);
    }
    return out;
}

}  // namespace colour
