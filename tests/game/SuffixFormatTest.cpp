/*
 * Checks how numbers are shortened to at most two decimals and a suffix, from K up to three-letter
 * suffixes. Whole numbers go through FormatWithSuffix, which also records the sign; digit strings
 * go through FormatNumberWithSuffix, which uses the sign already recorded; both end in a suffix
 * picked by index. The suffix list is built on demand and shared by all callers, so the fixture
 * empties it around each test. Three parameterized tables cover the values, and the plain tests
 * cover list growth, the kept sign and out-of-range input.
 */
#include <climits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/SuffixFormat.h"

using namespace game;

namespace {

// The formatter keeps its list and sign in statics; every test starts from the first-use state.
class SuffixFormatTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }
    // Clearing the list without the count would leave the generator thinking that letter blocks
    // already exist, so the three statics are reset together.
    static void ResetStatics() {
        SuffixFormat::suffixList.clear();
        SuffixFormat::generationCount = 0;
        SuffixFormat::negative = false;
    }
};

struct NumberCase {
    int number;
    const char* text;
};

// Lets a failing case print its number; without it the test library would print the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.number; }

class SuffixFormatNumbers : public SuffixFormatTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(SuffixFormatNumbers, FormatsWithTwoDecimalsCutOff) {
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(GetParam().number), GetParam().text);
}

// The last row matters because the magnitude of INT_MIN, 2147483648, does not fit an int, yet it
// must still read -2.14B.
INSTANTIATE_TEST_SUITE_P(
    Table, SuffixFormatNumbers,
    ::testing::Values(NumberCase{0, "0"}, NumberCase{999, "999"}, NumberCase{1000, "1K"}, NumberCase{1234, "1.23K"},
                      NumberCase{1999, "1.99K"}, NumberCase{1995, "1.99K"},  // cut off, not rounded to 2K
                      NumberCase{1009, "1K"}, NumberCase{1050, "1.05K"}, NumberCase{10500, "10.5K"},
                      NumberCase{100000, "100K"}, NumberCase{123456, "123.45K"}, NumberCase{999999, "999.99K"},
                      NumberCase{1000000, "1M"}, NumberCase{1234567, "1.23M"}, NumberCase{5000000, "5M"},
                      NumberCase{1000000000, "1B"}, NumberCase{2147483647, "2.14B"}, NumberCase{-5, "-5"},
                      NumberCase{-999, "-999"}, NumberCase{-1234, "-1.23K"}, NumberCase{INT_MIN, "-2.14B"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the minus sign is spelt
        // out. The value is widened before it is negated because -INT_MIN overflows an int.
        const int n = info.param.number;
        return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    });

struct DigitsCase {
    std::string digits;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const DigitsCase& c) { return out << c.digits.size() << " digits"; }

class SuffixFormatDigits : public SuffixFormatTest, public ::testing::WithParamInterface<DigitsCase> {};

// Digit strings reach the generated suffixes no int can: a group of three digits per suffix index.
TEST_P(SuffixFormatDigits, LongDigitStringsUseGeneratedSuffixes) {
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix(GetParam().digits), GetParam().text);
}

// The suffix index is (digits - 1) / 3, and the digits left over stand before the point. "45" with
// 44 zeros has 46 digits: index 15, which is "l", with one leading digit, so 4.5l. The digit count
// is also the test's name, so no two rows may have the same length.
INSTANTIATE_TEST_SUITE_P(
    Table, SuffixFormatDigits,
    ::testing::Values(DigitsCase{"", ""}, DigitsCase{"1234567890123", "1.23T"},
                      DigitsCase{"1" + std::string(15, '0'), "1a"}, DigitsCase{"123456789012345678", "123.45a"},
                      DigitsCase{"4" + std::string(42, '0'), "4j"}, DigitsCase{"45" + std::string(44, '0'), "4.5l"},
                      DigitsCase{"9" + std::string(90, '0'), "9aa"}, DigitsCase{"1" + std::string(168, '0'), "1ba"}),
    [](const auto& info) { return std::to_string(info.param.digits.size()) + "_digits"; });

struct SuffixCase {
    int index;
    const char* suffix;
};

std::ostream& operator<<(std::ostream& out, const SuffixCase& c) { return out << "index " << c.index; }

class SuffixFormatIndices : public SuffixFormatTest, public ::testing::WithParamInterface<SuffixCase> {};

TEST_P(SuffixFormatIndices, SuffixAtIndex) {
    EXPECT_EQ(SuffixFormat::GetSuffixForNumber(GetParam().index), GetParam().suffix);
}

