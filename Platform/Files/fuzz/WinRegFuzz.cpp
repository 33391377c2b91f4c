// Random bytes as the registry store file, read through the registry calls the game makes (with
// buffers of several sizes), then one value written: the rewritten file must give back every value
// read before, and the value written.
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Files/WinReg.h"
#include "Platform/Files/WinRegTesting.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
std::string s_folder;

void DiscardLog(const char *, void *)
{
}

// The value's bytes as "<status>:<type>:<bytes>"; the buffer is read in full and in a short form.
std::string Read(const char *key, const char *name)
{
    HKEY handle = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle);
    if (status != ERROR_SUCCESS)
        return "open " + std::to_string(status);
    char buffer[512];
    DWORD size = 3;
    DWORD type = 0;
    RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    size = sizeof buffer;
    status = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return std::to_string(status);
    if (size > sizeof buffer)
        std::abort();
    return std::to_string(type) + ":" + std::string(buffer, size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink(&DiscardLog, nullptr);
    char folder[] = "/tmp/winreg-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    s_folder = folder;
    PlatformSetRegistryFolder(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string file = s_folder + "/registry.txt";
    FILE *fp = std::fopen(file.c_str(), "wb");
    if (!fp)
        std::abort();
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    const char *const key = "Software\\Quarnetz\\Sorbeting";
    const char *const patcher = "Software\\Quarnetz\\Sorbeting\\Patcher";
    const std::string version = Read(key, "Version");
    const std::string install = Read(key, "InstallPath");
    const std::string patch = Read(patcher, "Version");
    const std::string other = Read("A", "");

    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        std::abort();
    const char text[] = "written \"\\ value\n";
    if (RegSetValueExA(handle, "Written", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text) !=
        ERROR_SUCCESS)
        std::abort();
    RegCloseKey(handle);
    if (Read(key, "Version") != version || Read(key, "InstallPath") != install || Read(patcher, "Version") != patch ||
        Read("A", "") != other)
        std::abort();
    if (Read("Fuzz", "Written") != "1:" + std::string(text, sizeof text))
        std::abort();
    return 0;
}
