// A laid-out rich text drawn every frame, as tooltips and help balloons are, against the 3D
// library's font drawing the same characters as plain lines, on one offscreen 1024 x 768 window:
// 10 lines of two colour runs each. Every frame ends with glFinish, so the time is the drawing's.
#include "TrCTrlDX.h"

#include "VaCFont.h"
#include "VaCVane3D3.h"

#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int WIDTH = 1024, HEIGHT = 768, LINES = 10;
// The names give the colour each run gets in the rich text; the strings are 13 and 17 characters,
// so a line has 30.
const char RED[] = "Quest reward ", GREEN[] = "1500 points today";

// Built once, on the first Get, and shared by both benchmarks. When a step of the set-up fails,
// the constructor returns with text and font still null, which is what each benchmark tests before
// it draws.
class Scene
{
  public:
    static Scene &Get()
    {
        static Scene scene;
        return scene;
    }

    VaCVane3D3 *lib = nullptr;
    TrCTrlDX *text = nullptr;
    VaCFont *font = nullptr;

  private:
    Scene()
    {
        UseOffscreenVideo();
        if (!PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL))
            return;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "TrCTrlDXBench";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(0, "TrCTrlDXBench", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                      nullptr, nullptr);
        VaCVane3D3 *made = new VaCVane3D3(nullptr);
        VaINITINFO info = {window, WIDTH, HEIGHT, 32, 0, 0, 0, 1, nullptr};
        if (!window || made->Init(&info) != 1 || made->InitDeviceObjects() != 1)
            return;
        lib = made;
        text = new TrCTrlDX;
        text->SetVane3D3(lib);
        text->SetDefaultFont("Gulim", 14, 0xFFFFFFFF);
        text->SetDisplayRect(RECT{0, 0, WIDTH, HEIGHT});
        std::string marked;
        for (int i = 0; i < LINES; ++i)
            marked += std::string("<font color=FF0000>") + RED + "</font><font color=00FF00>" + GREEN + "</font><br>";
        // Parsing comes after the font and the rectangle are set, since the layout is made here;
        // the frames then only draw its 20 runs.
        text->ParseMemory(0, marked.c_str());
        // The same face and height as the rich text's default font, so that both benchmarks draw
        // the same glyphs.
        font = lib->CreateFont(0, 14, "Gulim", 400, 0, 0, 1);
    }
};

void RichText(benchmark::State &state)
{
    Scene &scene = Scene::Get();
    if (!scene.text || !scene.font)
    {
        state.SkipWithError("no offscreen device");
        return;
    }
    IDirect3DDevice9 *device = scene.lib->GetDevice();
    for (auto _ : state)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        scene.text->Draw(0);
        glFinish();
    }
}
BENCHMARK(RichText)->Unit(benchmark::kMicrosecond);

void PlainLines(benchmark::State &state)
{
    Scene &scene = Scene::Get();
    if (!scene.text || !scene.font)
    {
        state.SkipWithError("no offscreen device");
        return;
    }
    IDirect3DDevice9 *device = scene.lib->GetDevice();
    // Both runs joined in one white string: the same characters per line, but one PutText call
    // where the rich text has two runs.
    const std::string line = std::string(RED) + GREEN;
    for (auto _ : state)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < LINES; ++i)
        {
            // Rows are 16 pixels apart for a 14-pixel font; the tenth row spans 144 to 160, well
            // inside the window.
            RECT rect = {0, i * 16, WIDTH, i * 16 + 16};
            scene.font->PutText(line.c_str(), int(line.size()), &rect, VAFONT_LEFT, 0xFFFFFFFF);
        }
        glFinish();
    }
}
BENCHMARK(PlainLines)->Unit(benchmark::kMicrosecond);
} // namespace
