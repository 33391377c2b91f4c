// Random bytes read as a page's data node: a top-level chunk header, then the MData payload with
// nested data nodes, node collections and resource collections, through a buffered stream over
// memory. A read may fail but must never crash, overrun, loop or nest without bound, and every
// object it made must be gone once the data node is released.
#include "KoLogger3.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MData.h"
#include "MKitClasses.h"
#include "MMemoryReadStream.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>

namespace
{
void Discard(const char *, void *)
{
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink(&Discard, nullptr); // bad chunks are logged; the log is not what is tested
    MRegisterKitClasses();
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
