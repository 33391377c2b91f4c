/*
 * Finds out where the game is installed and which version it is, and keeps a few process-wide
 * values. Construction sets the defaults and the registry key; Init then reads the registry, or
 * the working folder with "-nocheckregistry", and fills in the folder and version that the getters
 * return. ReadPatchFile supplies the patch number both for the log and for GetPatchVersion.
 * Failures on the registry path end in Fail, which logs, shows a message box and returns 0.
 */
#include "RaCGameConfig.h"
#include "RaCLocaleString.h"

#include "KoLogger3.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Files/FilePath.h"
#include "Platform/Files/ProcessEnv.h"
#include "Platform/Files/WinReg.h"
#include "Platform/Window/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <string>

RaCGameConfig g_GameConfig;

namespace
{
const char *const kCodeVersion = "2006.11.13.21.06";

// Searches the whole command line for the text, so it also matches inside a longer word:
// "-noserver" contains "-noser".
bool HasSwitch(const char *name)
{
    const char *line = GetCommandLineA();
    return line && std::strstr(line, name) != nullptr;
}

// A text value of the open key; false when it is missing, too long for 512 bytes or not a text.
bool QueryText(HKEY key, const char *name, KoStr &out)
{
    char buffer[512];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    // A value that does not fit in the buffer makes the query return ERROR_MORE_DATA, so it is
    // refused rather than cut short.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ)
        return false;
    // Registry text may be stored without a closing zero, so the length is bounded by the size the
    // query returned.
    out = std::string(buffer, strnlen(buffer, size)).c_str();
    return true;
}

// The working folder's "verinfo.pkg": -1 when it cannot be opened, 0 when it holds no number
// (anything but blanks around one decimal number of 32 bits), 1 with the number.
int ReadPatchFile(unsigned long &number)
{
    number = 0;
    char folder[1024];
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        return -1;
    FILE *fp = std::fopen(PlatformPath((std::string(folder) + "\\verinfo.pkg").c_str()).c_str(), "rb");
    if (!fp)
        return -1;
    char text[64];
    size_t size = std::fread(text, 1, sizeof text, fp);
    // One more read tells a file of exactly 64 bytes, which is still parsed, from a longer one.
    const bool whole = std::fgetc(fp) == EOF;
    std::fclose(fp);
    if (!whole)
        return 0; // longer than any number
    size_t pos = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (pos < size && blank(text[pos]))
        ++pos;
    uint64_t value = 0;
    size_t digits = 0;
    for (; pos < size && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits)
    {
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        // Testing after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow. 4294967295 passes, 4294967296 gives 0.
        if (value > 0xFFFFFFFFu)
            return 0;
    }
    while (pos < size && blank(text[pos]))
        ++pos;
    // Anything left after the trailing blanks rejects the file: " 12" with a line end gives 12,
    // while "12 34" stops at the 3 and gives 0.
    if (digits == 0 || pos != size)
        return 0;
    number = static_cast<unsigned long>(value);
    return 1;
}
} // namespace

// m_Values{} zeroes all four slots, as Clear sets only the two that are in use.
RaCGameConfig::RaCGameConfig() : m_Values{}, m_dwRegPatchVersion(0)
{
    Clear();
    m_strRegKey = "Software\\Quarnetz\\Sorbeting";
    m_strModelsFolder = "\\Models\\";
}

RaCGameConfig::~RaCGameConfig() = default;

void RaCGameConfig::Clear()
{
    m_Values[RACONFIG_GAMEWINDOW] = 0;
    m_Values[RACONFIG_USESERVER] = HasSwitch("-noser") ? 0 : 1;
}

int RaCGameConfig::Init()
{
    return HasSwitch("-nocheckregistry") ? Init_NoCheckRegistry() : Init_CheckRegistry();
}

void RaCGameConfig::Finish()
{
}

void RaCGameConfig::SetGameConfig(RACONFIG_TYPE index, unsigned long value)
{
    if (index < 0 || index >= RACONFIG_MAX)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameConfig::SetGameConfig index %d out of range\n", static_cast<int>(index));
        return;
    }
    m_Values[index] = value;
}

void RaCGameConfig::GetGameConfig(RACONFIG_TYPE index, unsigned long *value)
{
    if (!value)
        return;
    if (index < 0 || index >= RACONFIG_MAX)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameConfig::GetGameConfig index %d out of range\n", static_cast<int>(index));
        return;
    }
    *value = m_Values[index];
}

