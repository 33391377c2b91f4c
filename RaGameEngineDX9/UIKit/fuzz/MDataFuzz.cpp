// Random bytes read twice, through a buffered stream over memory: as a page's data node (a
// top-level chunk header, then the MData payload with nested data nodes, node collections and
// resource collections), and as a whole page through LoadFromStream, whose controls are the kit's
// own (statics, frames, progress bars, edit boxes, list boxes; unregistered subclasses take the
// family fallback) and which is then given input, bound to a few pictures and fonts of the fuzz
// target's own ("a" a pixel, "b" 7 x 3, "c" wider than the screen by far and placed off it, "f" a
// font with rows of 10, "g" one with rows of 2^29) and drawn through the recording renderer on a
// 64 x 48 screen, which checks that every rectangle drawn lies on the screen and near it. The
// same bytes are also read as a BMP file, a
// TGA file and a bitmap's chunk payload, and what loads is converted, cropped and saved again. A
// read may fail but must never crash, overrun, loop or nest without bound, and every object it made
// must be gone once the page is released.
// The renderer plug-in is loaded first, as the game loads it, so its image and image-list records
// read their payloads from the same bytes. With SB_FUZZ_SEEDS set, writes a page as the kit writes
// it (a frame holding a static, a progress bar) and a BMP and a TGA file.
#include "KoLogger3.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MData.h"
#include "MDib.h"
#include "MIFont.h"
#include "MIPlayer.h"
#include "MIResource2D.h"
#include "MFrame.h"
#include "MFuzzWritten.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MMemoryWriteStream.h"
#include "MModuleManager.h"
#include "MPage.h"
#include "MProgressBar.h"
#include "MRectObject.h"
#include "MResource.h"
#include "MResourceCollection.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MStatic.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/TestImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void Discard(const char *, void *)
{
}

// What the fuzz target's pictures and fonts share: resources of a name that attach without a
// device.
template <typename Interface> class FuzzResource : public MResource, public Interface
{
  public:
    int32_t AddRef() override
    {
        return MResource::AddRef();
    }
    int32_t Release() override
    {
        return MResource::Release();
    }
    bool Attach(MIUnknown *, int32_t) override
    {
        return true;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
    }
    void OnResetDevice() override
    {
    }
    void GetName(MString *out) override
    {
        MResource::GetName(out);
    }
    void SetName(const char *name) override
    {
        MResource::SetName(name);
    }
};

// A picture of the given bounds whose players draw through the renderer, as the plug-in's do.
class FuzzPicture : public FuzzResource<MIResource2D>
{
  public:
    FuzzPicture(const char *name, RECT bounds) : m_Bounds(bounds)
    {
        m_Name = name;
    }
    static MClassRecord &Class()
    {
        static MClassRecord record("MFuzzImage", &MResource::s_Class, nullptr, 0x01010200,
                                   MClassRecord::REGISTER_LATER);
        return record;
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MResource::QueryInterface(id, out))
            return true;
        return id && *id == MIID_RESOURCE2D && Answer(static_cast<MIResource2D *>(this), out);
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &Class();
    }
    bool CreatePlayer(const MPlayRange *, void **out) override;
    int32_t GetFrameCount() override
    {
        return 4;
    }
    void Draw(MRenderer *renderer, const POINT *position, const RECT *source) override
    {
        if (renderer)
            renderer->DrawImage(static_cast<MIResource2D *>(this), position, nullptr, source, 0xFFFFFFFF);
    }
    bool HitTest(const POINT *pt) override
    {
        return pt->x >= m_Bounds.left && pt->x < m_Bounds.right && pt->y >= m_Bounds.top && pt->y < m_Bounds.bottom;
    }
    int32_t GetDuration() override
    {
        return 100;
    }
    void SetDuration(int32_t) override
    {
    }
    void GetBounds(RECT *out) override
    {
        *out = m_Bounds;
    }

    RECT m_Bounds;
};

