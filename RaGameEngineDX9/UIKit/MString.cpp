/*
 * Implements the string on raw counted blocks: m_pszData points at the text, and HeaderOf steps
 * back to the header in front of it. Assigning text, appending and formatting fill a new block and
 * only then release the old one, so a source inside the old block stays readable and a failed
 * allocation leaves the string as it was. In-place edits first go through MakeUnique, GetBuffer or
 * MakeRoom, which provide an unshared, writable block. Lengths and positions count bytes.
 * Formatting translates the Windows format dialect for vsnprintf, while FormatLength separately
 * walks a format to estimate its size.
 */
#include "MString.h"

#include "KoLogger3.h"
#include "Platform/Base/CodePage.h"
#include "Platform/Base/MbString.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{
// The one empty block of this module; its text is never written.
struct EmptyBlock
{
    MString::Header header;
    char text[4];
};
// The negative capacity makes AddRefBlock and ReleaseBlock skip this block, and makes GetBuffer,
// MakeUnique and MakeRoom copy instead of writing here.
EmptyBlock s_EmptyBlock = {{0, -1, 0}, {0, 0, 0, 0}};

// Valid only for a pointer to the start of a block's text; a pointer into the middle, or to an
// ordinary C string, has no header in front of it.
MString::Header *HeaderOf(const char *text)
{
    return reinterpret_cast<MString::Header *>(const_cast<char *>(text) - sizeof(MString::Header));
}

// The text must not be null; both callers substitute the empty block first.
void AddRefBlock(char *text)
{
    MString::Header *header = HeaderOf(text);
    if (header->capacity >= 0)
        ++header->references;
}

// Accepts null, so the destructor can run on a string that was already released.
void ReleaseBlock(char *text)
{
    if (!text)
        return;
    MString::Header *header = HeaderOf(text);
    if (header->capacity < 0)
        return;
    if (--header->references <= 0)
        ::operator delete(header);
}

const unsigned char *Bytes(const char *text)
{
    return reinterpret_cast<const unsigned char *>(text);
}
} // namespace

// The capacity must be at least length + 1, because the NUL goes to text[length]. The bytes before
// it are uninitialised until the caller fills them.
char *MString::AllocBlock(int32_t length, int32_t capacity)
{
    auto *header = static_cast<Header *>(::operator new(sizeof(Header) + static_cast<size_t>(capacity)));
    header->length = length;
    header->capacity = capacity;
    header->references = 1;
    char *text = reinterpret_cast<char *>(header + 1);
    text[length] = 0;
    return text;
}

MString::MString() : m_pszData(s_EmptyBlock.text)
{
}

// Costs one count, not a copy of the text. A released source gives the static empty block, so the
// new string does not start out null.
MString::MString(const MString &other) : m_pszData(other.m_pszData ? other.m_pszData : s_EmptyBlock.text)
{
    AddRefBlock(m_pszData);
}

// Null and empty text also get a counted block of their own, with capacity 1, rather than the
// static one.
MString::MString(const char *text) : m_pszData(nullptr)
{
    int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    m_pszData = AllocBlock(length, length + 1);
    if (length > 0)
        std::memcpy(m_pszData, text, static_cast<size_t>(length));
}

// A count of zero or less leaves the static empty block in place.
MString::MString(char c, int32_t count) : m_pszData(s_EmptyBlock.text)
{
    if (count <= 0)
        return;
    m_pszData = AllocBlock(count, count + 1);
    std::memset(m_pszData, c, static_cast<size_t>(count));
}

MString::~MString()
{
    Release();
}

// Null marks the string as released, so a second release does nothing. Empty goes one step further
// and puts the static block back.
void MString::Release()
{
    ReleaseBlock(m_pszData);
    m_pszData = nullptr;
}

MString &MString::operator=(const MString &other)
{
    char *text = other.m_pszData ? other.m_pszData : s_EmptyBlock.text;
    // Equal pointers cover self-assignment and two strings that already share a block; the count
    // must stay as it is then.
    if (text != m_pszData)
    {
        AddRefBlock(text);
        ReleaseBlock(m_pszData);
        m_pszData = text;
    }
    return *this;
}

