// The game's text helpers of the global game API: conversion between UTF-16 and the ANSI code page
// (Platform's system code page), the player-name character rule, the name key, zones, font faces,
// level colours and time conversion. None of them keeps state; every output buffer is zeroed and
// always ends in a zero.
#pragma once

#include "Platform/Files/FileApi.h"

#include <cstddef>
#include <cstdint>

// The kind of zone the player is in (game detail 10): kinds 2 and 4 are battle zones, 1, 3 and 4
// school zones.
enum RaZONE_TYPE : int32_t
{
};

// A font index, 0 to 8.
enum RaFONT_TYPE : int32_t
{
    RaFONT_COUNT = 9
};

// How many of the first length bytes of the text, at most max, hold whole characters of the system
// code page (a lead byte whose trail byte is beyond length counts alone).
size_t FitBytes(const char *text, size_t length, size_t max);
// How many of the first length units of the UTF-16 text, at most max, hold whole characters: never
// the first half of a surrogate pair without its second.
size_t FitUnits(const char16_t *text, size_t length, size_t max);
// Converts into out[size] at most size - 1 bytes, never half a character, then drops trailing blanks.
void WideToMulti(const char16_t *text, char *out, int size);
// Converts into out[count + 1] at most count characters.
void MultiToWide(const char *text, char16_t *out, int count);
// As WideToMulti without dropping blanks; a text that needs more than limit bytes with its
// terminator keeps limit - 3 bytes and gets "...".
void WideToMultiEllipsis(const char16_t *text, char *out, int size, int limit);

// 1 when the character may stand in a player name: ASCII letters and digits, and the double-byte
// characters of code page 949 (the system's; Hangul syllables among them) but for the full-width
// space (A1 A1) and the middle dot (A1 A4).
int IsAllowedNameChar(char16_t c);
// 1 when the ANSI text is empty, longer than 100 characters or holds a refused character.
int HasInvalidNameChar(const char *text);
// Upper-cases a to z in place, then hashes: h = h * 31 + signed byte, modulo 0x7FFFFFFF.
unsigned int GetNameKey(char *text);

RaZONE_TYPE GetZoneType();
int GetZoneID();
void SetZoneType(int type);
void SetZone(int type, int id);
int IsBattleZoneType();
int IsSchoolZoneType();

// The face of a font index; null outside 0 to 8.
const char *GetFontName(RaFONT_TYPE font);

// Kinds 0 to 5 of the level difference other - my: below -15, -15 to -3, -2 to 3, 4 to 10, 11 to
// 15, above 15.
uint32_t GetLevelColor(int myLevel, int otherLevel);
uint32_t GetLevelColorKind(int myLevel, int otherLevel, int *kind, int *color);
// 0xFF000000 outside 0 to 5.
uint32_t GetLevelColorByKind(int kind);
uint32_t GetLevelRangeColor(int myLevel, int low, int high);

// Seconds since 1970-01-01 and FILETIME ticks (100 ns since 1601-01-01); a FILETIME before 1970
// gives 0.
void TimeToFileTime(uint32_t time, uint64_t *out);
void FileTimeToTime(uint64_t *out, FILETIME fileTime);
