// MString: the kit's byte string in the system code page (names of classes, objects, resources
// and modules, paths, formatted texts). Copy-on-write: strings share one counted block, and a
// string copies the block before it writes to a shared one. The 12 bytes before the text are the
// block's header. Every default string shares one static empty block, which is never counted or
// freed, so blocks can be handed between modules: each module recognises any module's empty block
// by its capacity of -1. A string whose pointer is null (after Release) reads as empty.
// Strings belong to one thread: the counts are plain integers.
#pragma once

#include <cstdarg>
#include <cstdint>

class MString
{
  public:
    struct Header
    {
        int32_t length;     // bytes of text, without the NUL
        int32_t capacity;   // bytes for text and NUL; -1 for the static empty block
        int32_t references; // strings sharing the block
    };

    MString();
    MString(const MString &other);
    MString(const char *text);
    MString(char c, int32_t count);
    ~MString();

    void Release();
    MString &operator=(const MString &other);
    MString &operator=(const char *text);
    MString &operator=(char c);
    void Empty();
    MString &operator+=(const char *text);
    MString &operator+=(char c);

    operator const char *() const;
    int32_t GetLength() const;
    int32_t GetCharCount() const;
    char GetAt(int32_t index) const;
    void SetAt(int32_t index, char c);
    char *GetBuffer(int32_t minimum);
    void ReleaseBuffer(int32_t length = -1);
    void MakeUnique();
    char *MakeRoom(int32_t position, int32_t count);
    // The block's header; null for a released string.
    const Header *GetHeader() const;

    int Compare(const char *text) const;
    int CompareNoCase(const char *text) const;
    int Collate(const char *text) const;
    int32_t Find(const char *text, int32_t start = 0) const;
    int32_t Find(char c, int32_t start = 0) const;
    int32_t ReverseFind(char c) const;
    MString SpanExcluding(const char *set) const;

    MString Mid(int32_t first, int32_t count) const;
    MString Left(int32_t count) const;
    MString Right(int32_t count) const;

    int32_t Insert(int32_t position, char c);
    int32_t Insert(int32_t position, const char *text, int32_t maxCount = -1);
    int32_t Delete(int32_t position, int32_t count = 1);
    int32_t TrimLeft(char c);
    int32_t TrimRight(char c);

    int32_t ToInt() const;
    double ToDouble() const;
    int32_t ParseHex() const;
    int32_t ParseDigits(int32_t count) const;

    void Format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char *format, va_list args);

  private:
    Header *GetData() const;
    // A new block for length bytes, counted once, its text NUL-terminated at length.
    static char *AllocBlock(int32_t length, int32_t capacity);
    void Assign(const char *text, int32_t length);

    char *m_pszData;
};

MString operator+(const MString &string, const char *text);
MString operator+(const MString &string, char c);
MString operator+(char c, const MString &string);

// The block size that formatting with this format and these arguments needs at most, by the kit's
// estimate: literal bytes, and per conversion what its table gives (integers 32, floating point
// 128, a string its length or 6 for a null one, '#' 2 more, widths and precisions as given).
// Only conversions of that table are estimated.
int32_t FormatLength(const char *format, va_list args);
