/*
 * Cuts and joins paths and wraps the run-time library's mathematics, random and memory calls.
 * FindExtension and FindFileName share one backward scan and return pointers into the caller's
 * text, valid only as long as that text is. CombinePath moves an end index over base and a pointer
 * over relative, and builds a string only at the end.
 */
#include "MHelpers.h"

#include "Platform/Base/CrtRandom.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

const char *FindLastAfterFirst(const char *path, char c)
{
    if (!path)
        return nullptr;
    // i stands one past the byte tested, so path + i is the text after it. For "a.b" the match
    // comes at i = 2 and gives "b"; an empty string skips the loop.
    for (size_t i = std::strlen(path); i > 1; --i)
        if (path[i - 1] == c)
            return path + i;
    return nullptr;
}
} // namespace

const char *FindExtension(const char *path)
{
    return FindLastAfterFirst(path, '.');
}

const char *FindFileName(const char *path)
{
    return FindLastAfterFirst(path, '\\');
}

MString GetDirectory(const MString &path)
{
    int32_t slash = path.ReverseFind('\\');
    return slash < 0 ? MString() : path.Left(slash);
}

MString CombinePath(const MString &base, const MString &relative)
{
    if (relative.GetLength() == 0)
        return base;
    const char *baseText = base;
    int32_t baseEnd = base.GetLength();
    while (baseEnd > 0 && IsSeparator(baseText[baseEnd - 1]))
        --baseEnd;
    const char *rest = relative;
    // Only a whole ".." counts, so "..a" is an ordinary name. With base "a\b\c" and relative
    // "..\..\x", baseEnd goes from 5 to 3 to 1, and the result is "a\x".
    while (rest[0] == '.' && rest[1] == '.' && (rest[2] == 0 || IsSeparator(rest[2])))
    {
        rest += 2;
        while (IsSeparator(*rest))
            ++rest;
        while (baseEnd > 0 && !IsSeparator(baseText[baseEnd - 1]))
            --baseEnd;
        while (baseEnd > 0 && IsSeparator(baseText[baseEnd - 1]))
            --baseEnd;
    }
    while (IsSeparator(*rest))
        ++rest;
    // A base used up by ".." leaves the rest relative, not rooted at a backslash.
    if (baseEnd == 0)
        return MString(rest);
    MString result = base.Left(baseEnd);
    result += '\\';
    result += rest;
    return result;
}

float MRandom()
{
    return static_cast<float>(CrtRand()) * (1.0f / 32767.0f);
}

float MSin(float angle)
{
    return std::sin(angle);
}

float MCos(float angle)
{
    return std::cos(angle);
}

float MSqrt(float value)
{
    return std::sqrt(value);
}

double MSqrt(double value)
{
    return std::sqrt(value);
}

float MAsin(float value)
{
    return std::asin(value);
}

float MAcos(float value)
{
    return std::acos(value);
}

float MAtan(float value)
{
    return std::atan(value);
}

float MAtan2(float y, float x)
{
    return std::atan2(y, x);
}

int32_t MCoordAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, unsigned is not: 2147483647 + 1 gives -2147483648 here.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t MCoordSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

void MMoveMemory(void *to, const void *from, size_t count)
{
    std::memmove(to, from, count);
}

void MFillMemory(void *to, uint8_t value, size_t count)
{
    std::memset(to, value, count);
}

int MCompareMemory(const void *a, const void *b, size_t count)
{
    // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    int result = std::memcmp(a, b, count);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
