// Random bodies through CreateMsg and Read for every id of the catalogue. The first two bytes of an
// input choose the id (modulo the catalogue's size), the rest is the body of a frame that another
// frame follows. A read may fail but must never crash, overrun or reach into the next frame; a
// message that reads writes itself out again, and what it writes reads back to the same bytes.
// With SB_FUZZ_SEEDS set, writes every message of the catalogue as its class writes it.
#include "SbMsgFactory.h"
#include "SbMsgNames.h"
#include "WQBodyStream.h"
#include "WQByteQueue.h"
#include "WQDump.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/SbMsgSeeds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
int DiscardDump(const char *pszFormat, va_list args)
{
    char buffer[64];
    return std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
}

void DiscardLog(const char *, void *)
{
}

const uint8_t kNextFrame[8] = {0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A};

std::vector<uint8_t> Written(const WQMsg &msg)
{
    WQByteQueue out;
    if (!msg.Write(&out))
        __builtin_trap();
    return out.GetBytes();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        const SBMSG::NAME_TABLE_ENTRY *table = SBMSG::GetMsgNameTable();
        for (int i = 0; table[i].name; ++i)
            WriteMsgSeeds(folder, i, table[i].id, table[i].name);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static int s_nIds = 0;
    static const SBMSG::NAME_TABLE_ENTRY *s_pTable = nullptr;
    if (!s_pTable)
    {
        s_pTable = SBMSG::GetMsgNameTable();
        while (s_pTable[s_nIds].name)
            ++s_nIds;
        SBMSG::g_pfnDumpHook = &DiscardDump;
        PlatformSetDebugSink(&DiscardLog, nullptr);
    }
    if (nSize < 2)
        return 0;
    unsigned short id = s_pTable[(pData[0] | pData[1] << 8) % s_nIds].id;
    const uint8_t *pBody = pData + 2;
    unsigned int nBody = static_cast<unsigned int>(nSize - 2);

    WQByteQueue q(pBody, nBody);
    q.Write(kNextFrame, sizeof(kNextFrame));
    WQBodyStream body(&q, nBody);
    WQMsg *pMsg = SBMSG::CreateMsg(id, &body);
    // The frame after the body is never touched.
    std::vector<uint8_t> left = q.GetBytes();
    if (left.size() < sizeof(kNextFrame) ||
        !std::equal(kNextFrame, kNextFrame + sizeof(kNextFrame), left.end() - sizeof(kNextFrame)))
        __builtin_trap();
    if (!pMsg)
        return 0;
    if (pMsg->GetID() != id)
        __builtin_trap();
    pMsg->Dump();

    // A message writes itself out, and that reads back to a message that writes the same bytes.
    // The one body that reads but cannot be written back holds a text of 32767 units without its
    // terminator, whose length would not fit the 16-bit length word; it needs 64 KB of body.
    WQByteQueue first;
    int nWritten = pMsg->Write(&first);
    delete pMsg;
    if (!nWritten)
    {
        if (nBody < 0x10000)
            __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> once = first.GetBytes();
    WQByteQueue again(once.data(), once.size());
    WQMsg *pAgain = SBMSG::CreateMsg(id, &again);
    if (!pAgain || again.GetSize() != 0 || Written(*pAgain) != once)
        __builtin_trap();
    delete pAgain;
    return 0;
}