// The text may lie inside this string's own block: the new block is filled before the old one goes.
void MString::Assign(const char *text, int32_t length)
{
    char *block = AllocBlock(length, length + 1);
    if (length > 0)
        std::memcpy(block, text, static_cast<size_t>(length));
    ReleaseBlock(m_pszData);
    m_pszData = block;
}

MString &MString::operator=(const char *text)
{
    Assign(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
    return *this;
}

// Unlike assignment from text this keeps a NUL: c == 0 gives a string of length 1.
MString &MString::operator=(char c)
{
    Assign(&c, 1);
    return *this;
}

void MString::Empty()
{
    Release();
    m_pszData = s_EmptyBlock.text;
}

MString &MString::operator+=(const char *text)
{
    int32_t length = GetLength();
    int32_t added = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    // The text may be this string's own: for "ab" appended to itself, length and added are both 2
    // and the old block is read twice before it goes.
    char *block = AllocBlock(length + added, length + added + 1);
    if (length > 0)
        std::memcpy(block, m_pszData, static_cast<size_t>(length));
    if (added > 0)
        std::memcpy(block + length, text, static_cast<size_t>(added));
    ReleaseBlock(m_pszData);
    m_pszData = block;
    return *this;
}

MString &MString::operator+=(char c)
{
    const char text[2] = {c, 0};
    if (c == 0)
    {
        // A NUL is one more byte of the text, which strlen would not see.
        int32_t length = GetLength();
        char *block = AllocBlock(length + 1, length + 2);
        if (length > 0)
            std::memcpy(block, m_pszData, static_cast<size_t>(length));
        block[length] = 0;
        ReleaseBlock(m_pszData);
        m_pszData = block;
        return *this;
    }
    return *this += text;
}

MString operator+(const MString &string, const char *text)
{
    MString result(string);
    result += text;
    return result;
}

MString operator+(const MString &string, char c)
{
    MString result(string);
    result += c;
    return result;
}

// The counting constructor keeps a NUL as the first byte, while the appended string is taken as a
// C string and ends at its first NUL.
MString operator+(char c, const MString &string)
{
    MString result(c, 1);
    result += static_cast<const char *>(string);
    return result;
}

MString::operator const char *() const
{
    return m_pszData ? m_pszData : s_EmptyBlock.text;
}

MString::Header *MString::GetData() const
{
    return m_pszData ? HeaderOf(m_pszData) : nullptr;
}

const MString::Header *MString::GetHeader() const
{
    return GetData();
}

int32_t MString::GetLength() const
{
    return m_pszData ? HeaderOf(m_pszData)->length : 0;
}

// Takes a byte of 0x80 or more and its successor as one character, without asking the code page.
// Bytes B0 A1 41 give 2: the pair, then the single byte. A high byte at the very end has no
// partner and counts as one.
int32_t MString::GetCharCount() const
{
    int32_t length = GetLength();
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++count)
        i += (static_cast<unsigned char>(m_pszData[i]) >= 0x80 && i + 1 < length) ? 2 : 1;
    return count;
}

char MString::GetAt(int32_t index) const
{
    return (index >= 0 && index < GetLength()) ? m_pszData[index] : 0;
}

// The index is checked before MakeUnique, so a rejected write does not copy a shared block.
void MString::SetAt(int32_t index, char c)
{
    if (index < 0 || index >= GetLength())
        return;
    MakeUnique();
    m_pszData[index] = c;
}

// Returns an unshared block with room for minimum bytes and a NUL. A new block takes the larger of
// length and minimum as its length and zeroes the added bytes: "abc" with minimum 10 gets length
// 10, capacity 11 and seven zero bytes after the text. Call ReleaseBuffer after writing, so that
// the length fits the text again.
char *MString::GetBuffer(int32_t minimum)
{
    Header *header = GetData();
    if (minimum < 0)
        minimum = 0;
    // The capacity includes the NUL, so a minimum equal to it is already one byte too many.
    if (!header || header->capacity < 0 || header->references > 1 || minimum >= header->capacity)
    {
        int32_t length = GetLength();
        int32_t size = std::max(length, minimum);
        char *block = AllocBlock(size, size + 1);
        if (length > 0)
            std::memcpy(block, m_pszData, static_cast<size_t>(length));
        std::memset(block + length, 0, static_cast<size_t>(size - length));
        ReleaseBlock(m_pszData);
        m_pszData = block;
    }
    return m_pszData;
}

