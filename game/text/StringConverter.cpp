/*
 * Builds full-width numbers by taking each decimal digit as a three-byte slice of one digit
 * string; digit 4, for instance, starts at byte 12.
 */
#include "text/StringConverter.h"

#include <cmath>

const std::string StringConverter::FULLWIDTH_NUM_STR_LIST = "０１２３４５６７８９";

namespace {
// Every full-width digit is three bytes of UTF-8.
constexpr size_t kDigitBytes = 3;
const char* const kIdeographicSpace = "　";
} // namespace

std::string StringConverter::Digit1Num2FullwidthStr(int num) {
    if (num < 0 || num > 9) return kIdeographicSpace;
    return FULLWIDTH_NUM_STR_LIST.substr(static_cast<size_t>(num) * kDigitBytes, kDigitBytes);
}

// For 42 with digit 4, two spaces are added, before "４２" or after it when left is set.
std::string StringConverter::Num2FullwidthStr(int num, bool left, int digit, const std::string& space) {
    const std::string plain = std::to_string(num < 0 ? 0 : num);
    std::string digits;
    for (char c : plain) digits += Digit1Num2FullwidthStr(c - '0');
    std::string pad;
    for (int i = CountDigit(num); i < digit; ++i) pad += space;
    return left ? digits + pad : pad + digits;
}

int StringConverter::CountDigit(int num) {
    // The logarithm of 0 is minus infinity, so 0 needs its own answer; 250 gives floor(2.39) + 1 =
    // 3.
    if (num == 0) return 1;
    return static_cast<int>(std::floor(std::log10(static_cast<float>(num)))) + 1;
}
