// The chat window's wrap of one received line over the real chat font (the 3D library on an
// offscreen window): lines of bytes the font draws without width (a control byte), which never
// reach the wrap width and are walked whole, beside ordinary text, which wraps after one display
// line. The time per byte of the control lines stays flat from 1,000 to 32,766 bytes.
#include "RaCChatWindow.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"
#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <benchmark/benchmark.h>

#include <string>

// The plug-in level's tables, empty: the wrap needs no game call, screen, kind or class.
RaGAMECALLS g_RaGameCalls = {};
RaUICALLS g_RaUICalls = {};
extern const RaUICLASSBINDING g_RaUIClassBindings[] = {{nullptr, nullptr}};
extern const RaOBJECTKIND g_RaObjectKinds[] = {{-1, nullptr}};
extern const RaRESIZEFRAMEKIND g_RaResizeFrameKinds[] = {{-1, nullptr}};

namespace
{
// The chat window with the library's font through a screen holder's frame root, as the game page
// gives it.
class Scene
{
  public:
    static Scene &Get()
    {
        static Scene scene;
        return scene;
    }

    RaCChatWindow *window = nullptr;

  private:
    Scene()
    {
        UseOffscreenVideo();
        if (!PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL))
            return;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "RaCChatWindowBench";
        RegisterClassA(&wc);
        HWND hwnd = CreateWindowExA(0, "RaCChatWindowBench", "", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                    nullptr);
        auto *library = new VaCVane3D3(nullptr);
        VaINITINFO info = {hwnd, 64, 64, 32, 0, 0, 0, 1, nullptr};
        if (!hwnd || library->Init(&info) != 1 || library->InitDeviceObjects() != 1)
            return;
        auto *control = new RaCControl;
        control->SetVane3D3(library);
        auto *root = new RaCGameFrameRoot;
        root->SetControl(control);
        RaCChatWindow *chat = GetChatWindow();
        chat->SetFrameRoot(root);
        chat->SetWrapWidth(RaCChatWindow::WRAP_WIDTH);
        // Without the font a line never wraps.
        if (chat->FindWrapPoint(std::string(200, 'W').c_str()) < 200)
            window = chat;
    }
};

void Wrap(benchmark::State &state, const std::string &line)
{
    RaCChatWindow *window = Scene::Get().window;
    if (!window)
    {
        state.SkipWithError("no offscreen device or chat font");
        return;
    }
    int wrap = 0;
    for (auto _ : state)
    {
        wrap = window->FindWrapPoint(line.c_str());
        benchmark::DoNotOptimize(wrap);
    }
    state.counters["wrap"] = wrap;
    state.SetBytesProcessed(int64_t(state.iterations()) * wrap);
}

void ControlBytes(benchmark::State &state)
{
    Wrap(state, std::string(size_t(state.range(0)), '\x01'));
}
BENCHMARK(ControlBytes)->Arg(1000)->Arg(32766)->Unit(benchmark::kMicrosecond);

void OrdinaryText(benchmark::State &state)
{
    std::string line;
    while (line.size() < size_t(state.range(0)))
        line += "The quick brown fox jumps over the lazy dog. ";
    line.resize(size_t(state.range(0)));
    Wrap(state, line);
}
BENCHMARK(OrdinaryText)->Arg(1000)->Arg(32766)->Unit(benchmark::kMicrosecond);
} // namespace