// Sets the length after a caller has written through GetBuffer. With -1 the text is measured to
// its first NUL within capacity - 1 bytes; other values are clamped to that same limit.
void MString::ReleaseBuffer(int32_t length)
{
    // A shared or static block is replaced here by one of exactly length + 1 bytes, so the header
    // must be fetched afterwards and the length cannot grow in that case.
    MakeUnique();
    Header *header = GetData();
    int32_t most = header->capacity - 1;
    if (length == -1)
        length = static_cast<int32_t>(strnlen(m_pszData, static_cast<size_t>(most)));
    length = std::clamp(length, 0, most);
    header->length = length;
    m_pszData[length] = 0;
}

// A null or static block fails the test too and gets a fresh one, so afterwards GetData is not
// null and the block may be written.
void MString::MakeUnique()
{
    Header *header = GetData();
    if (header && header->capacity >= 0 && header->references == 1)
        return;
    Assign(*this, GetLength());
}

// Opens a gap of count bytes at position and returns its address. The length already includes the
// gap, whose bytes are old or uninitialised until the caller fills them. A position outside the
// text is clamped to it, and a negative count is taken as 0.
char *MString::MakeRoom(int32_t position, int32_t count)
{
    int32_t length = GetLength();
    position = std::clamp(position, 0, length);
    count = std::max(count, 0);
    // Keeps room for the NUL and the largest spare, so needed + 1 + extra below cannot overflow.
    if (count > INT32_MAX - 1 - 1024 - length)
        throw std::bad_alloc();
    int32_t needed = length + count;
    Header *header = GetData();
    if (header && header->capacity >= 0 && header->references == 1 && header->capacity >= needed + 1)
    {
        std::memmove(m_pszData + position + count, m_pszData + position, static_cast<size_t>(length - position));
        header->length = needed;
        m_pszData[needed] = 0;
        return m_pszData + position;
    }
    // Spare bytes let later inserts use the branch above: about an eighth of the size, from 4 to
    // 1024. A needed of 100 gives 102 / 8 = 12 and capacity 113; 16 gives 2, raised to 4, and
    // capacity 21.
    int32_t extra = std::clamp((needed + 2) / 8, 4, 1024);
    char *block = AllocBlock(needed, needed + 1 + extra);
    if (position > 0)
        std::memcpy(block, m_pszData, static_cast<size_t>(position));
    if (length > position)
        std::memcpy(block + position + count, m_pszData + position, static_cast<size_t>(length - position));
    ReleaseBlock(m_pszData);
    m_pszData = block;
    return m_pszData + position;
}

// Null compares as empty text. As in the two methods below, the comparison ends at the first NUL,
// even where the stored length goes further.
int MString::Compare(const char *text) const
{
    return _mbscmp(Bytes(*this), Bytes(text ? text : ""));
}

int MString::CompareNoCase(const char *text) const
{
    return _mbsicmp(Bytes(*this), Bytes(text ? text : ""));
}

int MString::Collate(const char *text) const
{
    return _mbscoll(Bytes(*this), Bytes(text ? text : ""));
}

// The result counts from the beginning of the string, not from start. A start equal to the length
// is allowed and searches the empty tail.
int32_t MString::Find(const char *text, int32_t start) const
{
    if (!text || start > GetLength())
        return -1;
    const char *base = *this;
    const unsigned char *found = _mbsstr(Bytes(base + std::max(start, 0)), Bytes(text));
    return found ? static_cast<int32_t>(reinterpret_cast<const char *>(found) - base) : -1;
}

// Searches single bytes over the stored length, so a NUL inside the text does not end the search
// and can itself be found.
int32_t MString::Find(char c, int32_t start) const
{
    int32_t length = GetLength();
    if (start >= length)
        return -1;
    start = std::max(start, 0);
    const void *found = std::memchr(m_pszData + start, c, static_cast<size_t>(length - start));
    return found ? static_cast<int32_t>(static_cast<const char *>(found) - m_pszData) : -1;
}

int32_t MString::ReverseFind(char c) const
{
    for (int32_t i = GetLength() - 1; i >= 0; --i)
        if (m_pszData[i] == c)
            return i;
    return -1;
}

