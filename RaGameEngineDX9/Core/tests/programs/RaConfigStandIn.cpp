// Stands in for the settings program in the engine's start-up tests: records that it ran in the file
// RACONFIG_RECORD names and, when RACONFIG_FIX names an install folder, writes the registry values
// the game reads at start-up, as the settings program repairs a damaged installation.
#include "Platform/Files/WinReg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void SetText(HKEY key, const char *name, const char *text)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
}
} // namespace

int main()
{
    if (const char *record = std::getenv("RACONFIG_RECORD"))
    {
        if (FILE *file = std::fopen(record, "a"))
        {
            std::fputs("started\n", file);
            std::fclose(file);
        }
    }
    if (const char *install = std::getenv("RACONFIG_FIX"))
    {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return 1;
        SetText(key, "Version", "1.0.0.0");
        SetText(key, "InstallPath", install);
        RegCloseKey(key);
    }
    return 0;
}