KoStr RaCGameConfig::GetVersion()
{
    return m_strVersion;
}

KoStr RaCGameConfig::GetCodeVersion()
{
    return KoStr(kCodeVersion);
}

KoStr RaCGameConfig::GetInstallPath()
{
    KoStr path(m_strInstallPath);
    path += "\\";
    return path;
}

// With the install folder "C:\Game" and the name "Sound" the result is "C:\Game\Models\Sound\",
// ready for a file name to be appended. A null name counts as an empty one.
KoStr RaCGameConfig::GetObjectPath(const char *name)
{
    KoStr path(m_strInstallPath);
    path += m_strModelsFolder;
    path += name ? name : "";
    path += "\\";
    return path;
}

// ReadPatchFile zeroes the number before anything can fail, so its result need not be tested here.
// The file is read again on each call.
unsigned long RaCGameConfig::GetPatchVersion()
{
    unsigned long number = 0;
    ReadPatchFile(number);
    return number;
}

// Version and InstallPath are required, and the key is closed on each way out. The Patcher subkey
// may be missing, but when it exists its Version must be readable and exactly 4 bytes long.
int RaCGameConfig::Init_CheckRegistry()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, m_strRegKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return Fail();
    KoStr text;
    if (!QueryText(key, "Version", text))
    {
        RegCloseKey(key);
        return Fail();
    }
    m_strVersion = text;
    g_Log.Print("Game Version %s\n", m_strVersion.CStr());
    g_Log.Print("Code Version %s\n", kCodeVersion);
    if (!QueryText(key, "InstallPath", text))
    {
        RegCloseKey(key);
        return Fail();
    }
    m_strInstallPath = text;
    g_Log.Print("InstallPath '%s'\n", m_strInstallPath.CStr());
    RegCloseKey(key);

    KoStr patcherKey(m_strRegKey);
    patcherKey += "\\Patcher";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, patcherKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        g_Log.Print("Registry Folder(Patcher) isn't exist\n");
    else
    {
        uint32_t version = 0;
        DWORD size = sizeof version;
        const LSTATUS status =
            RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<LPBYTE>(&version), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || size != sizeof version)
            return Fail();
        m_dwRegPatchVersion = version;
        g_Log.Print("Patch Version(Reg) 0x%08x(%d)\n", version, static_cast<int>(version));
    }
    LogPatchVersionFile();
    return 1;
}

// Leaves the version empty and takes the working folder as the install folder. A failure here
// returns 0 without the message box that Fail shows.
int RaCGameConfig::Init_NoCheckRegistry()
{
    m_strVersion = "";
    g_Log.Print("Game Version unknown(-nocheckregistry)\n");
    g_Log.Print("Code Version %s\n", kCodeVersion);
    char folder[1024];
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("GetCurrentDirectory Failed\n");
        m_strInstallPath = "";
        return 0;
    }
    // A Linux folder ends in '/' only at the root, which then becomes "" and still resolves.
    int end = static_cast<int>(length);
    // Strips trailing separators, since GetInstallPath and GetObjectPath add their own: "C:\Game\"
    // becomes "C:\Game".
    while (end > 0 && (folder[end - 1] == '\\' || folder[end - 1] == '/'))
        --end;
    m_strInstallPath = std::string(folder, static_cast<size_t>(end)).c_str();
    g_Log.Print("InstallPath '%s'\n", m_strInstallPath.CStr());
    LogPatchVersionFile();
    return 1;
}

void RaCGameConfig::LogPatchVersionFile()
{
    unsigned long number = 0;
    const int found = ReadPatchFile(number);
    if (found < 0)
        g_Log.Print("Patch Version File isn't exist\n");
    else if (found == 0)
        g_Log.Print("Patch Version isn't exist\n");
    else
        g_Log.Print("Patch Version %d\n", static_cast<int>(number));
}

// Returns 0 so that callers can write return Fail(). The built-in English text is used when locale
// string 101 comes back empty.
int RaCGameConfig::Fail()
{
    g_Log.Print("Reading Registry failed!\n");
    std::string text = GetLocaleStringEx(101, nullptr, 1, 1);
    if (text.empty())
        text = "Checking your registery. Your registery is Damaged. Please reinstall game.";
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
    return 0;
}