// strcspn gives the length of the prefix without any byte of set; a null set takes the text up to
// its first NUL.
MString MString::SpanExcluding(const char *set) const
{
    return Left(static_cast<int32_t>(std::strcspn(*this, set ? set : "")));
}

// Both arguments are clamped to the text: "abcdef" with first 4 and count 10 gives "ef". A result
// that is the whole text shares this block instead of allocating.
MString MString::Mid(int32_t first, int32_t count) const
{
    int32_t length = GetLength();
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
    if (first == 0 && count == length)
        return *this;
    MString piece;
    if (count > 0)
        piece.Assign(m_pszData + first, count);
    return piece;
}

MString MString::Left(int32_t count) const
{
    return Mid(0, count);
}

MString MString::Right(int32_t count) const
{
    int32_t length = GetLength();
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
}

int32_t MString::Insert(int32_t position, char c)
{
    *MakeRoom(position, 1) = c;
    return GetLength();
}

// A negative maxCount takes the whole text, otherwise it limits the bytes taken. When nothing is
// inserted, a shared block stays shared.
int32_t MString::Insert(int32_t position, const char *text, int32_t maxCount)
{
    if (!text)
        return GetLength();
    size_t count = std::strlen(text);
    if (maxCount >= 0)
        count = std::min(count, static_cast<size_t>(maxCount));
    if (count == 0)
        return GetLength();
    // The text may lie inside this string, which MakeRoom moves.
    std::string copy(text, count);
    std::memcpy(MakeRoom(position, static_cast<int32_t>(count)), copy.data(), count);
    return GetLength();
}

// Cuts the range to the text and returns the new length; a request that removes nothing leaves a
// shared block alone. "abcdef" with position 1 and count 2 moves the 3 bytes "def" to index 1 and
// becomes "adef".
int32_t MString::Delete(int32_t position, int32_t count)
{
    int32_t length = GetLength();
    position = std::max(position, 0);
    if (count <= 0 || position >= length)
        return length;
    count = std::min(count, length - position);
    MakeUnique();
    std::memmove(m_pszData + position, m_pszData + position + count, static_cast<size_t>(length - position - count));
    length -= count;
    GetData()->length = length;
    m_pszData[length] = 0;
    return length;
}

// The run is measured first and removed by one Delete, so the rest of the text moves once, and not
// at all when there is nothing to trim.
int32_t MString::TrimLeft(char c)
{
    int32_t length = GetLength();
    int32_t run = 0;
    while (run < length && m_pszData[run] == c)
        ++run;
    return run > 0 ? Delete(0, run) : length;
}

int32_t MString::TrimRight(char c)
{
    int32_t length = GetLength();
    int32_t end = length;
    while (end > 0 && m_pszData[end - 1] == c)
        --end;
    return end < length ? Delete(end, length - end) : length;
}

