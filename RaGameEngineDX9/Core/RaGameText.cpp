/*
 * Converts text between UTF-16 and the ANSI code page, tests and hashes player names, and answers
 * small lookups for zones, fonts, level colours and time. ToNarrow and ToWide convert into strings
 * sized by a first measuring call; the public converters then cut the result with FitBytes or
 * FitUnits and copy it into the caller's zeroed buffer. The zone type and id live in game details
 * 10 and 11, so ResetGameDetails clears them too.
 */
#include "RaGameText.h"
#include "RaGameDetails.h"

#include "Platform/Base/CodePage.h"

#include <cstring>
#include <string>

namespace
{
const UINT NAME_CODE_PAGE = 949; // the system's own: its texts, log and wire
const int NAME_CHARS_MAX = 100;  // characters a name text may have (NAME_MAX is the system's, from <climits>)
const uint64_t UNIX_EPOCH_TICKS = 116444736000000000ull;
const uint64_t TICKS_PER_SECOND = 10000000ull;

const char *const s_FontNames[RaFONT_COUNT] = {"MS UI Gothic", "MS UI Gothic", "MS UI Gothic",
                                               "MS UI Gothic", "MS UI Gothic", "MS UI Gothic",
                                               "MS Gothic",    "MS UI Gothic", "MS UI Gothic"};
const uint32_t s_LevelColors[6] = {0xFF727272, 0xFF1E8C00, 0xFF005AFF, 0xFFEE7B00, 0xFFC70000, 0xFFE70000};

std::string ToNarrow(const char16_t *text, UINT codePage)
{
    if (!text || !*text)
        return std::string();
    // The length -1 makes the count include the terminator, so the string starts one byte longer
    // than the text and the resize below takes that byte off. Null, empty and failed input all
    // come back as an empty string.
    const int need = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (need <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(need), '\0');
    if (WideCharToMultiByte(codePage, 0, text, -1, narrow.data(), need, nullptr, nullptr) <= 0)
        return std::string();
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

std::u16string ToWide(const char *text)
{
    if (!text || !*text)
        return std::u16string();
    const int need = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (need <= 0)
        return std::u16string();
    std::u16string wide(static_cast<size_t>(need), u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), need) <= 0)
        return std::u16string();
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    return wide;
}

} // namespace

size_t FitBytes(const char *text, size_t length, size_t max)
{
    const UINT codePage = GetACP();
    size_t used = 0;
    while (used < length)
    {
        // Widths are walked from the start because a trail byte cannot be recognised on its own.
        // With one ASCII byte, then a two-byte character, and max 2, the second step would reach
        // 3, so 1 is returned.
        const size_t width = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[used])) && used + 1 < length ? 2 : 1;
        if (used + width > max)
            break;
        used += width;
    }
    return used;
}

size_t FitUnits(const char16_t *text, size_t length, size_t max)
{
    size_t used = length < max ? length : max;
    // Only a real cut is corrected: when the whole text fits, a final high surrogate stays.
    if (used > 0 && used < length && text[used - 1] >= 0xD800 && text[used - 1] <= 0xDBFF)
        --used;
    return used;
}

void WideToMulti(const char16_t *text, char *out, int size)
{
    if (!out || size <= 0)
        return;
    std::memset(out, 0, static_cast<size_t>(size));
    const std::string narrow = ToNarrow(text, CP_ACP);
    size_t length = FitBytes(narrow.data(), narrow.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, narrow.data(), length);
    while (length > 0 && out[length - 1] == ' ')
        out[--length] = '\0';
}

void MultiToWide(const char *text, char16_t *out, int count)
{
    if (!out || count < 0)
        return;
    // Here count leaves out the terminator, unlike size in WideToMulti, so count 0 is valid and
    // writes one zero unit.
    std::memset(out, 0, (static_cast<size_t>(count) + 1) * sizeof(char16_t));
    const std::u16string wide = ToWide(text);
    const size_t length = FitUnits(wide.data(), wide.size(), static_cast<size_t>(count));
    std::memcpy(out, wide.data(), length * sizeof(char16_t));
}

void WideToMultiEllipsis(const char16_t *text, char *out, int size, int limit)
{
    if (!out || size <= 0)
        return;
    std::memset(out, 0, static_cast<size_t>(size));
    std::string narrow = ToNarrow(text, CP_ACP);
    // A negative limit turns the shortening off. With limit 10, a text of 9 bytes passes
    // unchanged, while one of 10 keeps at most 7 and gets the dots; size then cuts the result
    // again.
    if (limit >= 0 && narrow.size() + 1 > static_cast<size_t>(limit))
        narrow =
            narrow.substr(0, FitBytes(narrow.data(), narrow.size(), limit > 3 ? static_cast<size_t>(limit) - 3 : 0)) +
            "...";
    std::memcpy(out, narrow.data(), FitBytes(narrow.data(), narrow.size(), static_cast<size_t>(size) - 1));
}

