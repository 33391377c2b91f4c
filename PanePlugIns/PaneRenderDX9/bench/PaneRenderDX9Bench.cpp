// The renderer plug-in against straight OpenGL on one offscreen 1024 x 768 window: N images drawn
// with DrawImage (each its own sprite begin and end) against the same N quads from the same
// texture in one batch, and a screen of images with 40 lines of 30 characters drawn with the
// font against the same quads with one quad per glyph from one atlas. Every frame ends with
// glFinish, so the time is the drawing's, not the queue's.
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MDib.h"
#include "MFileDescriptorStream.h"
#include "MIFont.h"
#include "MIImageTexture.h"
#include "MIResource.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "MModuleManager.h"
#include "MObject.h"
#include "MRenderer.h"
#include "MServiceList.h"

#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9Texture.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include "TestSupport/OffscreenGL.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int WIDTH = 1024, HEIGHT = 768, IMAGE = 32;
constexpr int LINES = 40, COLUMNS = 30;
const char NANUM_GOTHIC[] = "\xB3\xAA\xB4\xAE\xB0\xED\xB5\xF1";

// The plug-in, a window and device, an attached 32 x 32 image and a font, made once.
class Scene
{
  public:
    // The scene is built by the first call and shared by the benchmarks after it. They call this
    // ahead of their timed loops, so the setup is not measured.
    static Scene &Get()
    {
        static Scene scene;
        return scene;
    }
    // False when any step of the constructor gave up; a benchmark then skips with an error and
    // leaves the null members alone.
    bool Ready() const
    {
        return m_bReady;
    }

    MRenderer *renderer = nullptr;
    IDirect3DDevice9 *device = nullptr;
    MIUnknown *image = nullptr;
    MIFont *font = nullptr;
    unsigned int texture = 0; // the image's OpenGL texture
    unsigned int atlas = 0;   // the straight peer's glyph atlas