int32_t MString::ToInt() const
{
    // atoi, without its undefined overflow: out-of-range values stop at the limits.
    long value = std::strtol(*this, nullptr, 10);
    // Where long has 64 bits, strtol can return more than int32_t holds.
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

double MString::ToDouble() const
{
    return std::strtod(*this, nullptr);
}

// Reads up to the first character that is not a hex digit. A 0x prefix is not understood: "0x1F"
// stops at the x and gives 0. Longer numbers keep their low 32 bits, and "FFFFFFFF" gives -1.
int32_t MString::ParseHex() const
{
    const char *p = *this;
    while (*p == ' ' || *p == '\t')
        ++p;
    uint32_t value = 0;
    for (;; ++p)
    {
        char c = *p;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
    }
    return static_cast<int32_t>(value);
}

int32_t MString::ParseDigits(int32_t count) const
{
    // Digits are not checked; the text's end is.
    int32_t length = std::min(GetLength(), count);
    // Unsigned, so that long input wraps instead of overflowing a signed value. "2024" with count
    // 2 gives 20.
    uint32_t value = 0;
    for (int32_t i = 0; i < length; ++i)
        value = value * 10 + static_cast<uint32_t>(m_pszData[i] - '0');
    return static_cast<int32_t>(value);
}

namespace
{
bool IsIntegerConversion(char c)
{
    return c && std::strchr("diouxXn", c);
}

// The format in the Windows run-time's meaning, rewritten for this run-time library: "I64" is
// "ll" (which stays); 'l' on integers (32 bits on Windows) and 'L' (a long double is a double there) are
// dropped, as are 'F' and 'N'; 'h' on strings and characters means narrow, which is the default
// here. Wide strings and characters (UTF-16 there) are not supported: false.
bool RewriteFormat(const char *format, std::string &out)
{
    // Each conversion is copied part by part: "%08lX" keeps flag and width, loses the l and
    // becomes "%08X"; "%I64d" becomes "%lld".
    const char *p = format;
    while (*p)
    {
        if (*p != '%')
        {
            out += *p++;
            continue;
        }
        size_t start = out.size();
        out += *p++;
        if (*p == '%')
        {
            out += *p++;
            continue;
        }
        while (*p && std::strchr("-+ 0#", *p))
            out += *p++;
        if (*p == '*')
            out += *p++;
        while (*p >= '0' && *p <= '9')
            out += *p++;
        if (*p == '.')
        {
            out += *p++;
            if (*p == '*')
                out += *p++;
            while (*p >= '0' && *p <= '9')
                out += *p++;
        }
        bool int64 = false;
        char prefix = 0;
        if (std::strncmp(p, "I64", 3) == 0)
        {
            int64 = true;
            p += 3;
        }
        else if (p[0] == 'l' && p[1] == 'l')
        {
            int64 = true;
            p += 2;
        }
        else if (*p && std::strchr("hlFNL", *p))
            prefix = *p++;
        char conversion = *p;
        if (!conversion)
        {
            out.resize(start); // a conversion cut off by the end prints nothing
            break;
        }
        ++p;
        bool wideByDefault = conversion == 'S' || conversion == 'C';
        bool narrowByDefault = conversion == 's' || conversion == 'c';
        if ((wideByDefault && prefix != 'h') || (narrowByDefault && prefix == 'l'))
            return false;
        if (int64)
            out += "ll";
        else if (prefix == 'h' && IsIntegerConversion(conversion))
            out += 'h';
        // Only the forms with h get this far, and here they are spelled in lower case: "%hS"
        // becomes "%s".
        if (wideByDefault)
            conversion = conversion == 'S' ? 's' : 'c';
        out += conversion;
    }
    return true;
}
} // namespace

void MString::Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Sized by measuring, not by the estimate: a conversion the estimate does not know cannot overrun.
void MString::FormatV(const char *format, va_list args)
{
    std::string rewritten;
    if (!format || !RewriteFormat(format, rewritten))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("MString::Format: unsupported format \"%s\"\n", format ? format : "(null)");
        Empty();
        return;
    }
    // A vsnprintf pass uses up its list, so measuring works on a copy and args remains for the
    // writing pass.
    va_list measure;
    va_copy(measure, args);
    int needed = std::vsnprintf(nullptr, 0, rewritten.c_str(), measure);
    va_end(measure);
    // The upper limit keeps needed + 1 within int32_t. On failure the string is left empty.
    if (needed < 0 || needed >= INT32_MAX)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("MString::Format: \"%s\" cannot be formatted (%d)\n", format, errno);
        Empty();
        return;
    }
    // Written to a new block, because an argument may be this string's own text.
    char *block = AllocBlock(needed, needed + 1);
    std::vsnprintf(block, static_cast<size_t>(needed) + 1, rewritten.c_str(), args);
    // A %c with argument 0 puts a NUL into the text; the length then ends there, though the block
    // is larger.
    HeaderOf(block)->length = static_cast<int32_t>(std::strlen(block));
    ReleaseBlock(m_pszData);
    m_pszData = block;
}

namespace
{
// Moves p past all the digits even after the value has stopped at INT32_MAX. Capping at each step
// also keeps the 64-bit product from overflowing.
int32_t ReadNumber(const char *&p)
{
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t>(value * 10 + (*p - '0'), INT32_MAX);
    return static_cast<int32_t>(value);
}

// Counts UTF-16 units, not bytes or characters.
size_t WideLength(const char16_t *text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}
} // namespace

