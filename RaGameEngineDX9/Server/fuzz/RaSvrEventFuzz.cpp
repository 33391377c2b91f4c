// Random bodies read into pooled objects of every received class, as the received-message factory
// reads them. The first two bytes of an input choose the bound id (modulo their number), the rest
// is the body of a frame that another frame follows. A read may fail but must never crash, overrun
// or reach into the next frame; the object then goes back to its pool with Free, whatever it read,
// and the pool's count of objects in use returns to zero. With SB_FUZZ_SEEDS set, writes a body
// of every bound id as the id's message class writes it.
#include "RaSvrEventTable.h"

#include "CStorageList.h"
#include "WQBodyStream.h"
#include "WQByteQueue.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "SbMsgNames.h"
#include "TestSupport/SbMsgSeeds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void DiscardLog(const char *, void *)
{
}

const uint8_t kNextFrame[8] = {0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        int count = 0;
        const RaSvrEventBinding *bindings = GetSvrEventBindings(&count);
        for (int i = 0; i < count; ++i)
            WriteMsgSeeds(folder, i, bindings[i].wID, SBMSG::GetMsgName(bindings[i].wID));
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static int s_nBindings = 0;
    static const RaSvrEventBinding *s_pBindings = nullptr;
    if (!s_pBindings)
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        CreateSvrEventStorages();
        s_pBindings = GetSvrEventBindings(&s_nBindings);
    }
    if (nSize < 2)
        return 0;
    const RaSvrEventBinding &binding = s_pBindings[(pData[0] | pData[1] << 8) % s_nBindings];
    const unsigned int nBody = static_cast<unsigned int>(nSize - 2);

    std::vector<uint8_t> frames(pData + 2, pData + nSize);
    frames.insert(frames.end(), kNextFrame, kNextFrame + sizeof(kNextFrame));
    WQByteQueue queue(frames.data(), frames.size());
    WQBodyStream body(&queue, nBody);

    const int nLiveBefore = GetStorageUseSize();
    RaCSvrEventBase *pMsg = binding.pfnAllocate();
    if (!pMsg || pMsg->GetID() != binding.wID)
        __builtin_trap();
    pMsg->Read(&body);
    // Whatever the body did, the next frame is untouched.
    if (queue.GetSize() < sizeof(kNextFrame))
        __builtin_trap();
    pMsg->Free();
    if (GetStorageUseSize() != nLiveBefore)
        __builtin_trap();
    return 0;
}
