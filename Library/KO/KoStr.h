// KoStr: the narrow byte string of every exported signature. It owns a heap array that always
// exists and always ends in a NUL, and caches its length.
#pragma once

#include <cstdarg>
#include <cstddef>

class KoStr
{
  public:
    KoStr();
    KoStr(const char *text);
    KoStr(const KoStr &other);
    // The characters of source from index start up to, not including, index end (see the .cpp).
    KoStr(KoStr source, int start, int end);
    ~KoStr();

    int Length() const
    {
        return m_nLength;
    }
    const char *CStr() const
    {
        return m_pszStr;
    }
    operator const char *() const
    {
        return m_pszStr;
    }
    char operator[](int index) const;
    char &operator[](int index);

    KoStr &operator=(const KoStr &other);
    KoStr &operator=(const char *text);
    KoStr &Append(const char *text);
    KoStr &Append(const KoStr &other);
    KoStr &operator+=(const KoStr &other);
    KoStr &operator+=(const char *text);

    // printf-style formatting. The result holds at most FORMAT_MAX characters; longer output is
    // cut there.
    KoStr &Format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    KoStr &FormatV(const char *format, va_list args);

    KoStr &UpperCasing();
    KoStr &LowerCasing();

    static constexpr int FORMAT_MAX = 512;

  private:
    void Assign(const char *text, int length);

    char *m_pszStr;
    int m_nLength;
};

// A copy of text in a new array; the caller frees it with delete[]. text must not be null.
char *koStrdup(const char *text);

// Stable insertion sort of count elements of size bytes. ascending != 0 sorts so that compare
// never finds an element greater than the one after it; 0 sorts the other way.
void InsertionSort2(void *base, int count, int size, int (*compare)(const void *, const void *), int ascending);
