// The component-object run time (ObjBase.h) and the automation strings and values (OleAuto.h).
#include "Platform/Base/ObjBase.h"
#include "Platform/Base/ObjBaseTesting.h"
#include "Platform/Base/OleAuto.h"

#include "Platform/Base/WinBase.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// CoCreateInstance refuses to work on a thread while this is zero, whatever other threads have
// initialised.
thread_local int t_initCount = 0;

// The handle and entry stay null until the first CoCreateInstance that needs them, then are kept
// so that later instances skip dlopen and dlsym.
struct Server
{
    CLSID clsid;
    std::string library;
    void *handle = nullptr;
    LPFNGETCLASSOBJECT entry = nullptr;
};

// Guards the list and also the handle and entry fields that CoCreateInstance fills in late.
std::mutex g_serversLock;

// Callers hold g_serversLock for as long as they use the list or a pointer into it, since a
// registration may grow the vector and move its entries.
std::vector<Server> &Servers()
{
    // The platform's own servers: the web browser control (WebKitGTK, loaded only when a page is
    // first shown).
    static std::vector<Server> servers = {
        {{0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}}, "libPlatformWeb.so"},
    };
    return servers;
}

// The server's library: beside the platform's own library first (the build and the install keep
// them together), then wherever the loader finds it.
void *LoadServer(const std::string &library)
{
    Dl_info info{};
    // dladdr on a function of this library yields the path the library was loaded from. Keeping it
    // up to the last slash turns "/opt/app/libA.so" into "/opt/app/", to which the server's name
    // is added. A path without a slash gives no directory, so only the loader's search is left.
    if (dladdr(reinterpret_cast<void *>(&CoCreateInstance), &info) && info.dli_fname)
    {
        std::string path(info.dli_fname);
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
        {
            path.resize(slash + 1);
            path += library;
            if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
                return handle;
        }
    }
    // When this attempt fails too, the dlerror text the caller logs describes this one, not the
    // attempt beside the platform's library.
    return dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void Debug(const std::string &line)
{
    OutputDebugStringA(line.c_str());
}

std::string Text(REFGUID guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

// BSTR: the byte length (a 32-bit count) sits right before the characters.
const size_t kPrefix = sizeof(uint32_t) < alignof(std::max_align_t) ? alignof(std::max_align_t) : sizeof(uint32_t);
} // namespace

HRESULT CoInitialize(LPVOID)
{
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_initCount > 0)
        --t_initCount;
}

int PlatformComInitCount()
{
    return t_initCount;
}

void PlatformRegisterInprocServer(REFCLSID clsid, const char *library)
{
    std::lock_guard<std::mutex> guard(g_serversLock);
    for (Server &server : Servers())
    {
        if (server.clsid == clsid)
        {
            // Dropping the cached handle and entry makes the next CoCreateInstance load the new
            // library; otherwise it would go on calling the old one.
            server.library = library ? library : "";
            server.handle = nullptr;
            server.entry = nullptr;
            return;
        }
    }
    Servers().push_back({clsid, library ? library : ""});
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID *object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (t_initCount == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // CLSCTX_ALL passes because it contains the in-process bit; CLSCTX_LOCAL_SERVER alone (0x4) is
    // refused before any lookup.
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    LPFNGETCLASSOBJECT entry = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_serversLock);
        Server *found = nullptr;
        for (Server &server : Servers())
            if (server.clsid == clsid)
                found = &server;
        if (!found)
        {
            Debug("CoCreateInstance: class " + Text(clsid) + " is not registered\n");
            return REGDB_E_CLASSNOTREG;
        }
        // Failures are not remembered: a library that did not load is tried again on the next
        // call, and one that lacks the export keeps its handle and only repeats the dlsym.
        if (!found->entry)
        {
            if (!found->handle)
                found->handle = LoadServer(found->library);
            if (!found->handle)
            {
                const char *why = dlerror();
                Debug("CoCreateInstance: the server " + found->library + " cannot be loaded: " + (why ? why : "") +
                      "\n");
                return CO_E_DLLNOTFOUND;
            }
            found->entry = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(found->handle, "DllGetClassObject"));
            if (!found->entry)
            {
                Debug("CoCreateInstance: the server " + found->library + " has no DllGetClassObject\n");
                return CO_E_ERRORINDLL;
            }
        }
        // The entry is copied out so that the server runs without the lock. The mutex is not
        // recursive, so a server that itself calls CoCreateInstance would otherwise deadlock.
        entry = found->entry;
    }
    IClassFactory *factory = nullptr;
    HRESULT result = entry(clsid, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    // A server that reports success but hands back no factory is turned into a failure here,
    // before the null pointer is used.
    if (FAILED(result) || !factory)
        return FAILED(result) ? result : E_UNEXPECTED;
    result = factory->CreateInstance(nullptr, riid, object);
    // The factory serves this one instance, so its reference is given back whether or not the
    // creation succeeded.
    factory->Release();
    if (FAILED(result))
        *object = nullptr;
    return result;
}

LPVOID CoTaskMemAlloc(size_t bytes)
{
    // malloc(0) may return null, which a caller would take for lack of memory, so an empty request
    // still gets one byte.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}

// ---- BSTR and VARIANT --------------------------------------------------------------------------

BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    // The bound keeps length + 1 from wrapping to 0 and the byte count within its 32-bit prefix.
    if (length > (UINT32_MAX - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    auto *block = static_cast<unsigned char *>(std::malloc(kPrefix + (length + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t bytes = length * static_cast<uint32_t>(sizeof(OLECHAR));
    // The count fills the last four bytes of the prefix. With a 16-byte prefix it lies at bytes 12
    // to 15 and the characters start at 16, which keeps them aligned as malloc's block is.
    std::memcpy(block + kPrefix - sizeof(uint32_t), &bytes, sizeof bytes);
    auto *characters = reinterpret_cast<OLECHAR *>(block + kPrefix);
    // Copying by length keeps zeros inside the text. Without a text the string is all zeros, for
    // the caller to fill.
    if (text)
        std::memcpy(characters, text, length * sizeof(OLECHAR));
    else
        std::memset(characters, 0, length * sizeof(OLECHAR));
    characters[length] = 0;
    return characters;
}

BSTR SysAllocString(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    // The pointer handed out lies kPrefix past the start of the allocation, so free needs it moved
    // back.
    if (text)
        std::free(reinterpret_cast<unsigned char *>(text) - kPrefix);
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<unsigned char *>(text) - sizeof(uint32_t), sizeof bytes);
    // The length comes from the stored byte count, not from a search for the terminator, so
    // embedded zeros count as characters.
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT *value)
{
    if (value)
    {
        std::memset(value, 0, sizeof *value);
        value->vt = VT_EMPTY;
    }
}

HRESULT VariantClear(VARIANT *value)
{
    if (!value)
        return E_INVALIDARG;
    // A by-reference value does not own what it points to, so it is only reset and nothing is
    // freed.
    if (!(value->vt & VT_BYREF))
    {
        switch (value->vt)
        {
        case VT_BSTR:
            SysFreeString(value->bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (value->punkVal)
                value->punkVal->Release();
            break;
        default:
            break;
        }
    }
    // Resetting to VT_EMPTY drops the stale pointer, so clearing the same value twice does not
    // release it twice.
    VariantInit(value);
    return S_OK;
}
