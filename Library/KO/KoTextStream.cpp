/*
 * Reads and writes values as text over the file handle m_pFile. Integers pass through ScanInteger,
 * which checks them against the target type's range, and words through ReadWord, which bounds
 * their length; single characters and blocks are transferred raw. Formatted output goes through
 * Print. Failures are recorded with SetFailed, not returned by the operators, so a chain of reads
 * runs on and the caller checks afterwards. Nothing is written between values: the ints 1 and 2
 * come out as "12" unless the caller adds a separator.
 */
#include "KoTextStream.h"
#include "KoStr.h"

#include <cctype>
#include <cstdarg>
#include <climits>
#include <cstring>

namespace
{
// Tab, line feed and blank separate the items of a text file. A carriage return counts too:
// files written in Windows text mode end their lines with one before the line feed.
bool IsSeparator(int c)
{
    // EOF is not in the set, so loops that skip separators end at the end of the file.
    return c == 9 || c == 10 || c == 13 || c == 32;
}

// Narrows without a check; the callers have already had ScanInteger test the range.
template <class T> void Store(T &target, long long value)
{
    target = static_cast<T>(value);
}
} // namespace

KoTextStream::KoTextStream() : m_nIndent(0)
{
}

// The result of Open is not kept here, so callers ask IsOpen whether it worked.
KoTextStream::KoTextStream(const char *path, int flags) : KoTextStream()
{
    Open(path, flags);
}

KoTextStream::~KoTextStream()
{
    Close();
}

int KoTextStream::IsOpen()
{
    return m_pFile ? 1 : 0;
}

int KoTextStream::Open(const char *path, int flags)
{
    return OpenFile(path, flags);
}

void KoTextStream::Close()
{
    CloseFile();
}

KoIStream::STREAM_TYPE KoTextStream::GetType()
{
    return TEXT;
}

// ---- reading --------------------------------------------------------------------------------------

int KoTextStream::ScanInteger(long long &value, long long min, long long max)
{
    // Leaves value untouched on failure, though the characters read stay consumed. "-12abc" gives
    // -12 and leaves "abc" for the next read; "40000" read as a short is eaten whole and fails.
    if (!m_pFile)
    {
        SetFailed();
        return 0;
    }
    int c = std::fgetc(m_pFile);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(m_pFile);
    bool negative = false;
    if (c == '-' || c == '+')
    {
        negative = c == '-';
        c = std::fgetc(m_pFile);
    }
    // Digits beyond the 32-bit range only mark the number as too large; they are still eaten so
    // that the next item starts after the number.
    long long magnitude = 0;
    int digits = 0;
    bool tooLarge = false;
    while (c != EOF && c >= '0' && c <= '9')
    {
        // Up to this limit, magnitude * 10 + 9 still fits in a long long. Beyond it magnitude
        // stops growing, so every further digit takes this branch too.
        if (magnitude > (LLONG_MAX - 9) / 10)
            tooLarge = true;
        else
            magnitude = magnitude * 10 + (c - '0');
        ++digits;
        c = std::fgetc(m_pFile);
    }
    // The character after the number belongs to the next item, so it goes back.
    if (c != EOF)
        std::ungetc(c, m_pFile);
    long long result = negative ? -magnitude : magnitude;
    // No digits covers an empty rest of the file, a lone sign and a word that is not a number.
    if (digits == 0 || tooLarge || result < min || result > max)
    {
        SetFailed();
        return 0;
    }
    value = result;
    return 1;
}

// Reads one word delimited by white space. A longer word is cut at size - 1 characters and its
// rest is returned by the next read. Sizes below 2 are refused, as they leave no room for a
// character and the NUL.
int KoTextStream::ReadWord(char *buffer, int size)
{
    if (!m_pFile || !buffer || size < 2)
    {
        SetFailed();
        return 0;
    }
    char format[24];
    // The width leaves out the terminating NUL: a size of 256 gives "%255s".
    std::snprintf(format, sizeof(format), "%%%ds", size - 1);
    if (std::fscanf(m_pFile, format, buffer) != 1)
    {
        SetFailed();
        return 0;
    }
    return 1;
}

KoIStream &KoTextStream::operator>>(double &value)
{
    if (!m_pFile || std::fscanf(m_pFile, "%lf", &value) != 1)
        SetFailed();
    return *this;
}

KoIStream &KoTextStream::operator>>(float &value)
{
    if (!m_pFile || std::fscanf(m_pFile, "%f", &value) != 1)
        SetFailed();
    return *this;
}

// long and unsigned long are 32-bit numbers in every file of the system.
KoIStream &KoTextStream::operator>>(unsigned long &value)
{
    long long v;
    // A minimum of 0 makes "-1" fail instead of wrapping round to a large number.
    if (ScanInteger(v, 0, UINT32_MAX))
        Store(value, v);
    return *this;
}

KoIStream &KoTextStream::operator>>(long &value)
{
    long long v;
    if (ScanInteger(v, INT32_MIN, INT32_MAX))
        Store(value, v);
    return *this;
}

KoIStream &KoTextStream::operator>>(unsigned int &value)
{
    long long v;
    if (ScanInteger(v, 0, UINT_MAX))
        Store(value, v);
    return *this;
}

KoIStream &KoTextStream::operator>>(int &value)
{
    long long v;
    if (ScanInteger(v, INT_MIN, INT_MAX))
        Store(value, v);
    return *this;
}

KoIStream &KoTextStream::operator>>(unsigned short &value)
{
    long long v;
    if (ScanInteger(v, 0, USHRT_MAX))
        Store(value, v);
    return *this;
}

