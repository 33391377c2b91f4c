// The phone number as the community windows show it: eight digits ("%08d") in two groups of four
// joined by "-" (12345678 reads "1234-5678", 42 reads "0000-0042").
#pragma once

#include <string>

std::string FormatPhoneNumber(int number);
