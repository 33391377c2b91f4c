// What the input method hands the IME object, at random: SDL's editing and typed text (UTF-8 of
// any kind) turned into the context's composition and result, the composition step reading them,
// and candidate lists of any bytes read and walked. The first byte chooses the case. Nothing may
// crash, overrun or hand the listener a text longer than its length says.
#include "MCandidateList.h"
#include "MIme.h"
#include "MWindowInfo.h"

#include "Platform/Window/ImmBackend.h"
#include "Platform/Window/ImmTesting.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Reads every byte it is given.
class TouchingListener : public MITextListener
{
  public:
    int32_t AddRef() override
    {
        return 2;
    }
    int32_t Release() override
    {
        return 1;
    }
    bool QueryInterface(const MInterfaceID *, void **) override
    {
        return false;
    }
    void OnStartComposition(MIIme *) override
    {
    }
    void OnEndComposition(MIIme *) override
    {
    }
    void OnText(MIIme *, uint32_t flags, const char *text, int32_t length) override
    {
        // A typed character is one byte; composition texts end in a zero right behind them.
        if (!text || length < 0 || (!(flags == 0 && length == 1) && std::strlen(text) != static_cast<size_t>(length)))
            __builtin_trap();
        for (int32_t i = 0; i < length; ++i)
            sum += static_cast<unsigned char>(text[i]);
    }
    void OnCandidateList(MIIme *, int32_t) override
    {
    }
    void OnConversionMode(MIIme *) override
    {
    }
    void AttachIme(MIIme *) override
    {
    }
    unsigned sum = 0;
};

LRESULT CALLBACK FuzzProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Setup
{
    Setup()
    {
        PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &FuzzProc;
        wc.lpszClassName = "PanewinFuzz";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PanewinFuzz", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        context = ImmGetContext(window);
        ime = new MIme;
        const MWindowInfo info = {sizeof(MWindowInfo), 0, 0, window, 10, 10, 1};
        ime->AttachWindow(&info);
        ime->SetListener(&listener);
    }
    HWND window;
    HIMC context;
    MIme *ime;
    TouchingListener listener;
};

// Every message the events posted, through the IME object as the game's window procedure would.
void Deliver(Setup &s)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!s.ime->HandleWindowMessage(msg.message, static_cast<uint32_t>(msg.wParam),
                                        static_cast<int32_t>(msg.lParam)))
            DispatchMessageA(&msg);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup s;
    if (size < 3)
        return 0;
    const uint8_t mode = data[0] % 3;
    const int start = static_cast<int8_t>(data[1]);
    const int length = static_cast<int8_t>(data[2]);
    data += 3;
    size -= 3;
    if (mode == 0)
    {
        // Editing texts and a commit, split at the first zero bytes.
        std::string text(reinterpret_cast<const char *>(data), size);
        size_t at = 0;
        for (int step = 0; step < 3 && at <= text.size(); ++step)
        {
            const size_t end = std::min(text.find('\0', at), text.size());
            const std::string piece = text.substr(at, end - at);
            if (step < 2)
                ImmBackend::Editing(s.window, piece.c_str(), start, length);
            else if (!ImmBackend::Commit(s.window, piece.c_str()))
                ImmBackend::Editing(s.window, "", 0, 0);
            Deliver(s);
            at = end + 1;
        }
        char buffer[16];
        s.ime->GetCompositionString(2, buffer, sizeof(buffer));
        s.ime->GetCompositionString(4, buffer, sizeof(buffer));
        s.ime->GetCompositionString(1, buffer, sizeof(buffer));
    }
    else if (mode == 1)
    {
        // A composition and a result of any bytes, read by the composition step.
        const size_t half = size / 2;
        PlatformImmSetComposition(s.context, reinterpret_cast<const char *>(data), static_cast<int>(half), nullptr,
                                  start);
        PlatformImmSetResult(s.context, reinterpret_cast<const char *>(data + half), static_cast<int>(size - half));
        s.ime->HandleWindowMessage(WM_IME_COMPOSITION, 0, static_cast<int32_t>(static_cast<uint8_t>(length)) << 4);
        s.ime->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_COMPATTR);
        s.ime->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    }
    else
    {
        // A candidate list of any bytes, every candidate walked to its end.
        PlatformImmFailCandidateReads(start < -100 ? 1 : 0);
        PlatformImmSetCandidateList(s.context, data, static_cast<DWORD>(size));
        MICandidateList *list = nullptr;
        if (s.ime->GetCandidateList(&list))
        {
            const uint32_t count = list->GetCount() < 4096 ? list->GetCount() : 4096;
            for (uint32_t i = 0; i <= count; ++i)
                if (const char *candidate = list->GetCandidate(static_cast<int32_t>(i)))
                    s.listener.sum += static_cast<unsigned>(std::strlen(candidate));
            s.listener.sum += list->GetSelection() + list->GetPageSize() + list->GetPageStart();
            list->Release();
        }
    }
    return 0;
}
