// Code pages: the narrow "system code page" of the process (Korean, 949, unless set otherwise)
// and conversions between narrow text and UTF-16, on iconv.
#pragma once

#include "Platform/Base/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

#define MB_ERR_INVALID_CHARS 0x00000008

// The code page that CP_ACP stands for.
UINT GetACP();
void PlatformSetSystemCodePage(UINT codePage);

// As the Windows functions: a length of -1 converts up to and including the terminating NUL;
// a destination size of 0 only measures. Returns the number of units written (or needed), 0 on
// failure with the last error set (ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION,
// ERROR_INVALID_PARAMETER for an unknown code page). Bytes that are not valid in the code page
// become U+FFFD unless MB_ERR_INVALID_CHARS is given; characters without a narrow form become '?'.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen, LPCSTR defaultChar,
                        BOOL *usedDefault);

// Whether a byte starts a two-byte character in the code page (949 and 932 are double-byte).
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);
