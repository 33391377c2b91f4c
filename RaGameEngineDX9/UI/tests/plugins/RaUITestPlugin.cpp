// The UI manager's test plug-ins, built as the window plug-in (RAUI_TEST_PANEWIN: an IME object
// and a key-state object) and as the renderer (RAUI_TEST_RENDERER: the recording renderer with
// its Init answer set by the test). Each logs the calls the UI manager makes; the tests read the
// log and set the answer through the library's own exports.
#include "MIIme.h"
#include "MInterfaceID.h"
#include "MUnknown.h"
#include "MWindowInfo.h"

#include "TestSupport/MRecordingRenderer.h"

#include <cstdio>
#include <string>
#include <vector>

// Lets a test follow from outside what a loaded library is asked to do. MCreateObject makes the
// object for an interface id, overrides of that object append text to g_Calls, and the other
// exports hand out this list and set what Init answers. Nothing here empties the list, so entries
// pile up in call order until the test clears them. The exports have C linkage and default
// visibility, so they can be looked up by plain name.
#define RAUI_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
std::vector<std::string> g_Calls;
int32_t g_InitResult = 0;

void Note(const std::string &call)
{
    g_Calls.push_back(call);
}

// Every value arrives as long long, so a format may use only %lld, at most four times; surplus
// values are ignored. Text beyond 159 characters is cut off.
std::string Format(const char *format, long long a = 0, long long b = 0, long long c = 0, long long d = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

#if defined(RAUI_TEST_PANEWIN)
class TestIme : public MUnknown, public MIIme
{
  public:
    int32_t AddRef() override
    {
        return MUnknown::AddRef();
    }
    int32_t Release() override
    {
        return MUnknown::Release();
    }
    // The cast picks the MIIme part, whose address can differ from that of the MUnknown part. A
    // null id is not compared but goes to the base with the unknown ids.
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (id && *id == MIID_IME)
            return Answer(static_cast<MIIme *>(this), out);
        return MUnknown::QueryInterface(id, out);
    }
    bool AttachWindow(const MWindowInfo *w) override
    {
        // Seven values need two Format calls; the first uses three of its four, so its trailing 0
        // is never printed.
        Note(Format("AttachWindow(%lld,%lld,%lld,", w->size, w->mode, w->reserved, 0) +
             Format("%lld,%lld,%lld,%lld)", static_cast<long long>(reinterpret_cast<intptr_t>(w->hWnd)), w->width,
                    w->height, w->flag));
        return true;
    }
    void AssociateContext(bool on) override
    {
        Note(Format("AssociateContext(%lld)", on));
    }
    bool HasContext() override
    {
        return false;
    }
    bool CreateSwitch(void **) override
    {
        return false;
    }
    bool SetConversionStatus(const MImeConversion *) override
    {
        return false;
    }
    bool GetConversionStatus(MImeConversion *) override
    {
        return false;
    }
    void SetOpenStatus(bool) override
    {
    }
    bool GetOpenStatus() override
    {
        return false;
    }
    int32_t GetCompositionString(uint32_t, void *, int32_t) override
    {
        return 0;
    }
    bool GetCandidateList(MICandidateList **) override
    {
        return false;
    }
    void SetListener(MITextListener *) override
    {
    }
    // Each message is noted in decimal before the answer, taken or not: WM_CHAR reads
    // HandleWindowMessage(258).
    bool HandleWindowMessage(uint32_t message, uint32_t, int32_t) override
    {
        Note(Format("HandleWindowMessage(%lld)", message));
        return message == 0x0102; // WM_CHAR: the IME takes it
    }
    ~TestIme() override
    {
        Note("~Ime");
    }
};

class TestKeyState : public MUnknown
{
  public:
    ~TestKeyState() override
    {
        Note("~KeyState");
    }
};
#endif

#if defined(RAUI_TEST_RENDERER)
class TestRenderer : public MRecordingRenderer
{
  public:
    int32_t Init(IDirect3DDevice9 *device, HWND window) override
    {
        // Pointers are logged as decimal numbers: device 0x1000 and window 0x2000 give
        // Init(4096,8192).
        Note(Format("Init(%lld,%lld)", static_cast<long long>(reinterpret_cast<intptr_t>(device)),
                    static_cast<long long>(reinterpret_cast<intptr_t>(window))));
        return g_InitResult;
    }
    int32_t SetClearColor(int32_t r, int32_t g, int32_t b) override
    {
        Note(Format("SetClearColor(%lld,%lld,%lld)", r, g, b));
        return 0;
    }
    void SetScreenRect(const RECT *rect) override
    {
        Note(Format("SetScreenRect(%lld,%lld,%lld,%lld)", rect->left, rect->top, rect->right, rect->bottom));
    }
    void OnLostDevice() override
    {
        Note("OnLostDevice()");
    }
    void OnResetDevice() override
    {
        Note("OnResetDevice()");
    }
    ~TestRenderer() override
    {
        Note("~Renderer");
    }
};
#endif
} // namespace

// This is the live list, not a copy: later calls show up in it, and the pointer is dead once the
// library is unloaded.
RAUI_TEST_EXPORT std::vector<std::string> *RaUITestCalls()
{
    return &g_Calls;
}

RAUI_TEST_EXPORT void RaUITestSetInitResult(int32_t result)
{
    g_InitResult = result;
}

RAUI_TEST_EXPORT bool MCreateObject(const MInterfaceID *id, void **out)
{
    if (!id || !out)
        return false;
#if defined(RAUI_TEST_PANEWIN)
    if (*id == MIID_IME)
    {
        *out = static_cast<MIIme *>(new TestIme);
        return true;
    }
    // Only lifetime can be observed here: the object has no keyboard methods, so a caller may hold
    // and release it but not ask for keys.
    if (*id == MIID_KEYBOARD)
    {
        *out = static_cast<MIUnknown *>(new TestKeyState);
        return true;
    }
#else
    if (*id == MIID_RENDERER)
    {
        *out = static_cast<MRenderer *>(new TestRenderer);
        return true;
    }
#endif
    return false;
}
