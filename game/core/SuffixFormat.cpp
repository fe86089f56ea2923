#include "game/core/SuffixFormat.h"

#include <cstdint>

#include "game/core/DevLog.h"

namespace game {

namespace {

constexpr int DECIMALS = 2;
constexpr int GROUP = 3;

}  // namespace

std::string SuffixFormat::FormatWithSuffix(int num) {
    negative = num < 0;
    return FormatNumberWithSuffix(MagnitudeDigits(num));
}

// Widened first, so the most negative int has a magnitude too.
std::string SuffixFormat::MagnitudeDigits(int num) {
    std::int64_t magnitude = num;
    if (magnitude < 0) magnitude = -magnitude;
    return std::to_string(magnitude);
}

std::string SuffixFormat::FormatNumberWithSuffix(const std::string& num) {
    const std::string sign = negative ? "-" : "";
    const int n = static_cast<int>(num.size());
    if (n <= GROUP) return sign + num;
    const int a = n - 1;
    const std::size_t headLength = static_cast<std::size_t>(a % GROUP + 1);
    std::string text = num.substr(0, headLength) + "." + num.substr(headLength, DECIMALS);
    // For digits the point stands before the zeros, so stripping stops at it; the emptiness checks
    // only keep odd input (a string of points) from running off the front.
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
    return sign + text + GetSuffixForNumber(a / GROUP);
}

std::string SuffixFormat::GetSuffixForNumber(int suffixID) {
    if (suffixID < 0 || suffixID > MAX_SUFFIX_INDEX) {
        DevLog::LogWarning("SuffixFormat: no suffix for index " + std::to_string(suffixID) + "; none used");
        return "";
    }
    if (suffixList.empty()) suffixList = CreateFirstSuffix();
    if (static_cast<int>(suffixList.size()) <= suffixID) IncreaseSuffixList(suffixList, suffixID);
    return suffixList[static_cast<std::size_t>(suffixID)];
}

std::vector<std::string> SuffixFormat::CreateFirstSuffix() { return {"", "K", "M", "B", "T"}; }

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex) {
    if (suffixIndex > MAX_SUFFIX_INDEX) {
        DevLog::LogWarning("SuffixFormat: suffix list not grown past index " + std::to_string(MAX_SUFFIX_INDEX));
        suffixIndex = MAX_SUFFIX_INDEX;
    }
    while (static_cast<int>(suffixesList.size()) - 1 < suffixIndex) {
        if (generationCount == 0) {
            // k is left out: it would read as the thousands suffix.
            for (char letter = 'a'; letter <= 'z'; ++letter)
                if (letter != 'k') suffixesList.emplace_back(1, letter);
        } else {
            const std::string prefix = BlockPrefix(generationCount);
            for (char letter = 'a'; letter <= 'z'; ++letter) suffixesList.push_back(prefix + letter);
        }
        ++generationCount;
    }
}

// Blocks 1 to 26 are led by a to z; later ones count on in letters as columns do (27 → "aa").
std::string SuffixFormat::BlockPrefix(int block) {
    std::string prefix;
    while (block > 0) {
        --block;
        prefix.insert(prefix.begin(), static_cast<char>('a' + block % 26));
        block /= 26;
    }
    return prefix;
}

}  // namespace game