  private:
    Scene()
    {
        MRegisterKitClasses();
        // The offscreen choice has to be in place before the window backend starts on the next
        // line.
        UseOffscreenVideo();
        if (!PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL))
            return;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "PaneRenderDX9Bench";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(0, "PaneRenderDX9Bench", "", WS_OVERLAPPED, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                      nullptr, nullptr);
        void *made = nullptr;
        if (!window || !m_Manager.CreateObject("PaneRenderDX9.dll", &MIID_RENDERER, &made))
            return;
        // The plug-in stores an MRenderer pointer in the void pointer, so the cast back must name
        // exactly that type.
        renderer = static_cast<MRenderer *>(made);
        IDirect3D9 *d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.BackBufferWidth = WIDTH;
        parameters.BackBufferHeight = HEIGHT;
        parameters.hDeviceWindow = window;
        // The device is made first and Init runs only when that worked, because it takes the
        // finished device.
        if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &parameters, &device)) ||
            renderer->Init(device, window) < 0)
            return;
        const RECT screen = {0, 0, WIDTH, HEIGHT};
        renderer->SetScreenRect(&screen);
        // The list carries the renderer to the image's Attach. MakeFont ignores it and passes the
        // renderer itself. The three steps run in this order and stop at the first that fails.
        MServiceList *services = new MServiceList;
        services->Add(renderer);
        m_bReady = MakeImage(services) && MakeFont(services) && MakeAtlas();
        services->Release();
    }

    bool MakeImage(MServiceList *services)
    {
        // As a page holds it: an image whose chunk carries its bitmap.
        MDib dib;
        if (!dib.CreateByFormat(IMAGE, IMAGE, 6, true))
            return false;
        for (int y = 0; y < IMAGE; ++y)
            for (int x = 0; x < IMAGE; ++x)
            {
                // 32 steps of 8 reach 248, so red and green each stay within their byte. Pixel
                // (31, 0) becomes 0xFFF80040, and the alpha of 0xFF makes the whole image opaque.
                const uint32_t argb = 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40;
                dib.SetPixel(x, y, &argb, 4);
            }
        ScratchDir dir;
        MFileDescriptorStream file;
        if (!file.Open(dir.File("dib").c_str(),
                       MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE))
            return false;
        // The bitmap goes out through its own Write and comes back as raw bytes, so the payload
        // below carries it just as the kit stores it.
        static_cast<MIObject &>(dib).Write(&file, 0);
        file.Close();
        const std::string name = "pic";
        // The second word counts the bytes ahead of the bitmap: 3 for "pic", 1 for its terminator
        // and 8 for this header, which makes 12.
        const uint32_t header[2] = {0x10, uint32_t(name.size() + 1 + 8)};
        const std::string payload = std::string(reinterpret_cast<const char *>(header), 8) + name +
                                    std::string(1, '\0') + ReadWholeFile(dir.File("dib"));
        void *made = nullptr;
        uint32_t id = 0x01010200;
        if (!MClassRecord::CreateObjectByID(&id, &MIID_OBJECT, &made))
            return false;
        MIObject *object = static_cast<MIObject *>(made);
        MMemoryReadStream source(payload.data(), int32_t(payload.size()));
        MBufferedStream stream(&source, 256);
        void *resource = nullptr;
        // The read has to consume the payload to its last byte before the image is attached; a
        // shorter count means the payload was not understood as built.
        if (object->Read(&stream, int32_t(payload.size())) != int32_t(payload.size()) ||
            !object->QueryInterface(&MIID_RESOURCE, &resource) ||
            !static_cast<MIResource *>(resource)->Attach(services, 0))
            return false;
        // Gives back the reference from QueryInterface. The image stays alive on the one that came
        // with its creation.
        static_cast<MIResource *>(resource)->Release();
        image = object;
        void *found = nullptr;
        if (!image->QueryInterface(&MIID_IMAGE_TEXTURE, &found))
            return false;
        MIImageTexture *imageTexture = static_cast<MIImageTexture *>(found);
        D3D9TextureInfo info;
        // Finds the OpenGL name behind the Direct3D texture, so the straight quads sample the very
        // texture the plug-in draws from.
        const bool known = D3D9GetTextureInfo(imageTexture->GetTexture(), info);
        texture = info.name;
        imageTexture->Release();
        return known;
    }

    bool MakeFont(MServiceList *)
    {
        void *made = nullptr;
        if (!renderer->CreateFont(&made) || !made)
            return false;
        font = static_cast<MIFont *>(made);
        const MFontDesc desc = {MString(NANUM_GOTHIC), 16, 0};
        return font->AttachFont(renderer, &desc);
    }

    bool MakeAtlas()
    {
        // OpenGL calls act on the current context, so the device's must be current before the
        // atlas is made in it.
        PlatformD3D9MakeCurrent(device);
        std::vector<uint8_t> coverage(1024 * 1024);
        // A pattern stands in for glyph shapes. Rows are 1024 wide, so i >> 10 is the row: texel
        // 1025 gives 7175 ^ 1 = 7174, which is 6 as a byte.
        for (size_t i = 0; i < coverage.size(); ++i)
            coverage[i] = uint8_t((i * 7) ^ (i >> 10));
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        // The atlas has a single level. OpenGL's default minifying filter wants mipmaps, and
        // without this line the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, 1024, 1024, 0, GL_ALPHA, GL_UNSIGNED_BYTE, coverage.data());
        // Back to OpenGL's default of 4, since the setting belongs to the context and would apply
        // to later uploads too.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        return atlas != 0;
    }

    MModuleManager m_Manager;
    bool m_bReady = false;
};

// Scatters the images while keeping each one inside the window: x stays below 992 and y below 736.
// Image 27 lands at (999 % 992, 1431 % 736) = (7, 695).
POINT Place(int i)
{
    return POINT{(i * 37) % (WIDTH - IMAGE), (i * 53) % (HEIGHT - IMAGE)};
}

// Sets up pixel coordinates with the origin at the top left, as the plug-in's callers use them. It
// changes the device's own context, so callers put it between glPushAttrib and glPopAttrib to
// restore the enables, blending and texture binding.
void Begin2D(Scene &scene)
{
    PlatformD3D9MakeCurrent(scene.device);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, WIDTH, HEIGHT, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // White leaves the texels unchanged under GL_MODULATE, matching the 0xFFFFFFFF the plug-in is
    // given.
    glColor4ub(255, 255, 255, 255);
}

void StraightQuads(Scene &scene, int count, bool tiled)
{
    glBindTexture(GL_TEXTURE_2D, scene.texture);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i)
    {
        // Tiled images go 32 to a row: image 33 is column 1 of row 1, at (32, 32).
        const POINT p = tiled ? POINT{(i % (WIDTH / IMAGE)) * IMAGE, (i / (WIDTH / IMAGE)) * IMAGE} : Place(i);
        const float x = float(p.x), y = float(p.y);
        glTexCoord2f(0, 0);
        glVertex2f(x, y);
        glTexCoord2f(1, 0);
        glVertex2f(x + IMAGE, y);
        glTexCoord2f(1, 1);
        glVertex2f(x + IMAGE, y + IMAGE);
        glTexCoord2f(0, 1);
        glVertex2f(x, y + IMAGE);
    }
    glEnd();
}

