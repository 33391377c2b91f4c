/*
 * Prints a number zero-padded to eight digits and, for the dashed form, splits that same text
 * after its fourth character.
 */
#include "RaPhoneNumber.h"

#include <cstdio>

namespace
{
const int MAX_PHONE_NUMBER = 99999999;

bool IsEightDigits(int number)
{
    return number >= 0 && number <= MAX_PHONE_NUMBER;
}
} // namespace

std::string FormatPhoneDigits(int number)
{
    // Fits the longest int, eleven characters with its sign, and the null.
    char digits[16];
    std::snprintf(digits, sizeof(digits), IsEightDigits(number) ? "%08d" : "%d", number);
    return digits;
}

std::string FormatPhoneNumber(int number)
{
    const std::string text = FormatPhoneDigits(number);
    if (!IsEightDigits(number))
        return text;
    return text.substr(0, 4) + "-" + text.substr(4);
}
