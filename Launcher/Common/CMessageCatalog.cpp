/*
 * Loads catalogue files and serves their long text in the system code page. ReadMessageCatalog
 * does the file work for both classes: it fills one record, reuses it for the next, and passes it
 * to a callback that must copy what it keeps. CMessageCatalog converts inside that callback, so
 * its Lookup only returns stored text, while CConfigMessageCatalog stores the raw record and
 * converts in Lookup. Both conversions go through WideToAnsiTrimmed, which relies on the
 * terminator that ReadText writes after each text.
 */
#include "CMessageCatalog.h"

#include "KoLogger3.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Files/FileApi.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
size_t WideLength(const char16_t *text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// First half of a surrogate pair, two units that make one character; it must be followed by a low
// surrogate.
bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Replaces every occurrence of from by a line feed.
void ReplaceWithLineFeed(std::string &text, const char *from)
{
    const size_t length = std::strlen(from);
    // Searching resumes one past the inserted line feed, so a replacement is never scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, length, "\n");
}

bool ReadInt(std::FILE *file, int32_t &value)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    // Built byte by byte, so the result does not depend on the machine's byte order: 1, 2, 0, 0
    // gives 513. The casts keep a top byte of 128 or more from overflowing a signed shift.
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// One text: its length, checked against the limit, then its units into text (terminated).
const char *ReadText(std::FILE *file, char16_t *text, int32_t limit)
{
    int32_t length = 0;
    if (!ReadInt(file, length))
        return "ends before a text's length";
    // Must precede the read: the length sizes both the local buffer and the caller's array, which
    // has room for limit units and a terminator.
    if (length < 0 || length > limit)
        return "holds a text length out of range";
    unsigned char bytes[2 * MESSAGE_LONG_MAX];
    const size_t size = 2 * static_cast<size_t>(length);
    if (std::fread(bytes, 1, size, file) != size)
        return "ends inside a text";
    for (int32_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    text[length] = 0;
    return nullptr;
}

// The record, or why it cannot be read.
const char *ReadRecord(std::FILE *file, MESSAGE_RECORD &record)
{
    // A failure part way leaves the record half filled; the caller then drops it.
    if (!ReadInt(file, record.id))
        return "ends before a record";
    if (const char *why = ReadText(file, record.shortText, MESSAGE_SHORT_MAX))
        return why;
    if (const char *why = ReadText(file, record.midText, MESSAGE_MID_MAX))
        return why;
    return ReadText(file, record.longText, MESSAGE_LONG_MAX);
}
} // namespace

void WideToAnsiTrimmed(const char16_t *text, char *out)
{
    std::memset(out, 0, MESSAGE_ANSI_MAX + 1);
    const int length = static_cast<int>(WideLength(text));
    // Most texts fit whole; the others are taken character by character up to the limit.
    int size = WideCharToMultiByte(CP_ACP, 0, text, length, out, MESSAGE_ANSI_MAX, nullptr, nullptr);
    // The call gives 0 when the result does not fit. An empty text gives 0 as well, hence the
    // check on length.
    if (size == 0 && length > 0)
    {
        std::memset(out, 0, MESSAGE_ANSI_MAX + 1);
        size = 0;
        for (int at = 0; at < length;)
        {
            // A valid pair is converted in one call, since its halves mean nothing alone. An
            // unpaired surrogate goes through as a single unit.
            const int units = IsHighSurrogate(text[at]) && at + 1 < length && IsLowSurrogate(text[at + 1]) ? 2 : 1;
            char bytes[16];
            const int count = WideCharToMultiByte(CP_ACP, 0, text + at, units, bytes, sizeof bytes, nullptr, nullptr);
            // With 2047 bytes used, a two-byte character would make 2049 and is left out whole.
            // The last byte of out thus stays zero and terminates the text.
            if (count <= 0 || size + count > MESSAGE_ANSI_MAX)
                break;
            std::memcpy(out + size, bytes, static_cast<size_t>(count));
            size += count;
            at += units;
        }
    }
    while (size > 0 && out[size - 1] == ' ')
        out[--size] = 0;
}

bool ReadMessageCatalog(const char *fileName, const std::function<void(const MESSAGE_RECORD &)> &store)
{
    std::FILE *file = PlatformFOpen(fileName, "rb");
    if (!file)
        return false;
    int32_t count = 0;
    // A file too short for its count is treated as an empty catalogue, and the function still
    // returns true.
    if (!ReadInt(file, count))
        count = 0;
    auto record = std::make_unique<MESSAGE_RECORD>();
    for (int32_t i = 0; i < count; ++i)
    {
        // Cleared for each record, so nothing of a longer previous text remains behind a shorter
        // one.
        std::memset(record.get(), 0, sizeof(MESSAGE_RECORD));
        if (const char *why = ReadRecord(file, *record))
        {
            g_Log.Print("ReadMessageCatalog: \"%s\" %s at record %d of %d; the records before it are kept\n", fileName,
                        why, i + 1, count);
            break;
        }
        store(*record);
    }
    std::fclose(file);
    return true;
}

bool CMessageCatalog::Load(const char *fileName)
{
    if (!m_Entries.empty())
        return true;
    return ReadMessageCatalog(fileName, [this](const MESSAGE_RECORD &record) {
        Entry &entry = m_Entries[record.id];
        entry.record = record;
        char converted[MESSAGE_ANSI_MAX + 1];
        WideToAnsiTrimmed(record.longText, converted);
        entry.text = converted;
        // The longer escape goes first. Were "\n" replaced before it, each "\r\n" would leave a
        // stray "\r" in front of the line feed.
        ReplaceWithLineFeed(entry.text, "\\r\\n");
        ReplaceWithLineFeed(entry.text, "\\n");
    });
}

const char *CMessageCatalog::Lookup(int32_t id, const char *defaultText) const
{
    auto it = m_Entries.find(id);
    // The pointer stays valid while the catalogue lives, as map entries do not move and a filled
    // catalogue is not loaded again.
    return it == m_Entries.end() ? defaultText : it->second.text.c_str();
}

void CConfigMessageCatalog::InitHashTable(size_t buckets)
{
    // Sets a minimum; the table may take more buckets than asked for.
    m_Records.rehash(buckets);
}

bool CConfigMessageCatalog::Load(const char *fileName)
{
    if (!m_Records.empty())
        return true;
    return ReadMessageCatalog(fileName,
                              [this](const MESSAGE_RECORD &record) { m_Records.insert_or_assign(record.id, record); });
}

bool CConfigMessageCatalog::Lookup(int32_t id, std::string &text) const
{
    auto it = m_Records.find(id);
    // An unknown id leaves the caller's text untouched.
    if (it == m_Records.end())
        return false;
    char converted[MESSAGE_ANSI_MAX + 1];
    WideToAnsiTrimmed(it->second.longText, converted);
    text = converted;
    return true;
}

std::string CConfigMessageCatalog::Lookup(int32_t id, const char *defaultText) const
{
    std::string text;
    // A null default becomes an empty string, unlike in CMessageCatalog, which returns the pointer
    // as given.
    return Lookup(id, text) ? text : std::string(defaultText ? defaultText : "");
}

// "%s: 100%%" with "A" gives "A: 100%". The argument is appended without being scanned, so percent
// signs in it stay as they are; a null text or argument counts as empty.
std::string FillTextArgument(const char *text, const char *argument)
{
    std::string filled;
    bool used = false;
    for (const char *c = text ? text : ""; *c; ++c)
    {
        // Tested before "%s", so "%%s" yields a literal "%s" and does not use up the argument.
        if (c[0] == '%' && c[1] == '%')
        {
            filled += '%';
            ++c;
        }
        else if (c[0] == '%' && c[1] == 's' && !used)
        {
            filled += argument ? argument : "";
            used = true;
            ++c;
        }
        else
            filled += *c;
    }
    return filled;
}