// Single letters skip k, so 25 of them fill indices 5 to 29. Pairs use all 26 letters and fill 30
// to 705 (676 of them), and triples start at 706. Hence "az" is 30 + 25 = 55 and "ba" is 56.
INSTANTIATE_TEST_SUITE_P(Table, SuffixFormatIndices,
                         ::testing::Values(SuffixCase{0, ""}, SuffixCase{1, "K"}, SuffixCase{2, "M"},
                                           SuffixCase{3, "B"}, SuffixCase{4, "T"}, SuffixCase{5, "a"},
                                           SuffixCase{14, "j"}, SuffixCase{15, "l"}, SuffixCase{29, "z"},
                                           SuffixCase{30, "aa"}, SuffixCase{55, "az"}, SuffixCase{56, "ba"},
                                           SuffixCase{705, "zz"}, SuffixCase{706, "aaa"},
                                           SuffixCase{SuffixFormat::MAX_SUFFIX_INDEX, "zzz"}),
                         [](const auto& info) { return "index" + std::to_string(info.param.index); });

TEST_F(SuffixFormatTest, IndexFiveBuildsBaseEntriesThenSingleLettersWithoutK) {
    EXPECT_EQ(SuffixFormat::GetSuffixForNumber(5), "a");
    // Five base entries plus 25 single letters, added as one block.
    ASSERT_EQ(SuffixFormat::suffixList.size(), 30u);
    EXPECT_EQ(SuffixFormat::generationCount, 1);
    EXPECT_EQ(SuffixFormat::suffixList[4], "T");
    EXPECT_EQ(SuffixFormat::suffixList[10], "f");
    EXPECT_EQ(SuffixFormat::suffixList[15], "l");
    for (std::size_t i = 5; i < SuffixFormat::suffixList.size(); ++i) EXPECT_NE(SuffixFormat::suffixList[i], "k");
}

TEST_F(SuffixFormatTest, ListGrowsOneBlockAtATimeOnlyWhenTooShort) {
    SuffixFormat::GetSuffixForNumber(4);
    EXPECT_EQ(SuffixFormat::suffixList.size(), 5u);
    EXPECT_EQ(SuffixFormat::generationCount, 0);
    // Two blocks reach 30 + 26 = 56 entries, whose last index is 55. Index 56 therefore needs a
    // third block, which makes 82.
    SuffixFormat::GetSuffixForNumber(56);
    EXPECT_EQ(SuffixFormat::suffixList.size(), 82u);
    EXPECT_EQ(SuffixFormat::generationCount, 3);
    // Index 30 is already covered, so the lookup must leave the list alone.
    SuffixFormat::GetSuffixForNumber(30);
    EXPECT_EQ(SuffixFormat::suffixList.size(), 82u);
    EXPECT_EQ(SuffixFormat::generationCount, 3);
}

TEST_F(SuffixFormatTest, CreateFirstSuffixIsTheFiveBaseEntries) {
    EXPECT_EQ(SuffixFormat::CreateFirstSuffix(), (std::vector<std::string>{"", "K", "M", "B", "T"}));
}

// The sign is state: it stays from the last whole number until the next one replaces it.
TEST_F(SuffixFormatTest, DigitFormattingUsesTheSignOfTheLastNumber) {
    SuffixFormat::FormatWithSuffix(-1);
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1234"), "-1.23K");
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("12"), "-12");
    SuffixFormat::FormatWithSuffix(1);
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1234"), "1.23K");
}

TEST_F(SuffixFormatTest, OutOfRangeIndicesGiveNoSuffixAndWarn) {
    engine::LogCapture log;
    EXPECT_EQ(SuffixFormat::GetSuffixForNumber(-1), "");
    EXPECT_EQ(SuffixFormat::GetSuffixForNumber(SuffixFormat::MAX_SUFFIX_INDEX + 1), "");
    EXPECT_EQ(SuffixFormat::GetSuffixForNumber(INT_MAX), "");
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 3);
    // The refused indices must not have grown the list; trying to reach INT_MAX would exhaust
    // memory.
    EXPECT_LE(SuffixFormat::suffixList.size(), static_cast<std::size_t>(SuffixFormat::MAX_SUFFIX_INDEX) + 1);
}

TEST_F(SuffixFormatTest, OddInputIsFormattedWithoutFault) {
    // Characters are not checked to be digits: four of them give index 1 and so K, whatever they
    // are.
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("...."), "K");
    EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("0000"), "0K");
}

}  // namespace