// Walks the format with a copy of args, so the caller's list can still be used for the formatting
// itself. The va_arg calls whose values are dropped still matter, as they move ap on to the next
// argument. "HP: %d/%s" with 7 and "abc" gives 4 + 32 + 1 + 3 = 40.
int32_t FormatLength(const char *format, va_list args)
{
    if (!format)
        return 0;
    va_list ap;
    va_copy(ap, args);
    int64_t total = 0;
    const char *p = format;
    while (*p)
    {
        if (*p != '%')
        {
            // One character at a time; a lead byte cut off by the end is one byte.
            int bytes = (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1;
            total += bytes;
            p += bytes;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            total += 2;
            ++p;
            continue;
        }
        int64_t width = 0;
        int64_t precision = 0;
        bool widthFromArgument = false;
        bool hasPrecision = false;
        for (;; ++p)
        {
            if (*p == '#')
                total += 2;
            else if (*p == '*')
            {
                width = va_arg(ap, int);
                widthFromArgument = true;
            }
            else if (!(*p == '-' || *p == '+' || *p == ' ' || *p == '0'))
                break;
        }
        // The loop has taken leading zeros as flags, so "%08d" reads 8 here.
        if (!widthFromArgument)
            width = ReadNumber(p);
        if (*p == '.')
        {
            ++p;
            hasPrecision = true;
            if (*p == '*')
            {
                precision = va_arg(ap, int);
                ++p;
            }
            else
                precision = ReadNumber(p);
            if (precision < 0) // as the run-time library: a negative precision is none
            {
                precision = 0;
                hasPrecision = false;
            }
        }
        enum
        {
            DEFAULT,
            INT64,
            NARROW,
            WIDE
        } size = DEFAULT;
        if (std::strncmp(p, "I64", 3) == 0)
        {
            size = INT64;
            p += 3;
        }
        else if (*p == 'h')
        {
            size = NARROW;
            ++p;
        }
        else if (*p == 'l')
        {
            size = WIDE;
            ++p;
        }
        else if (*p == 'F' || *p == 'N' || *p == 'L')
            ++p;
        char conversion = *p;
        if (!conversion)
            break;
        ++p;
        int64_t item = 0;
        bool text = false;
        switch (conversion)
        {
        case 'c':
        case 'C':
            va_arg(ap, int);
            item = 2;
            text = true;
            break;
        case 's':
        case 'S':
            if (size == WIDE || (conversion == 'S' && size != NARROW))
            {
                const char16_t *wide = va_arg(ap, const char16_t *);
                item = wide ? std::max<int64_t>(1, static_cast<int64_t>(WideLength(wide))) : 6;
            }
            else
            {
                const char *narrow = va_arg(ap, const char *);
                item = narrow ? std::max<int64_t>(1, static_cast<int64_t>(std::strlen(narrow))) : 6;
            }
            text = true;
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (size == INT64)
                va_arg(ap, long long);
            else
                va_arg(ap, int);
            // Width and precision are added, not compared: "%40.20d" gives 60, a plain "%d" the
            // minimum of 32.
            item = std::max<int64_t>(width + precision, 32);
            break;
        case 'p':
            va_arg(ap, void *);
            item = std::max<int64_t>(width + precision, 32);
            break;
        case 'e':
        case 'g':
        case 'G':
            va_arg(ap, double);
            item = std::max<int64_t>(width + precision, 128);
            break;
        case 'f': {
            double value = va_arg(ap, double);
            // Measured by printing, because a large double can have over 300 digits before the
            // point. The 6 added to the precision covers the default when none is given: "%8.2f"
            // is measured with precision 8, so 1.5 takes 10 bytes.
            int printed = std::snprintf(nullptr, 0, "%*.*f", static_cast<int>(width),
                                        static_cast<int>(std::min<int64_t>(precision + 6, INT32_MAX)), value);
            item = printed > 0 ? printed : width;
            break;
        }
        case 'n':
            va_arg(ap, void *);
            break;
        default:
            break;
        }
        if (text)
        {
            // The precision cuts the text first, then the width pads it: "%6.2s" with "abcd" goes
            // to 2, then to 6.
            if (hasPrecision && item >= precision)
                item = precision;
            if (width >= item)
                item = width;
        }
        total += item;
    }
    va_end(ap);
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}
