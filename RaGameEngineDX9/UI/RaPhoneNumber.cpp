#include "RaPhoneNumber.h"

#include <cstdio>

std::string FormatPhoneNumber(int number)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%08d", number);
    const std::string text(digits);
    return text.substr(0, 4) + "-" + text.substr(4);
}
