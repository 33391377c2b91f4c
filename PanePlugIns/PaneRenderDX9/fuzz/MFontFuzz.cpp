// Random bytes read as the payload of the plug-in's font, made through the class record the
// plug-in adds to the kit's list once the module manager has loaded it: with the bytes' size and
// up to the end of the stream. A read may fail but must never crash
// or read past the bytes.
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MIFont.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "MModuleManager.h"
#include "MObject.h"
#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Discard(const char *, void *)
{
}

MModuleManager *g_pManager = nullptr;

void ReadFont(const uint8_t *data, size_t size, bool sized)
{
    void *made = nullptr;
    uint32_t id = 0x01010300;
    if (!MClassRecord::CreateObjectByID(&id, &MIID_OBJECT, &made))
        std::abort(); // the plug-in's record must be there
    MIObject *font = static_cast<MIObject *>(made);
    MMemoryReadStream source(data, static_cast<int32_t>(size));
    MBufferedStream stream(&source, size % 2 ? 16 : 0);
    font->Read(&stream, sized ? static_cast<int32_t>(size) : -1);
    font->Release();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink(&Discard, nullptr); // short payloads are logged; the log is not what is tested
    MRegisterKitClasses();
    g_pManager = new MModuleManager;
    return g_pManager->FindOrLoad("PaneRenderDX9.dll") ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReadFont(data, size, true);
    ReadFont(data, size, false);
    return 0;
}
