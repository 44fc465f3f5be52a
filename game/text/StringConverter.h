#pragma once

#include <string>

// Full-width digit strings ("０".."９") with padding, and a digit count.
class StringConverter {
public:
    static const std::string FULLWIDTH_NUM_STR_LIST;

    // The full-width digit for 0..9; an ideographic space for any other value.
    static std::string Digit1Num2FullwidthStr(int num);
    // num (0 or more) in full-width digits, padded to digit positions with space (one position
    // whatever its length): after the number when left, before it otherwise. Never truncates.
    static std::string Num2FullwidthStr(int num, bool left, int digit, const std::string& space);
    // Decimal digits of num: 1 for 0.
    static int CountDigit(int num);
};
