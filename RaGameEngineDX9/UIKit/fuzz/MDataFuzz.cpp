// Random bytes read twice, through a buffered stream over memory: as a page's data node (a
// top-level chunk header, then the MData payload with nested data nodes, node collections and
// resource collections), and as a whole page through LoadFromStream, whose controls are the kit's
// own (statics, frames, progress bars; unregistered subclasses take the family fallback) and which
// is then given input and drawn without a renderer. The same bytes are also read as a BMP file, a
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
#include "MFrame.h"
#include "MFuzzWritten.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MMemoryWriteStream.h"
#include "MModuleManager.h"
#include "MPage.h"
#include "MProgressBar.h"
#include "MRectObject.h"
#include "MStatic.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/TestImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Discard(const char *, void *)
{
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
