// Random bytes as what reaches the host from outside: a page's title (UTF-16 units, through the
// event sink) and an address in the system code page (through Navigate, to a stand-in browser),
// on the headless window back end, where the host has no browser of its own.
#include "CWebContainer.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/ObjBase.h"
#include "Platform/Window/WinUserTesting.h"
#include "TestSupport/FuzzScratch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Takes the addresses the host hands on.
class AddressBrowser : public IWebBrowser2
{
  public:
    std::u16string last;
    int calls = 0;

    HRESULT QueryInterface(REFIID, void **object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        return 1;
    }
    ULONG Release() override
    {
        return 1;
    }
    HRESULT GetTypeInfoCount(UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPCOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT Navigate2(VARIANT *url, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override
    {
        ++calls;
        last.assign(url->bstrVal, SysStringLen(url->bstrVal));
        return S_OK;
    }
    HRESULT get_Document(IDispatch **document) override
    {
        *document = nullptr;
        return E_FAIL;
    }
    HRESULT get_LocationURL(BSTR *) override
    {
        return E_NOTIMPL;
    }
};

HWND g_parent = nullptr;
CWebContainer *g_host = nullptr;
AddressBrowser g_browser;

void Setup()
{
    PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
    CoInitialize(nullptr);
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = DefWindowProcA;
    parentClass.lpszClassName = "FuzzGameWindow";
    RegisterClassA(&parentClass);
    g_parent = CreateWindowExA(0, "FuzzGameWindow", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    g_host = new CWebContainer(true);
    const RECT place{0, 0, 400, 300};
    if (!g_parent || !g_host->Create(g_parent, place, WS_CHILD, 0))
        std::abort();
    g_host->webBrowser = &g_browser;
    std::atexit([] {
        g_host->webBrowser = nullptr;
        delete g_host;
        DestroyWindow(g_parent);
    });
}

void Title(const uint8_t *data, size_t size)
{
    std::u16string title(size / 2, u'\0');
    std::memcpy(title.data(), data, title.size() * 2);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(title.data(), static_cast<UINT>(title.size()));
    DISPPARAMS params{&value, nullptr, 1, 0};
    g_host->eventSink.Invoke(DISPID_TITLECHANGE, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    VariantClear(&value);
    char text[2048];
    std::memset(text, 0x55, sizeof text);
    const LRESULT length = SendMessageA(g_host->hostWindow, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    if (length < 0 || length > CWebContainer::MAX_TITLE - 1 || text[length] != '\0')
        std::abort(); // cut and terminated within the title's bytes
    // What was kept is the conversion of a whole start of the title.
    const int whole =
        WideCharToMultiByte(CP_ACP, 0, title.data(), static_cast<int>(title.size()), nullptr, 0, nullptr, nullptr);
    std::string all(static_cast<size_t>(whole > 0 ? whole : 0), '\0');
    if (whole > 0)
        WideCharToMultiByte(CP_ACP, 0, title.data(), static_cast<int>(title.size()), all.data(), whole, nullptr,
                            nullptr);
    const std::string kept(text, static_cast<size_t>(length));
    if (kept != all.substr(0, kept.size()))
        std::abort();
}

void Address(const uint8_t *data, size_t size)
{
    const std::string address(reinterpret_cast<const char *>(data), size);
    const int units = MultiByteToWideChar(CP_ACP, 0, address.c_str(), -1, nullptr, 0);
    const int before = g_browser.calls;
    g_host->Navigate(address.c_str());
    const bool handedOn = g_browser.calls != before;
    if (handedOn != (units > 0 && units <= CWebContainer::MAX_ADDRESS))
        std::abort(); // refused exactly when it does not fit
    if (handedOn && g_browser.last.size() != static_cast<size_t>(units - 1))
        std::abort(); // never cut
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        // A Korean title ("상점") and an address with a Korean path and an odd byte.
        SbFuzz::WriteSeed(folder, "title", std::string("\x00\xC1\xC0\x10\xC8", 5));
        SbFuzz::WriteSeed(folder, "address", std::string("\x01http://127.0.0.1/\xBB\xF3\xC1\xA1/\x80", 24));
        // A title longer than the window text ("한" 600 times) and an address one unit too long.
        std::string longTitle(1, '\0');
        for (int i = 0; i < 600; ++i)
            longTitle += "\x5C\xD5";
        SbFuzz::WriteSeed(folder, "long-title", longTitle);
        SbFuzz::WriteSeed(folder, "long-address", "\x01http://127.0.0.1/" + std::string(4096 - 17, 'a'));
        std::exit(0);
    }
    SbFuzz::Scratch(); // quiet logging
    Setup();
    return 0;
}

// The first byte chooses the title (even) or the address (odd).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        Title(data + 1, size - 1);
    else
        Address(data + 1, size - 1);
    return 0;
}