class FuzzPlayer : public MUnknown, public MIPlayer
{
  public:
    explicit FuzzPlayer(FuzzPicture *picture) : m_pPicture(picture)
    {
        static_cast<MIResource2D *>(picture)->AddRef();
    }
    ~FuzzPlayer() override
    {
        static_cast<MIResource2D *>(m_pPicture)->Release();
    }
    int32_t AddRef() override
    {
        return MUnknown::AddRef();
    }
    int32_t Release() override
    {
        return MUnknown::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MUnknown::QueryInterface(id, out))
            return true;
        return id && *id == MIID_PLAYER && Answer(static_cast<MIPlayer *>(this), out);
    }
    MIResource2D *GetResource() override
    {
        static_cast<MIResource2D *>(m_pPicture)->AddRef();
        return m_pPicture;
    }
    void SetCallback(MIUnknown *) override
    {
    }
    void SetRange(const MPlayRange *) override
    {
    }
    void SetFrame(int32_t frame) override
    {
        m_nFrame = frame;
    }
    int32_t GetFrame() override
    {
        return m_nFrame;
    }
    int32_t GetEndFrame() override
    {
        return 4;
    }
    void SetLoop(bool) override
    {
    }
    void SetPlaying(int32_t) override
    {
    }
    void Reserved11() override
    {
    }
    void Advance(int32_t) override
    {
    }
    void Draw(MRenderer *renderer, const POINT *position, const RECT *source) override
    {
        m_pPicture->Draw(renderer, position, source);
    }
    bool HitTest(const POINT *pt) override
    {
        return m_pPicture->HitTest(pt);
    }
    void GetBounds(RECT *out) override
    {
        m_pPicture->GetBounds(out);
    }

  private:
    FuzzPicture *m_pPicture;
    int32_t m_nFrame = 0;
};

bool FuzzPicture::CreatePlayer(const MPlayRange *, void **out)
{
    *out = static_cast<MIPlayer *>(new FuzzPlayer(this));
    return true;
}

MRecordingRenderer *g_pRenderer = nullptr;

// 8 pixels a byte; its text is checked by the renderer as it lands.
class FuzzFont : public FuzzResource<MIFont>
{
  public:
    FuzzFont(const char *name, int32_t lineHeight) : m_nLineHeight(lineHeight)
    {
        m_Name = name;
    }
    static MClassRecord &Class()
    {
        static MClassRecord record("MFuzzFont", &MResource::s_Class, nullptr, 0x01010300, MClassRecord::REGISTER_LATER);
        return record;
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MResource::QueryInterface(id, out))
            return true;
        return id && *id == MIID_FONT && Answer(static_cast<MIFont *>(this), out);
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &Class();
    }
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t, uint32_t) override
    {
        g_pRenderer->RecordText(rect, text, count);
        return m_nLineHeight;
    }
    void MeasureText(RECT *inout, const char *, int32_t count, uint32_t) override
    {
        inout->right = inout->left + 8 * count;
        inout->bottom = inout->top + m_nLineHeight;
    }
    int32_t GetLineHeight() override
    {
        return m_nLineHeight;
    }
    bool AttachFont(MIUnknown *, const MFontDesc *) override
    {
        return true;
    }
    bool SetFont(const MFontDesc *) override
    {
        return true;
    }
    MFontDesc *GetDesc() override
    {
        return &m_Desc;
    }

  private:
    int32_t m_nLineHeight;
    MFontDesc m_Desc = {"", 10, 8};
};

MResourceCollection *g_pResources = nullptr;

void AddResource(MResource *resource)
{
    MIResource *added = nullptr;
    resource->QueryInterface(&MIID_RESOURCE, reinterpret_cast<void **>(&added));
    g_pResources->Insert(g_pResources->End(), added);
    added->Release();
    static_cast<MIObject *>(resource)->Release();
}

// Every rectangle drawn lay on the screen and near it; else the run stops with the call.
void CheckDrawing()
{
    if (g_pRenderer->m_Faults.empty())
        return;
    std::fprintf(stderr, "drawn off the screen: %s\n", g_pRenderer->m_Faults.front().c_str());
    std::abort();
}

void ReadPage(const uint8_t *data, size_t size)
{
    MMemoryReadStream source(data, static_cast<int32_t>(size));
    MBufferedStream stream(&source, size % 2 ? 64 : 0);
    auto *page = new MPage;
    if (page->LoadFromStream(&stream, nullptr))
    {
        const POINT pt = {static_cast<int32_t>(size % 640), static_cast<int32_t>(size % 480)};
        auto *input = static_cast<MIInput *>(page);
        input->MouseMove(&pt, 0);
        input->LButtonDown(&pt);
        input->LButtonUp(&pt);
        input->KeyInput(13, 0);
        const POINT away = {-1000, -1000};
        input->MouseMove(&away, 0);
        page->Tick(0.1f);
        page->Draw(nullptr);
        if (MINode *nodes = page->GetNodes())
            nodes->Bind(g_pResources);
        g_pRenderer->m_Faults.clear();
        page->Draw(static_cast<MRenderer *>(g_pRenderer));
        CheckDrawing();
        page->GetFirstChild();
    }
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
}
// What loaded is worked on: every operation must stay within the bitmap's buffers.
void UseBitmap(MDib &dib)
{
    void *buffer = nullptr;
    int32_t size = 0;
    {
        MMemoryWriteStream sink(&buffer, &size);
        MBufferedStream out(&sink, 0);
        dib.SaveBMP(&out);
        dib.SaveTGA(&out);
        dib.WritePayloadTo(&out);
    }
    std::free(buffer);
    uint8_t pixel[4];
    int32_t length = sizeof(pixel);
    dib.GetPixel(dib.GetWidth() - 1, 0, pixel, &length);
    dib.SetColorKeyFromPixel(0, 0);
    dib.GetColorKey();
    dib.TrimToKey();
    dib.TrimToAlpha();
    MDib copy;
    copy.CopyFrom(&dib);
    const RECT rect = {-3, 1, 9000, 9000};
    copy.BlitRect(-1, 1, &dib, &rect);
    copy.Rotate180();
    copy.SetBottomUp(!copy.IsBottomUp());
    copy.Resize(copy.GetWidth() / 2 + 1, copy.GetHeight() + 1);
    for (int32_t code = 1; code <= 6; ++code)
        copy.ConvertFormat(code);
}

