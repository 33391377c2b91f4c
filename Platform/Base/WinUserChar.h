// Character helpers of the Windows user interface library for narrow text in the system code
// page: they keep double-byte characters whole.
#pragma once

#include "Platform/Base/WinTypes.h"

// Lower-cases the NUL-terminated text in place and returns it. Every character keeps its byte
// length, so positions in the text stay valid; a character whose lower-case form has another
// length in the code page is left as it is.
LPSTR CharLowerA(LPSTR text);
// The next character after the one at text: two bytes on for a lead byte followed by its trail
// byte, one otherwise; text itself at the terminating NUL.
LPSTR CharNextA(LPCSTR text);
