// The floating-point text conversion the browser build adds to its older C++ library, against the
// standard library's own on this machine: the same text out, the same values and errors back.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "web/compat/FloatCharConv.h"

namespace {

template <typename T>
std::string Ours(T value) {
    // Neither std::to_chars nor this helper ends the text with a NUL, so the string is built from
    // the start of the buffer up to the returned end.
    char text[64];
    // 9 and 17 are the max_digits10 of float and double: with that many significant digits a value
    // reads back as the same one.
    auto [end, error] = salvo_web_charconv::Write(text, text + sizeof text, value, sizeof(T) == 4 ? 9 : 17);
    EXPECT_EQ(error, std::errc());
    return std::string(text, end);
}

template <typename T>
std::string Standard(T value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(error, std::errc());
    return std::string(text, end);
}

TEST(FloatCharConv, WritesTheShortestTextThatReadsBackTheSame) {
    const double doubles[] = {0.0,
                              1.0,
                              -2.5,
                              0.1,
                              1.0 / 3.0,
                              123456789.125,
                              1e-7,
                              6.02214076e23,
                              1e300,
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max()};
    for (double d : doubles) {
        // Two properties are checked apart: the text must read back to exactly the same value, and
        // it must be as long as the standard's. Lengths are compared, not texts, since two equally
        // short texts may differ in the last digit and both read back correctly.
        const std::string text = Ours(d);
        EXPECT_EQ(std::stod(text), d) << text;
        EXPECT_EQ(text.size(), Standard(d).size()) << "not the shortest: " << text << " vs " << Standard(d);
    }
    const float floats[] = {0.0f, 59.94f, 14.2f, 1.0f / 3.0f, 3.4e38f, 1e-30f};
    for (float f : floats) {
        const std::string text = Ours(f);
        EXPECT_EQ(std::stof(text), f) << text;
        EXPECT_EQ(text.size(), Standard(f).size()) << "not the shortest: " << text << " vs " << Standard(f);
    }
    EXPECT_EQ(Ours(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(Ours(-std::numeric_limits<float>::infinity()), "-inf");
    // "123.5" needs five characters, so a buffer of two must give an error.
    char small[2];
    EXPECT_EQ(salvo_web_charconv::Write(small, small + 2, 123.5, 17).ec, std::errc::value_too_large);
}

TEST(FloatCharConv, ReadsAsTheStandardSays) {
    struct Case {
        const char* text;
    };
    // The inputs cover partial reads and refusals: from_chars skips no blanks and takes no plus
    // sign, stops before the x in "2.5E-3x", and reads just the 0 of "0x1p3".
    const Case cases[] = {{"17.0"}, {"-0.25"}, {"1e5"},   {"2.5E-3x"}, {"  1"}, {"+1"},  {""},
                          {"abc"},  {"0x1p3"}, {"1e999"}, {".5"},      {"inf"}, {"-nan"}};
    for (const Case& c : cases) {
        const std::string text = c.text;
        double ours = -7.0, theirs = -7.0;
        auto a = salvo_web_charconv::Read(text.data(), text.data() + text.size(), ours);
        auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << text;
        EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
        // NaN is left out because it does not compare equal even to itself.
        if (b.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(ours, theirs) << text;
        }
    }
    // 1e40 fits a double but not a float, whose largest value is about 3.4e38, so the range must
    // be judged for the target type.
    float f = 0.0f;
    const std::string tooBig = "1e40";
    EXPECT_EQ(salvo_web_charconv::Read(tooBig.data(), tooBig.data() + tooBig.size(), f).ec,
              std::errc::result_out_of_range);
}

}  // namespace
