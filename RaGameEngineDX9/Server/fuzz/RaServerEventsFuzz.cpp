// Random frames through the server connection's received-message factory and the handler's
// entries, as the network session hands them over: the first two bytes choose an id of the
// catalogue (modulo their number), the rest is the frame's body with another frame behind it. The
// handler keeps or gives back each message by a byte of the input and frees what it kept; a body
// may fail to read but never crashes, overruns or reaches into the next frame, and every pool's
// count of objects in use is back at zero after each input. With SB_FUZZ_SEEDS set, writes a body
// of every id as the id's message class writes it.
#include "RaCSvrEventSocket.h"
#include "RaISvrEventHandler.h"
#include "RaSvrEventList.h"
#include "RaSvrEventTable.h"

#include "CStorageList.h"
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "SbMsgList.h"
#include "WQBodyStream.h"
#include "WQByteQueue.h"

#include "Platform/Base/WinBaseTesting.h"

#include "SbMsgNames.h"
#include "TestSupport/SbMsgSeeds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The game library's tables, empty: the factory needs none of them.
RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};

namespace
{
void DiscardLog(const char *, void *)
{
}

const uint8_t kNextFrame[8] = {0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A};

#define SB_FUZZ_ID(id, name) id,
const unsigned short kCatalogue[] = {SBMSG_CATALOGUE(SB_FUZZ_ID)};
#undef SB_FUZZ_ID

class KeepingHandler : public RaISvrEventHandler
{
  public:
#define X(number, name)                                                                                                \
    int name(RaCSvrEventBase *pMsg) override                                                                           \
    {                                                                                                                  \
        return Take(pMsg);                                                                                             \
    }
    RA_SVR_EVENT_OPERATIONS(X)
#undef X
    int Take(RaCSvrEventBase *pMsg)
    {
        if (!m_bKeep)
            return 0;
        m_pKept = pMsg;
        return 1;
    }
    bool m_bKeep = false;
    RaCSvrEventBase *m_pKept = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        for (size_t i = 0; i < std::size(kCatalogue); ++i)
            WriteMsgSeeds(folder, static_cast<int>(i), kCatalogue[i], SBMSG::GetMsgName(kCatalogue[i]));
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static RaCSvrEventSocket *s_pSocket = nullptr;
    static KeepingHandler s_Handler;
    if (!s_pSocket)
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        CreateSvrEventStorages();
        SetSvrEventHandler(&s_Handler);
        s_pSocket = new RaCSvrEventSocket();
    }
    if (nSize < 2)
        return 0;
    const unsigned short wID = kCatalogue[(pData[0] | pData[1] << 8) % std::size(kCatalogue)];
    const unsigned int nBody = static_cast<unsigned int>(nSize - 2);
    s_Handler.m_bKeep = nSize > 2 && (pData[nSize - 1] & 1);
    s_Handler.m_pKept = nullptr;

    std::vector<uint8_t> frames(pData + 2, pData + nSize);
    frames.insert(frames.end(), kNextFrame, kNextFrame + sizeof(kNextFrame));
    WQByteQueue queue(frames.data(), frames.size());
    WQBodyStream body(&queue, nBody);

    WQMsg *pMsg = s_pSocket->MakeMsg(nullptr, wID, &body);
    if (queue.GetSize() < sizeof(kNextFrame))
        __builtin_trap();
    if (pMsg && pMsg->GetID() != wID)
        __builtin_trap();
    if (s_pSocket->ProcMsg(nullptr, pMsg) != 1)
        __builtin_trap();
    if (s_Handler.m_pKept)
        s_Handler.m_pKept->Free();
    if (GetStorageUseSize() != 0)
        __builtin_trap();
    return 0;
}