int IsAllowedNameChar(char16_t c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return 1;
    const char16_t text[2] = {c, 0};
    const std::string bytes = ToNarrow(text, NAME_CODE_PAGE);
    // A character that converts to one byte or to nothing is refused, so only the ASCII test above
    // admits single-byte characters.
    if (bytes.size() != 2 || !IsDBCSLeadByteEx(NAME_CODE_PAGE, static_cast<BYTE>(bytes[0])))
        return 0;
    const unsigned lead = static_cast<unsigned char>(bytes[0]);
    const unsigned trail = static_cast<unsigned char>(bytes[1]);
    if (lead < 0x81 || lead > 0xFE)
        return 0;
    // The full-width space and the middle dot would let two names look alike.
    if (lead == 0xA1 && (trail == 0xA1 || trail == 0xA4))
        return 0;
    return 1;
}

int HasInvalidNameChar(const char *text)
{
    const std::u16string wide = ToWide(text);
    // ToWide also returns an empty string for null or a failed conversion, so both count as
    // invalid; the limit is in UTF-16 units, not bytes.
    if (wide.empty() || wide.size() > static_cast<size_t>(NAME_CHARS_MAX))
        return 1;
    for (char16_t c : wide)
    {
        if (!IsAllowedNameChar(c))
            return 1;
    }
    return 0;
}

unsigned int GetNameKey(char *text)
{
    if (!text)
        return 0;
    uint32_t h = 0;
    for (char *p = text; *p; ++p)
    {
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
        // Bytes from 0x80 up add a negative amount, and h wraps at 32 bits before the final
        // modulo. For "ab" the buffer becomes "AB" and the key is 65 * 31 + 66 = 2081.
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return h % 0x7FFFFFFFu;
}

// ---- zones, fonts, level colours, time ----------------------------------------------------------

RaZONE_TYPE GetZoneType()
{
    return static_cast<RaZONE_TYPE>(GetGameDetail(10));
}

int GetZoneID()
{
    return GetGameDetail(11);
}

void SetZoneType(int type)
{
    SetGameDetail(10, type);
}

void SetZone(int type, int id)
{
    SetGameDetail(10, type);
    SetGameDetail(11, id);
}

int IsBattleZoneType()
{
    const int type = GetZoneType();
    return type == 2 || type == 4 ? 1 : 0;
}

int IsSchoolZoneType()
{
    const int type = GetZoneType();
    return type == 1 || type == 3 || type == 4 ? 1 : 0;
}

const char *GetFontName(RaFONT_TYPE font)
{
    const int index = static_cast<int>(font);
    return index >= 0 && index < RaFONT_COUNT ? s_FontNames[index] : nullptr;
}

uint32_t GetLevelColorByKind(int kind)
{
    return kind >= 0 && kind < 6 ? s_LevelColors[kind] : 0xFF000000u;
}

uint32_t GetLevelColorKind(int myLevel, int otherLevel, int *kind, int *color)
{
    // Subtracted in 64 bits so that extreme levels cannot overflow. Levels 10 and 14 give d = 4,
    // hence kind 3 and 0xFFEE7B00.
    const int64_t d = static_cast<int64_t>(otherLevel) - myLevel;
    const int k = d > 15 ? 5 : d >= 11 ? 4 : d >= 4 ? 3 : d >= -2 ? 2 : d >= -15 ? 1 : 0;
    const uint32_t argb = GetLevelColorByKind(k);
    if (kind)
        *kind = k;
    if (color)
        *color = static_cast<int>(argb);
    return argb;
}

uint32_t GetLevelColor(int myLevel, int otherLevel)
{
    return GetLevelColorKind(myLevel, otherLevel, nullptr, nullptr);
}

uint32_t GetLevelRangeColor(int myLevel, int low, int high)
{
    // Outside the range the nearer end is compared: level 20 against 25 to 30 gives d = 5, kind 3,
    // and level 40 gives d = -10, kind 1.
    if (myLevel < low)
        return GetLevelColor(myLevel, low);
    if (myLevel > high)
        return GetLevelColor(myLevel, high);
    return GetLevelColorByKind(2);
}

void TimeToFileTime(uint32_t time, uint64_t *out)
{
    if (out)
        *out = static_cast<uint64_t>(time) * TICKS_PER_SECOND + UNIX_EPOCH_TICKS;
}

void FileTimeToTime(uint64_t *out, FILETIME fileTime)
{
    if (!out)
        return;
    // The high half is widened before the shift, which would otherwise exceed its 32 bits. The
    // comparison below guards the unsigned subtraction from wrapping; fractions of a second are
    // dropped.
    const uint64_t ticks = static_cast<uint64_t>(fileTime.dwHighDateTime) << 32 | fileTime.dwLowDateTime;
    *out = ticks < UNIX_EPOCH_TICKS ? 0 : (ticks - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND;
}
