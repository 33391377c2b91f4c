/*
 * Finds resource files, reads them whole and hands out pointers into a process-wide cache.
 * FindResourceA builds the path, loads the file on first use and returns the cached entry;
 * LoadResource passes that same pointer on, and LockResource and SizeofResource read from it.
 * Entries are never erased or altered here, so the pointers stay valid and the later calls need no
 * lock.
 */
#include "Platform/Base/WinResource.h"

#include "Platform/Base/SystemInfo.h"
#include "Platform/Base/WinError.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct PlatformResource
{
    std::vector<char> bytes;
};

namespace
{
// Larger resource files are refused rather than read whole into memory.
constexpr std::streamoff kLargestResource = 256 * 1024 * 1024;

std::mutex g_lock;
std::map<std::string, std::unique_ptr<PlatformResource>> g_resources; // by file path

// The file-name spelling of a resource name or type; empty when it is refused.
std::string PartName(LPCSTR part)
{
    if (!part)
        return {};
    // Tested before any use as text: such a value is a number, not an address, and reading through
    // it would crash. The number 10 becomes "#10".
    if (IS_INTRESOURCE(part))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(part));
    std::string name(part);
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return {};
    // Names are kept in capitals, as a module's resource table keeps them: any case finds them.
    for (char &c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}
} // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    char modulePath[MAX_PATH * 4];
    // A length that fills the buffer means the path was cut short, so it is refused as well.
    DWORD length = GetModuleFileNameA(module, modulePath, sizeof(modulePath));
    if (length == 0 || length >= sizeof(modulePath))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::string fileName = PartName(name);
    const std::string typeName = PartName(type);
    if (fileName.empty() || typeName.empty())
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // For module /opt/app, type 10 and name "logo" this gives /opt/app.res/#10/LOGO.
    const std::string path = std::string(modulePath, length) + ".res/" + typeName + "/" + fileName;
    // Held across the file read too, so two threads asking for one resource load it once. Failures
    // are not cached, and a later call tries the file again.
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_resources.find(path);
    if (found != g_resources.end())
        return found->second.get();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes the position the file's size; a file that did not open counts as -1
    // and is reported as not found.
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || size > kLargestResource)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto resource = std::make_unique<PlatformResource>();
    resource->bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(resource->bytes.data(), size))
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return g_resources.emplace(path, std::move(resource)).first->second.get();
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource)
        SetLastError(ERROR_INVALID_HANDLE);
    return resource;
}

LPVOID LockResource(HGLOBAL data)
{
    auto *resource = static_cast<PlatformResource *>(data);
    return resource && !resource->bytes.empty() ? resource->bytes.data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    if (!resource)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Fits a DWORD because FindResourceA refuses files above kLargestResource.
    return static_cast<DWORD>(resource->bytes.size());
}