void ReadBitmaps(const uint8_t *data, size_t size)
{
    using Loader = int32_t (MDib::*)(MStream *);
    for (Loader load : {static_cast<Loader>(&MDib::LoadBMP), static_cast<Loader>(&MDib::LoadTGA)})
    {
        MMemoryReadStream source(data, static_cast<int32_t>(size));
        MBufferedStream stream(&source, 32);
        MDib dib;
        if ((dib.*load)(&stream) >= 0)
            UseBitmap(dib);
    }
    MMemoryReadStream source(data, static_cast<int32_t>(size));
    MBufferedStream stream(&source, 0);
    MDib dib;
    // The payload size comes from the chunk header; here some of it may be missing from the stream.
    if (static_cast<MIObject &>(dib).Read(&stream, static_cast<int32_t>(size + size % 3)) >= 0)
        UseBitmap(dib);
}

uint32_t Argb(int x, int y)
{
    return 0xff000000u | uint32_t(x * 60) << 16 | uint32_t(y * 70) << 8 | uint32_t(x * y);
}

void MakeSeeds(const char *folder)
{
    auto *page = new MPage;
    MFrame *frame = Place(new MFrame, "frame", 10, 20, 200, 100);
    MStatic *label = Place(new MStatic, "label", 5, 6, 80, 20);
    MPOSITION position = nullptr;
    static_cast<MIBase2D *>(frame)->InsertChild(&position, static_cast<MIBase2D *>(frame)->End(), label);
    static_cast<MIBase2D *>(label)->Release();
    page->AddNode(static_cast<MIBase2D *>(frame));
    static_cast<MIBase2D *>(frame)->Release();
    MProgressBar *bar = Place(new MProgressBar, "bar", 10, 130, 200, 12);
    page->AddNode(static_cast<MIBase2D *>(bar));
    static_cast<MIBase2D *>(bar)->Release();
    SbFuzz::WriteSeed(folder, "page", MFuzzWritten([&](MFileDescriptorStream *file) {
                          return static_cast<MIObject *>(page)->Write(file, 0);
                      }));
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();

    SbFuzz::WriteSeed(folder, "bmp24", TestBmp(3, 2, 24, [](int x, int y) { return std::string(3, char(x * 9 + y)); }));
    SbFuzz::WriteSeed(folder, "tga32", TestTga32(2, 3, Argb));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MRegisterKitControlClasses();
        MakeSeeds(folder);
        exit(0);
    }
    PlatformSetDebugSink(&Discard, nullptr); // bad chunks are logged; the log is not what is tested
    MRegisterKitControlClasses();
    // Kept for the whole run: the plug-in's records stay linked into the kit's list.
    static MModuleManager plugins;
    plugins.FindOrLoad("PaneRenderDX9.dll");
    static MRecordingRenderer renderer;
    renderer.m_bLog = false;
    renderer.m_Screen = {0, 0, 64, 48};
    g_pRenderer = &renderer;
    g_pResources = new MResourceCollection;
    AddResource(new FuzzPicture("a", {0, 0, 1, 1}));
    AddResource(new FuzzPicture("b", {0, 0, 7, 3}));
    AddResource(new FuzzPicture("c", {-5, -3, 1 << 30, 2}));
    AddResource(new FuzzFont("f", 10));
    AddResource(new FuzzFont("g", 1 << 29));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    MMemoryReadStream source(data, static_cast<int32_t>(size));
    MBufferedStream stream(&source, size % 2 ? 0 : 64); // with and without a buffer of its own
    MClassRecord *record = nullptr;
    int32_t payload = 0;
    ReadPage(data, size);
    ReadBitmaps(data, size);
    if (ReadChunkHeader(&stream, &record, &payload) != 8)
        return 0;
    auto *page = new MData;
    static_cast<MIObject *>(page)->Read(&stream, payload);
    page->Bind();
    page->OnLostDevice();
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
    return 0;
}
