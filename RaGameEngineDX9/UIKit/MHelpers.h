// The kit's small helpers: file paths in the system's form (backslashes), random numbers on the
// process-wide run-time generator, single-precision mathematics and byte ranges.
#pragma once

#include "MString.h"

#include <cstddef>
#include <cstdint>

// The text after the last '.' (FindExtension) or the last backslash (FindFileName), or null when
// there is none; the first byte is never looked at, so ".ini" has no extension.
const char *FindExtension(const char *path);
const char *FindFileName(const char *path);
// The text before the last backslash; empty when there is none.
MString GetDirectory(const MString &path);
// base and relative joined by one backslash; each leading ".." of relative takes the last folder
// off base. Trailing separators of base and leading ones of relative go; both '\' and '/' count.
MString CombinePath(const MString &base, const MString &relative);

// A value in [0, 1] from the run-time generator.
float MRandom();
float MSin(float angle);
float MCos(float angle);
float MSqrt(float value);
double MSqrt(double value);
float MAsin(float value);
float MAcos(float value);
float MAtan(float value);
float MAtan2(float y, float x);

// Coordinates from files added and taken away as 32-bit integers wrap, never overflowing.
int32_t MCoordAdd(int32_t a, int32_t b);
int32_t MCoordSub(int32_t a, int32_t b);

void MMoveMemory(void *to, const void *from, size_t count);
void MFillMemory(void *to, uint8_t value, size_t count);
// 0 when the ranges are equal, else -1 or 1 by the first differing byte.
int MCompareMemory(const void *a, const void *b, size_t count);
