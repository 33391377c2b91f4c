/*
 * Implements an owning byte string, plus a string copy and a generic sort. Changes of content go
 * through Assign or Append, which build a new array, free the old one and update the cached
 * length, so pointers from CStr do not survive them. Case changes and indexed writes work in
 * place. Copies keep embedded NULs by using the cached length, while Append and the const char *
 * forms stop at the first NUL.
 */
#include "KoStr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
// Out-of-range writes through the non-const index land here and change no string.
char s_spare = 0;

// An array of one, not a single char, because every string's storage is released with delete[].
char *NewEmpty()
{
    char *p = new char[1];
    p[0] = 0;
    return p;
}
} // namespace

KoStr::KoStr() : m_pszStr(NewEmpty()), m_nLength(0)
{
}

KoStr::KoStr(const char *text) : m_pszStr(nullptr), m_nLength(0)
{
    if (text)
        Assign(text, static_cast<int>(std::strlen(text)));
    else
        m_pszStr = NewEmpty();
}

KoStr::KoStr(const KoStr &other) : m_pszStr(nullptr), m_nLength(0)
{
    Assign(other.m_pszStr, other.m_nLength);
}

// Both ends are clamped to the source's length, and an end before start gives an empty string:
// "hello", 1, 3 gives "el". A negative start is not clamped but yields NULs: "abc", -2, 2 gives
// two NULs and then "ab", with a length of 4.
KoStr::KoStr(KoStr source, int start, int end) : m_pszStr(nullptr), m_nLength(0)
{
    const int srcLen = source.m_nLength;
    if (end > srcLen)
        end = srcLen;
    if (start > srcLen)
        start = srcLen;
    int length = end - start;
    if (length < 0)
        length = 0;
    m_pszStr = new char[length + 1];
    for (int i = 0; i < length; ++i)
    {
        int at = start + i;
        m_pszStr[i] = (at >= 0 && at < srcLen) ? source.m_pszStr[at] : 0;
    }
    m_pszStr[length] = 0;
    m_nLength = length;
}

KoStr::~KoStr()
{
    delete[] m_pszStr;
    m_pszStr = nullptr;
}

char KoStr::operator[](int index) const
{
    if (index < 0 || index >= m_nLength)
        return 0;
    return m_pszStr[index];
}

// The spare character is shared by all strings and zeroed on each out-of-range access, so an
// earlier stray write is not read back.
char &KoStr::operator[](int index)
{
    if (index < 0 || index >= m_nLength)
    {
        s_spare = 0;
        return s_spare;
    }
    return m_pszStr[index];
}

// length must not be negative, and text must have that many readable bytes. The constructors set
// m_pszStr to null first, so that the delete[] here has nothing to free.
void KoStr::Assign(const char *text, int length)
{
    // The new array is made before the old one is freed, so assigning a string to itself is safe.
    char *p = new char[length + 1];
    std::memcpy(p, text, static_cast<size_t>(length));
    p[length] = 0;
    delete[] m_pszStr;
    m_pszStr = p;
    m_nLength = length;
}

KoStr &KoStr::operator=(const KoStr &other)
{
    Assign(other.m_pszStr, other.m_nLength);
    return *this;
}

KoStr &KoStr::operator=(const char *text)
{
    if (text)
        Assign(text, static_cast<int>(std::strlen(text)));
    else
        Assign("", 0);
    return *this;
}

// Anything after the first NUL of the current text is dropped. The old array is freed only after
// both copies, so a string can be appended to itself.
KoStr &KoStr::Append(const char *text)
{
    if (!text)
        return *this;
    // The current length is measured again, so a string holding NULs comes out consistent.
    const size_t mine = std::strlen(m_pszStr);
    const size_t added = std::strlen(text);
    char *p = new char[mine + added + 1];
    std::memcpy(p, m_pszStr, mine);
    std::memcpy(p + mine, text, added);
    p[mine + added] = 0;
    delete[] m_pszStr;
    m_pszStr = p;
    m_nLength = static_cast<int>(mine + added);
    return *this;
}

KoStr &KoStr::Append(const KoStr &other)
{
    return Append(other.m_pszStr);
}

KoStr &KoStr::operator+=(const KoStr &other)
{
    return Append(other.m_pszStr);
}

KoStr &KoStr::operator+=(const char *text)
{
    return Append(text);
}

KoStr &KoStr::Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

// A null format or a formatting error gives an empty string. The output is complete in the local
// buffer before the old array is freed, so the arguments may point into this string's own text.
KoStr &KoStr::FormatV(const char *format, va_list args)
{
    char buffer[FORMAT_MAX + 1];
    if (!format)
        return *this = "";
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (n < 0)
        buffer[0] = 0;
    return *this = buffer;
}

KoStr &KoStr::UpperCasing()
{
    // The cast matters: toupper is undefined for negative values other than EOF, which bytes above
    // 127 become where char is signed.
    for (int i = 0; i < m_nLength; ++i)
        m_pszStr[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_pszStr[i])));
    return *this;
}

KoStr &KoStr::LowerCasing()
{
    for (int i = 0; i < m_nLength; ++i)
        m_pszStr[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_pszStr[i])));
    return *this;
}

char *koStrdup(const char *text)
{
    const size_t n = std::strlen(text);
    char *p = new char[n + 1];
    std::memcpy(p, text, n + 1);
    return p;
}

// Sorts an array of indices and moves the elements only once at the end, so compare sees them at
// their original places. Values 3, 1, 2 in ascending order turn the indices 0, 1, 2 into 1, 2, 0.
// Elements are moved as raw bytes, so their type must allow that. A count or size of 0 or less
// does nothing.
void InsertionSort2(void *base, int count, int size, int (*compare)(const void *, const void *), int ascending)
{
    if (count <= 0 || size <= 0)
        return;
    auto *bytes = static_cast<unsigned char *>(base);
    auto element = [&](int i) { return bytes + static_cast<size_t>(i) * static_cast<size_t>(size); };

    int *order = new int[count];
    for (int i = 0; i < count; ++i)
        order[i] = i;
    for (int i = 1; i < count; ++i)
    {
        const int moving = order[i];
        int j = i;
        while (j > 0)
        {
            const int r = compare(element(order[j - 1]), element(moving));
            // Stopping on equality as well is what keeps equal elements in their original order,
            // in both directions.
            if (ascending ? r <= 0 : r >= 0)
                break;
            order[j] = order[j - 1];
            --j;
        }
        order[j] = moving;
    }
    const size_t total = static_cast<size_t>(count) * static_cast<size_t>(size);
    // A second array is needed because writing the elements back in place would overwrite some not
    // yet copied.
    auto *sorted = new unsigned char[total];
    for (int i = 0; i < count; ++i)
        std::memcpy(sorted + static_cast<size_t>(i) * size, element(order[i]), static_cast<size_t>(size));
    std::memcpy(bytes, sorted, total);
    delete[] sorted;
    delete[] order;
}
