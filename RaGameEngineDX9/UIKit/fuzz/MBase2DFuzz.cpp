// Random bytes read as a page's 2D object: a rectangle object's payload (rectangle, name,
// position, style and id chunks) with nested child objects of a rectangle class family, made
// through a page context. Then the tree is cloned, drawn through the recording renderer on a
// 64 x 48 screen (at the origin and at an offset taken from the bytes), which checks that every
// rectangle drawn lies on the screen and near it, given mouse and key input and taken apart. A
// read may fail but must never crash or overrun, and every object must be gone once the tree is
// destroyed and the context closed. With SB_FUZZ_SEEDS set, writes the payload of a rectangle
// object with statics inside, as the kit writes it.
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MFuzzWritten.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "MPageContext.h"
#include "MRectObject.h"
#include "MStatic.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/MRecordingRenderer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Discard(const char *, void *)
{
}

MObject *CreateRect()
{
    return new MRectObject;
}

// A control family of its own, so that child chunks 0x0201xxxx become rectangle objects.
MClassRecord s_FuzzRect("MFuzzRect", &MRectObject::s_Class, CreateRect, 0x02010000);

void TakeApart(MIBase2D *object)
{
    object->Destroy();
    object->Release();
}

void MakeSeeds(const char *folder)
{
    // The statics are written with the family's id, which this target reads as rectangle objects.
    MRectObject *root = Place(new MRectObject, "root", 0, 0, 300, 200);
    MIBase2D *tree = root;
    MPOSITION position = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        MStatic *child = Place(new MStatic, i ? "cancel" : "ok", 10 + 60 * i, 150, 50, 20);
        static_cast<MIBase2D *>(child)->SetControlID(100 + i);
        tree->InsertChild(&position, tree->End(), child);
        static_cast<MIBase2D *>(child)->Release();
    }
    SbFuzz::WriteSeed(folder, "tree",
                      MFuzzWritten([&](MFileDescriptorStream *file) { return root->WritePayload(file); }));
    TakeApart(tree);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MRegisterKitClasses();
        MakeSeeds(folder);
        exit(0);
    }
    PlatformSetDebugSink(&Discard, nullptr); // bad chunks are logged; the log is not what is tested
    MRegisterKitClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    MMemoryReadStream source(data, static_cast<int32_t>(size));
    MBufferedStream stream(&source, size % 2 ? 0 : 64);
    auto *context = new MPageContext;
    auto *root = new MRectObject;
    MIBase2D *tree = root;
    tree->SetPageContext(context);
    static_cast<MIObject *>(root)->Read(&stream, static_cast<int32_t>(size));

    MINode *copy = nullptr;
    if (tree->Clone(&copy))
    {
        void *asTree = nullptr;
        if (copy->QueryInterface(&MIID_BASE2D, &asTree))
            TakeApart(static_cast<MIBase2D *>(asTree));
        copy->Release();
    }
    static MRecordingRenderer renderer;
    renderer.m_bLog = false;
    renderer.m_Screen = {0, 0, 64, 48};
    renderer.m_Faults.clear();
    const POINT origin = {0, 0};
    tree->Draw(&renderer, &origin);
    POINT offset = {0, 0};
    if (size >= 8)
    {
        std::memcpy(&offset.x, data + size - 8, 4);
        std::memcpy(&offset.y, data + size - 4, 4);
    }
    tree->Draw(&renderer, &offset);
    if (!renderer.m_Faults.empty())
    {
        std::fprintf(stderr, "drawn off the screen: %s\n", renderer.m_Faults.front().c_str());
        std::abort();
    }
    MIInput *input = root;
    for (int32_t i = 0; i + 8 <= static_cast<int32_t>(size) && i < 64; i += 8)
    {
        const POINT pt = {data[i] - 64, data[i + 1] - 64};
        input->MouseMove(&pt, data[i + 2] & 3);
        input->LButtonDown(&pt);
        input->LButtonUp(&pt);
        root->RButtonDblClkDispatch(&pt);
        if (MIBase2D *focus = context->GetFocus())
        {
            void *focusInput = nullptr;
            if (focus->QueryInterface(&MIID_INPUT, &focusInput))
            {
                static_cast<MIInput *>(focusInput)->KeyInput(data[i + 3] & 1 ? 9 : data[i + 4], data[i + 5]);
                static_cast<MIInput *>(focusInput)->Release();
            }
        }
        if (data[i + 6] & 1)
        {
            if (MIBase2D *focus = context->GetFocus())
                focus->SetCapture();
        }
        else
            context->SetCapture(nullptr);
    }
    TakeApart(tree);
    context->CloseContext();
    static_cast<MIPageContext *>(context)->Release();
    return 0;
}