// Uses the same positions as StraightQuads, so both paths cover the same pixels and differ only in
// how the quads are issued.
void PluginQuads(Scene &scene, int count, bool tiled)
{
    for (int i = 0; i < count; ++i)
    {
        const POINT p = tiled ? POINT{(i % (WIDTH / IMAGE)) * IMAGE, (i / (WIDTH / IMAGE)) * IMAGE} : Place(i);
        scene.renderer->DrawImage(scene.image, &p, nullptr, nullptr, 0xFFFFFFFF);
    }
}

// 32 columns by 24 rows make 768 quads, which cover the window exactly once.
constexpr int SCREEN_QUADS = (WIDTH / IMAGE) * (HEIGHT / IMAGE);

std::string LineText(int line)
{
    std::string text;
    for (int c = 0; c < COLUMNS; ++c)
        text.push_back(char('A' + (line + c) % 26));
    return text;
}

void BM_PluginImages(benchmark::State &state)
{
    Scene &scene = Scene::Get();
    if (!scene.Ready())
        return state.SkipWithError("no offscreen renderer");
    for (auto _ : state)
    {
        // The clear is inside the timed loop in all four benchmarks, so it adds the same work to
        // both sides.
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        PluginQuads(scene, int(state.range(0)), false);
        glFinish();
    }
}

void BM_StraightImages(benchmark::State &state)
{
    Scene &scene = Scene::Get();
    if (!scene.Ready())
        return state.SkipWithError("no offscreen renderer");
    for (auto _ : state)
    {
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Saving and restoring the state is timed as part of the straight path.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        Begin2D(scene);
        StraightQuads(scene, int(state.range(0)), false);
        glPopAttrib();
        glFinish();
    }
}

void BM_PluginTextScreen(benchmark::State &state)
{
    Scene &scene = Scene::Get();
    if (!scene.Ready())
        return state.SkipWithError("no offscreen renderer");
    // The strings are built ahead of the loop, so only drawing them is timed.
    std::vector<std::string> lines;
    for (int line = 0; line < LINES; ++line)
        lines.push_back(LineText(line));
    for (auto _ : state)
    {
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        PluginQuads(scene, SCREEN_QUADS, true);
        for (int line = 0; line < LINES; ++line)
        {
            // The last line starts at 4 + 39 * 19 = 745, and its 16 pixels end at 761, still
            // inside the window. The rectangle is made afresh for each line because DrawText takes
            // it by a writable pointer.
            RECT rect = {8, 4 + line * 19, WIDTH, HEIGHT};
            scene.font->DrawText(&rect, lines[size_t(line)].c_str(), COLUMNS, 0xFFFFFFFF, 0);
        }
        glFinish();
    }
}

void BM_StraightTextScreen(benchmark::State &state)
{
    Scene &scene = Scene::Get();
    if (!scene.Ready())
        return state.SkipWithError("no offscreen renderer");
    for (auto _ : state)
    {
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        Begin2D(scene);
        StraightQuads(scene, SCREEN_QUADS, true);
        // A texture cannot be bound between glBegin and glEnd, so the screen takes two batches:
        // one for the images, one for the glyphs.
        glBindTexture(GL_TEXTURE_2D, scene.atlas);
        glBegin(GL_QUADS);
        for (int line = 0; line < LINES; ++line)
            for (int c = 0; c < COLUMNS; ++c)
            {
                // A glyph cell of 9 x 16 from the atlas, as one line of text lays them.
                const float x = float(8 + c * 9), y = float(4 + line * 19);
                const float u = float((line * COLUMNS + c) % 100) * 10.0f / 1024.0f, v = 0.0f;
                const float du = 9.0f / 1024.0f, dv = 16.0f / 1024.0f;
                glTexCoord2f(u, v);
                glVertex2f(x, y);
                glTexCoord2f(u + du, v);
                glVertex2f(x + 9, y);
                glTexCoord2f(u + du, v + dv);
                glVertex2f(x + 9, y + 16);
                glTexCoord2f(u, v + dv);
                glVertex2f(x, y + 16);
            }
        glEnd();
        glPopAttrib();
        glFinish();
    }
}
} // namespace

// The argument is the number of images per frame, read back through state.range(0).
BENCHMARK(BM_PluginImages)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StraightImages)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginTextScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StraightTextScreen)->Unit(benchmark::kMicrosecond);
