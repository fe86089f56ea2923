#pragma once
#include <string>
#include <vector>

namespace game {

// Short texts for big whole numbers: 1234 → "1.23K", 5000000 → "5M". Two decimals at most, cut off
// rather than rounded, trailing zeros dropped. The suffix list is open-ended and grows on demand:
// K, M, B, T, then the single letters a to z without k, then aa..az, ba..bz and so on.
class SuffixFormat {
public:
    // Suffix per group of three digits; index 0 (below 1000) is empty. Built on first use.
    static inline std::vector<std::string> suffixList;
    // How many blocks of generated suffixes have been appended so far.
    static inline int generationCount = 0;
    // Sign of the number last given to FormatWithSuffix; FormatNumberWithSuffix reads it.
    static inline bool negative = false;

    // The last index with a one- or two-letter block prefix ("zz" + z). Past it the list would only
    // grow towards gigabytes for digit strings nobody writes, so such indices are refused.
    static constexpr int MAX_SUFFIX_INDEX = 30 + 26 * (26 + 26 * 26) - 1;

    static std::string FormatWithSuffix(int num);
    // `num` is a string of decimal digits without sign; a minus is put in front while `negative` is set.
    static std::string FormatNumberWithSuffix(const std::string& num);
    static std::string GetSuffixForNumber(int suffixID);
    static std::vector<std::string> CreateFirstSuffix();
    static void IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex);

private:
    static std::string MagnitudeDigits(int num);
    static std::string BlockPrefix(int block);
};

}  // namespace game
