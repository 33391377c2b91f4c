// The multibyte string functions of the Windows C run-time library that the UI kit uses, for text
// in the system code page: a lead byte of that code page and the byte after it form one
// character, compared and searched whole. Collation is the plain compare, as in the run-time
// library's default "C" locale.
#pragma once

#include <cstddef>

// What the compares return for a null argument.
#define _NLSCMPERROR 0x7fffffff

// -1, 0 or 1 by character values (a double-byte character counts as lead * 256 + trail, so it
// sorts after every single byte). A lead byte cut off by the terminating NUL ends the text.
int _mbscmp(const unsigned char *a, const unsigned char *b);
// As _mbscmp, with the 26 ASCII capitals folded to small letters; double-byte characters compare
// whole, so a trail byte that looks like a letter is never folded.
int _mbsicmp(const unsigned char *a, const unsigned char *b);
int _mbscoll(const unsigned char *a, const unsigned char *b);
// The first occurrence of sub that starts on a character of text; text itself for an empty sub;
// null when there is none or either argument is null.
unsigned char *_mbsstr(const unsigned char *text, const unsigned char *sub);
// The number of characters; a lead byte cut off by the terminating NUL is not counted.
size_t _mbslen(const unsigned char *text);
