// Random frames from random servers, mixed with the game's own sends and the clock, through the
// network session, whose links run on sockets without a socket (no connection ever leaves the
// process). Input: records of a control byte, a length byte and that many bytes. Nothing may
// crash or overrun, and once the session is gone every block is back in the pool. With
// SB_FUZZ_SEEDS set, writes the frames of every message of the catalogue, eight to a seed, each
// seed's to one link and followed by every action.
#include "../tests/WQMemorySocket.h"
#include "WQBlockPool.h"
#include "WQGateSession.h"

#include "SbMsgComm.h"
#include "SbMsgGame.h"
#include "SbMsgFactory.h"
#include "SbMsgNames.h"
#include "WQDump.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"

#include "TestSupport/SbMsgSeeds.h"

#include <algorithm>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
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

class FuzzListener : public IWQGateListener
{
  public:
    void OnNotify(IWQGate *, WQGATENOTIFY) override
    {
    }
    WQMsg *MakeMsg(IWQGate *, unsigned short nID, IWQStream *pStream) override
    {
        // As the game's factory: some ids are left to the session.
        if (nID == 21008 || nID == 30553 || nID == 31188 || nID % 7 == 0)
            return nullptr;
        return SBMSG::CreateMsg(nID, pStream);
    }
    int ProcMsg(IWQGate *, WQMsg *pMsg) override
    {
        delete pMsg;
        return 1;
    }
};

class MemorySession : public WQGateSession
{
  public:
    using WQGateSession::WQGateSession;

  protected:
    WQLink *CreateLink() override
    {
        return new WQMemoryLink(this);
    }
};

// Bytes for one of the session's links, when it is connected.
void Feed(WQLink *pLink, const uint8_t *p, size_t n)
{
    if (n && pLink && pLink->IsConnected())
        static_cast<WQMemoryLink *>(pLink)->pSocket->pieces.emplace_back(p, p + n);
}

void Act(WQGateSession &session, int nAction, const uint8_t *p, size_t n)
{
    uint16_t a = n >= 2 ? uint16_t(p[0] | p[1] << 8) : 0;
    uint16_t b = n >= 4 ? uint16_t(p[2] | p[3] << 8) : 0;
    switch (nAction)
    {
    case 0: {
        SBMSG::CMSG_GAME_MOVE_NTF move;
        move.idChar = 1;
        move.posCurX = a;
        move.posCurY = b;
        move.posDestX = b;
        move.posDestY = a;
        session.Send(&move);
        break;
    }
    case 1: {
        SBMSG::CMSG_GAME_MOVE_EX_NTF move;
        move.id = 1;
        move.px = a;
        move.py = b;
        move.dx = static_cast<int8_t>(a >> 8);
        move.dy = static_cast<int8_t>(b >> 8);
        session.Send(&move);
        break;
    }
    case 2: {
        SBMSG::CMSG_COMM_ECHO_NTF echo;
        session.Send(&echo);
        SBMSG::CMSG_COMM_PHONE_OPTION_CHANGE_NTF phone;
        session.Send(&phone);
        break;
    }
    case 3: {
        SBMSG::CMSG_GAME_ATTACK_REQ attack;
        session.Send(&attack);
        break;
    }
    case 4:
        session.TryConnectToCMS();
        break;
    case 5:
        session.Connect("127.0.0.1", "10000");
        break;
    case 6:
        session.Close();
        break;
    default:
        PlatformAdvanceFakeClock(uint64_t(a) * 1000000u);
        break;
    }
}

void MakeSeeds(const char *folder)
{
    const SBMSG::NAME_TABLE_ENTRY *table = SBMSG::GetMsgNameTable();
    int count = 0;
    while (table[count].name)
        ++count;
    for (int first = 0; first < count; first += 8)
    {
        std::string frames;
        for (int i = first; i < count && i < first + 8; ++i)
        {
            std::string body;
            if (MsgSeedBody(table[i].id, i % 2, body))
                frames += MsgFrame(table[i].id, body);
        }
        // Records of at most 255 bytes to one link, then the actions with a parameter each.
        std::string seed;
        const char link = static_cast<char>(first / 8 % 3);
        for (size_t at = 0; at < frames.size(); at += 255)
        {
            const size_t n = std::min<size_t>(255, frames.size() - at);
            seed += link;
            seed += static_cast<char>(n);
            seed.append(frames, at, n);
        }
        for (int action : {0, 1, 2, 3, 7, 4, 5, 6})
            seed += std::string{static_cast<char>(3 | action << 2), 4, 0x10, 0x00, 0x20, 0x00};
        SbFuzz::WriteSeed(folder, table[first].name, seed);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        PlatformSetDebugSink(&DiscardLog, nullptr);
        MakeSeeds(folder);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static bool s_bReady = false;
    if (!s_bReady)
    {
        // The defaults of the settings (no ini file), no dump folder of the user's, and no output.
        setenv("XDG_CONFIG_HOME", "/nonexistent/raserver-fuzz", 1);
        setenv("XDG_DATA_HOME", "/nonexistent/raserver-fuzz", 1);
        SBMSG::g_pfnDumpHook = &DiscardDump;
        PlatformSetDebugSink(&DiscardLog, nullptr);
        PlatformUseFakeClock(true);
        s_bReady = true;
    }
    FuzzListener listener;
    {
        MemorySession session(&listener);
        if (!session.Connect("127.0.0.1", "10000"))
            __builtin_trap();
        size_t pos = 0;
        while (pos + 2 <= nSize)
        {
            uint8_t nControl = pData[pos];
            size_t n = pData[pos + 1];
            pos += 2;
            if (n > nSize - pos)
                n = nSize - pos;
            const uint8_t *p = pData + pos;
            pos += n;
            switch (nControl & 3)
            {
            case 0:
                Feed(session.GetLoginLink(), p, n);
                break;
            case 1:
                Feed(session.GetGameLink(), p, n);
                break;
            case 2:
                Feed(session.GetCommLink(), p, n);
                break;
            default:
                Act(session, nControl >> 2 & 7, p, n);
                break;
            }
            session.Dispatch();
        }
    }
    if (g_WQBlockPool.GetFreeCount() != g_WQBlockPool.GetMadeCount())
        __builtin_trap();
    return 0;
}
