/*
 * Answers ini file queries by parsing the whole file afresh on each call that reads it, so a
 * change on disk shows at the next call and no state is shared. The file name is first turned into
 * a real path, Load makes sections of entries in file order, the Find helpers pick the first
 * match, and the Copy helpers write the answer into the caller's buffer.
 */
#include "Platform/Files/ProfileApi.h"
#include "Platform/Files/FilePath.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
std::string Trim(const std::string &text)
{
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

struct Entry
{
    std::string key;
    std::string value;
};

struct Section
{
    std::string name;
    std::vector<Entry> entries;
};

// The whole file; a missing file reads as no sections.
std::vector<Section> Load(LPCSTR fileName)
{
    std::vector<Section> sections;
    std::ifstream in(PlatformProfilePath(fileName), std::ios::binary);
    std::string line;
    while (in && std::getline(in, line))
    {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t[0] == '[')
        {
            size_t close = t.find(']');
            // "[Main] x" gives "Main"; without a ']' the rest of the line is the name.
            sections.push_back({Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            continue;
        }
        if (sections.empty())
            continue; // lines before the first section belong to none
        size_t eq = t.find('=');
        Entry e;
        // Only the first '=' splits: "a=b=c" is key "a" with value "b=c". A line without '='
        // becomes a key with an empty value.
        e.key = Trim(t.substr(0, eq));
        if (eq != std::string::npos)
        {
            e.value = Trim(t.substr(eq + 1));
            // Quotes go after the blanks outside them, so blanks inside the quotes survive. A lone
            // quote character is kept, as it has no partner.
            if (e.value.size() >= 2 && (e.value[0] == '"' || e.value[0] == '\'') && e.value.back() == e.value[0])
                e.value = e.value.substr(1, e.value.size() - 2);
        }
        sections.back().entries.push_back(e);
    }
    return sections;
}

// A section name that occurs twice is found at its first place only; entries under the second are
// not looked up, though the list of section names shows both.
const Section *FindSection(const std::vector<Section> &sections, LPCSTR name)
{
    for (const Section &s : sections)
        if (strcasecmp(s.name.c_str(), name) == 0)
            return &s;
    return nullptr;
}

const Entry *FindEntry(const Section *section, LPCSTR key)
{
    if (!section)
        return nullptr;
    for (const Entry &e : section->entries)
        if (strcasecmp(e.key.c_str(), key) == 0)
            return &e;
    return nullptr;
}

DWORD CopyOut(const std::string &text, LPSTR out, DWORD size)
{
    if (!out || size == 0)
        return 0;
    // "hello" with size 4 copies "hel", adds the zero and returns 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<DWORD>(n);
}

// Names each ended by a zero, the list by a second one.
DWORD CopyList(const std::vector<std::string> &names, LPSTR out, DWORD size)
{
    if (!out || size == 0)
        return 0;
    // There is room for one zero only, so the empty list is all that can be given.
    if (size == 1)
    {
        out[0] = 0;
        return 0;
    }
    DWORD pos = 0;
    for (const std::string &name : names)
    {
        if (pos + name.size() + 1 > size - 1)
        {
            // Cut: as much of the name as fits, then the two zeros.
            size_t n = size - 2 - pos;
            std::memcpy(out + pos, name.data(), n);
            out[size - 2] = 0;
            out[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(out + pos, name.data(), name.size());
        pos += static_cast<DWORD>(name.size());
        out[pos++] = 0;
    }
    // The count leaves out this closing zero: "a" and "bc" return 5, their three letters and two
    // zeros.
    out[pos] = 0;
    return pos;
}
} // namespace

std::string PlatformProfilePath(LPCSTR fileName)
{
    if (!fileName || !fileName[0])
        return PlatformUserConfigDir() + "/win.ini";
    // "C:\SbCLI.ini" becomes "SbCLI.ini" in the config folder. "C:\dir\a.ini" has a further
    // separator and "C:\" has no name after it, so both go on to PlatformPath.
    std::string name = fileName;
    // "C:\name" and "C:/name": a file at a drive's root.
    if (name.size() > 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
        (name[2] == '\\' || name[2] == '/') && name.find_first_of("\\/", 3) == std::string::npos)
        return PlatformUserConfigDir() + "/" + name.substr(3);
    if (name.find_first_of("\\/") == std::string::npos)
        return PlatformUserConfigDir() + "/" + name;
    return PlatformPath(fileName);
}

UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName)
{
    if (!appName || !keyName)
        return static_cast<UINT>(defaultValue);
    std::vector<Section> sections = Load(fileName);
    const Entry *e = FindEntry(FindSection(sections, appName), keyName);
    if (!e)
        return static_cast<UINT>(defaultValue);
    // Digits are read up to the first character that is not one: "12abc" gives 12, "-0x10" gives
    // minus 16, and an empty value gives 0, not the default.
    const char *p = e->value.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    unsigned long long value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        // The mask keeps the low 32 bits at each step, so long numbers wrap and never overflow the
        // wider type; setting bit 0x20 turns 'F' into 'f', which counts as 15.
        for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
            value = (value * 16 + (std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10)) &
                    0xffffffffu;
    }
    else
    {
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            value = (value * 10 + (*p - '0')) & 0xffffffffu;
    }
    UINT result = static_cast<UINT>(value);
    // Unsigned subtraction gives the two's complement: "-5" returns 0xFFFFFFFB, which a caller
    // reads back as -5 through INT.
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size,
                               LPCSTR fileName)
{
    std::vector<Section> sections = Load(fileName);
    if (!appName)
    {
        std::vector<std::string> names;
        for (const Section &s : sections)
            names.push_back(s.name);
        return CopyList(names, returnedString, size);
    }
    const Section *section = FindSection(sections, appName);
    if (!keyName)
    {
        std::vector<std::string> names;
        if (section)
            for (const Entry &e : section->entries)
                names.push_back(e.key);
        return CopyList(names, returnedString, size);
    }
    const Entry *e = FindEntry(section, keyName);
    // An entry with an empty value still counts as found, so the default is not used for it.
    if (e)
        return CopyOut(e->value, returnedString, size);
    std::string fallback = defaultValue ? defaultValue : "";
    // Only spaces are cut from the end of the default; tabs and leading blanks stay.
    size_t end = fallback.find_last_not_of(' ');
    fallback = end == std::string::npos ? "" : fallback.substr(0, end + 1);
    return CopyOut(fallback, returnedString, size);
}