KoIStream &KoTextStream::operator>>(short &value)
{
    long long v;
    if (ScanInteger(v, SHRT_MIN, SHRT_MAX))
        Store(value, v);
    return *this;
}

// Takes the next byte as it is, not a number, and does not skip white space first; the integer and
// word reads do skip it.
KoIStream &KoTextStream::operator>>(unsigned char &value)
{
    ReadRaw(&value, 1);
    return *this;
}

KoIStream &KoTextStream::operator>>(char &value)
{
    ReadRaw(&value, 1);
    return *this;
}

// On failure value keeps its old text.
KoIStream &KoTextStream::operator>>(KoStr &value)
{
    char word[256];
    if (ReadWord(word, sizeof(word)))
        value = word;
    return *this;
}

KoIStream &KoTextStream::operator>>(unsigned char *buffer)
{
    return *this >> reinterpret_cast<char *>(buffer);
}

// No size is passed in, so buffer must have room for CSTR_READ_MAX bytes including the NUL.
KoIStream &KoTextStream::operator>>(char *buffer)
{
    ReadWord(buffer, CSTR_READ_MAX);
    return *this;
}

// A count of 0 or less reads nothing and does not mark the stream as failed.
KoIStream &KoTextStream::Read(void *buffer, int count)
{
    if (count > 0)
        ReadRaw(buffer, static_cast<size_t>(count));
    return *this;
}

// ---- writing --------------------------------------------------------------------------------------

void KoTextStream::Print(const char *format, ...)
{
    if (!m_pFile)
    {
        SetFailed();
        return;
    }
    va_list args;
    va_start(args, format);
    if (std::vfprintf(m_pFile, format, args) < 0)
        SetFailed();
    va_end(args);
}

// "%f" writes six decimals, so smaller fractions are lost: 0.0000001 is written as 0.000000.
KoIStream &KoTextStream::operator<<(double value)
{
    Print("%f", value);
    return *this;
}

KoIStream &KoTextStream::operator<<(float value)
{
    Print("%f", static_cast<double>(value));
    return *this;
}

KoIStream &KoTextStream::operator<<(unsigned long value)
{
    Print("%lu", value);
    return *this;
}

KoIStream &KoTextStream::operator<<(long value)
{
    Print("%ld", value);
    return *this;
}

KoIStream &KoTextStream::operator<<(unsigned int value)
{
    Print("%u", value);
    return *this;
}

KoIStream &KoTextStream::operator<<(int value)
{
    Print("%d", value);
    return *this;
}

KoIStream &KoTextStream::operator<<(unsigned short value)
{
    Print("%u", static_cast<unsigned int>(value));
    return *this;
}

KoIStream &KoTextStream::operator<<(short value)
{
    Print("%d", static_cast<int>(value));
    return *this;
}

// Writes the byte itself, not its number: 65 comes out as "A".
KoIStream &KoTextStream::operator<<(unsigned char value)
{
    Print("%c", static_cast<int>(value));
    return *this;
}

KoIStream &KoTextStream::operator<<(char value)
{
    Print("%c", static_cast<int>(static_cast<unsigned char>(value)));
    return *this;
}

// Stops at the first NUL, even if the string's cached length is greater.
KoIStream &KoTextStream::operator<<(const KoStr &value)
{
    Print("%s", value.CStr());
    return *this;
}

KoIStream &KoTextStream::operator<<(const unsigned char *text)
{
    return *this << reinterpret_cast<const char *>(text);
}

// A null text writes nothing and is not a failure.
KoIStream &KoTextStream::operator<<(const char *text)
{
    if (text)
        Print("%s", text);
    return *this;
}

KoIStream &KoTextStream::Write(const void *buffer, int count)
{
    if (count > 0)
        WriteRaw(buffer, static_cast<size_t>(count));
    return *this;
}

KoIStream &KoTextStream::Seek(long offset, SEEK_DIR dir)
{
    SeekFile(offset, dir);
    return *this;
}

KoIStream &KoTextStream::Seek(long offset)
{
    return Seek(offset, BEGIN);
}

long KoTextStream::Tell()
{
    return TellFile();
}

// ---- text operations ------------------------------------------------------------------------------

void KoTextStream::IncreaseIndent()
{
    ++m_nIndent;
}

// Stays at 0 when there are more decreases than increases.
void KoTextStream::DecreaseIndent()
{
    if (m_nIndent > 0)
        --m_nIndent;
}

// Writes one tab per level. EndLine does not call it, so the caller does so at the start of each
// line.
void KoTextStream::PrintIndent()
{
    for (int i = 0; i < m_nIndent; ++i)
        *this << '\t';
}

// Reads one character too far to find the end of the separators, then puts it back. Reaching the
// end of the file does not mark the stream as failed.
void KoTextStream::EatWhiteSpace()
{
    if (!m_pFile)
        return;
    int c = std::fgetc(m_pFile);
    while (IsSeparator(c))
        c = std::fgetc(m_pFile);
    if (c != EOF)
        std::ungetc(c, m_pFile);
}

// Only the length of text counts; the characters skipped are not compared with it. With "abc" as
// text, "  xyz  5" is read up to the 5. A null or empty text skips just the separators.
void KoTextStream::EatDummyString(const char *text)
{
    EatWhiteSpace();
    size_t count = text ? std::strlen(text) : 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!m_pFile || std::fgetc(m_pFile) == EOF)
        {
            SetFailed();
            return;
        }
    }
    EatWhiteSpace();
}

void KoTextStream::EndLine()
{
    *this << "\n";
}

// The character form of the operator writes a real NUL byte; the string "\0" would be taken as
// empty and write nothing.
void KoTextStream::EndString()
{
    *this << '\0';
}
