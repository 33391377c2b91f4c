// The phone number as the community windows show it: eight digits ("%08d") in two groups of four
// joined by "-" (12345678 reads "1234-5678", 42 reads "0000-0042"). Numbers hold up to eight digits;
// one outside 0 to 99999999 (none is expected) is printed whole with "%d", since cutting its text
// after four characters would show another number ("-1" would read "-000-0001").
#pragma once

#include <string>

std::string FormatPhoneNumber(int number);
// The eight digits without the dash ("00000042"); outside 0 to 99999999 "%d".
std::string FormatPhoneDigits(int number);
