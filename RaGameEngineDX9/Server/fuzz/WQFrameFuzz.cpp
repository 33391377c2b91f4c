// Random bytes, cut into random pieces, through a link's receive queue and frame loop; the owner
// reads every body with CreateMsg. The first four bytes seed the cutting. Nothing may crash or
// overrun, and after Close every block is back in the pool. With SB_FUZZ_SEEDS set, writes the
// frames of every message of the catalogue, eight to a seed.
#include "../tests/WQMemorySocket.h"
#include "WQBlockPool.h"

#include "SbMsgFactory.h"
#include "SbMsgNames.h"
#include "WQDump.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/SbMsgSeeds.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

class ReadingOwner : public IWQLinkOwner
{
  public:
    void OnLinkNotify(WQLink *, int) override
    {
    }
    int OnFrame(WQLink *, unsigned short nID, IWQStream *pStream) override
    {
        unsigned int nBefore = pStream->GetSize();
        WQMsg *pMsg = SBMSG::CreateMsg(nID, pStream);
        if (pStream->GetSize() > nBefore)
            __builtin_trap();
        int nTaken = pMsg != nullptr;
        delete pMsg;
        return nTaken;
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        const SBMSG::NAME_TABLE_ENTRY *table = SBMSG::GetMsgNameTable();
        int count = 0;
        while (table[count].name)
            ++count;
        for (int first = 0; first < count; first += 8)
        {
            // The cutting seed, then the frames.
            const char cut[4] = {static_cast<char>(first), static_cast<char>(first >> 8), 0x5e, 0x0d};
            std::string seed(cut, sizeof(cut));
            for (int i = first; i < count && i < first + 8; ++i)
            {
                std::string body;
                if (MsgSeedBody(table[i].id, i % 2, body))
                    seed += MsgFrame(table[i].id, body);
            }
            SbFuzz::WriteSeed(folder, table[first].name, seed);
        }
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static bool s_bReady = false;
    if (!s_bReady)
    {
        // The defaults of the settings (no ini file), and no output.
        setenv("XDG_CONFIG_HOME", "/nonexistent/raserver-fuzz", 1);
        SBMSG::g_pfnDumpHook = &DiscardDump;
        PlatformSetDebugSink(&DiscardLog, nullptr);
        s_bReady = true;
    }
    if (nSize < 4)
        return 0;
    uint32_t seed = pData[0] | pData[1] << 8 | pData[2] << 16 | uint32_t(pData[3]) << 24;
    pData += 4;
    nSize -= 4;

    ReadingOwner owner;
    WQMemoryLink *pLink = new WQMemoryLink(&owner);
    pLink->AddRef();
    WQAddress address;
    address.port = 1;
    if (!pLink->Connect(address, 0))
        __builtin_trap();
    size_t pos = 0;
    while (pos < nSize && pLink->IsConnected())
    {
        // One to three pieces of 1 to 2048 bytes a Process.
        seed = seed * 1103515245u + 12345u;
        int nPieces = 1 + (seed >> 16) % 3;
        for (int i = 0; i < nPieces && pos < nSize; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            size_t n = 1 + (seed >> 12) % 2048;
            if (n > nSize - pos)
                n = nSize - pos;
            pLink->pSocket->pieces.emplace_back(pData + pos, pData + pos + n);
            pos += n;
        }
        pLink->Process();
    }
    pLink->Close();
    pLink->Release();
    if (g_WQBlockPool.GetFreeCount() != g_WQBlockPool.GetMadeCount())
        __builtin_trap();
    return 0;
}
