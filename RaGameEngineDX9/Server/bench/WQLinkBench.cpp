// Framing speed of the link on a realistic mix of game traffic (mostly movement, then chat,
// attack answers with target lists, item notices and now and then a large list body), each beside
// a memcpy of the same bytes in the same run:
//   Encode: Send into the send queue of a socket that takes nothing.
//   Decode: the frame loop over the received bytes, every body read into its message.
#include "../tests/WQMemorySocket.h"
#include "WQBlockQueue.h"
#include "WQBodyStream.h"

#include "SbMsgComm.h"
#include "SbMsgGame.h"
#include "SbMsgFactory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Takes the frames and leaves their bodies to the link's discard: the framing alone.
class SkippingOwner : public IWQLinkOwner
{
  public:
    void OnLinkNotify(WQLink *, int) override
    {
    }
    int OnFrame(WQLink *, unsigned short, IWQStream *) override
    {
        return 1;
    }
};

class NullOwner : public IWQLinkOwner
{
  public:
    void OnLinkNotify(WQLink *, int) override
    {
    }
    int OnFrame(WQLink *, unsigned short nID, IWQStream *pStream) override
    {
        WQMsg *pMsg = SBMSG::CreateMsg(nID, pStream);
        benchmark::DoNotOptimize(pMsg);
        int nTaken = pMsg != nullptr;
        delete pMsg;
        return nTaken;
    }
};

// 100 messages: 60 movement, 15 chat, 15 attack answers, 9 item notices, 1 memo list.
std::vector<std::unique_ptr<WQMsg>> Mix()
{
    std::vector<std::unique_ptr<WQMsg>> mix;
    for (int i = 0; i < 100; ++i)
    {
        int k = i % 100;
        if (k < 60)
        {
            auto p = std::make_unique<SBMSG::CMSG_GAME_MOVE_EX_NTF>();
            p->id = 1000 + i;
            p->px = static_cast<uint16_t>(i * 7);
            p->py = static_cast<uint16_t>(i * 3);
            p->dx = 1;
            p->dy = -1;
            mix.push_back(std::move(p));
        }
        else if (k < 75)
        {
            auto p = std::make_unique<SBMSG::CMSG_GAME_CHAT_NTF>();
            p->idSender = i;
            std::memset(p->nameChar, 0, sizeof(p->nameChar));
            p->msg = "Anyone up for the episode in lobby three? Meet at the fountain.";
            mix.push_back(std::move(p));
        }
        else if (k < 90)
        {
            auto p = std::make_unique<SBMSG::CMSG_GAME_ATTACK_ANS>();
            p->idChar = i;
            p->cntTarget = 4;
            for (int t = 0; t < 4; ++t)
            {
                p->targets.emplace_back();
                p->damages.push_back(100 + t);
            }
            mix.push_back(std::move(p));
        }
        else if (k < 99)
        {
            auto p = std::make_unique<SBMSG::CMSG_GAME_BONUS_ITEM_NTF>();
            std::memset(static_cast<void *>(&p->item), 0, sizeof(p->item));
            mix.push_back(std::move(p));
        }
        else
        {
            auto p = std::make_unique<SBMSG::CMSG_COMM_MEMO_LIST_NTF>();
            std::memset(static_cast<void *>(static_cast<SBMSG::MSG_COMM_MEMO_LIST_NTF *>(p.get())), 0x41,
                        sizeof(SBMSG::MSG_COMM_MEMO_LIST_NTF));
            mix.push_back(std::move(p));
        }
    }
    return mix;
}

WQMemoryLink *Connected(IWQLinkOwner *pOwner)
{
    setenv("XDG_CONFIG_HOME", "/nonexistent/raserver-bench", 1);
    WQMemoryLink *pLink = new WQMemoryLink(pOwner);
    pLink->AddRef();
    WQAddress a;
    a.port = 1;
    pLink->Connect(a, 0);
    pLink->pSocket->bHoldSends = true;
    pLink->pSocket->m_SendQueue.Clear();
    return pLink;
}

// The frames of the mix as they travel.
std::vector<uint8_t> Wire(const std::vector<std::unique_ptr<WQMsg>> &mix)
{
    NullOwner owner;
    WQMemoryLink *pLink = Connected(&owner);
    for (const auto &p : mix)
        pLink->Send(p.get());
    WQBlockQueue &q = pLink->pSocket->m_SendQueue;
    std::vector<uint8_t> bytes(q.GetSize());
    q.Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    pLink->Release();
    return bytes;
}

void BM_Encode(benchmark::State &state)
{
    auto mix = Mix();
    NullOwner owner;
    WQMemoryLink *pLink = Connected(&owner);
    size_t nBytes = Wire(mix).size();
    for (auto _ : state)
    {
        for (const auto &p : mix)
            pLink->Send(p.get());
        pLink->pSocket->m_SendQueue.Clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(nBytes));
    pLink->Release();
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State &state)
{
    std::vector<uint8_t> wire = Wire(Mix());
    NullOwner owner;
    WQMemoryLink *pLink = Connected(&owner);
    for (auto _ : state)
    {
        pLink->pSocket->pieces.emplace_back(wire);
        pLink->Process();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
    pLink->Release();
}
BENCHMARK(BM_Decode);

// For comparison: the same traffic without the message coding, and the coding without the link.
void BM_DecodeFramesOnly(benchmark::State &state)
{
    std::vector<uint8_t> wire = Wire(Mix());
    SkippingOwner owner;
    WQMemoryLink *pLink = Connected(&owner);
    for (auto _ : state)
    {
        pLink->pSocket->pieces.emplace_back(wire);
        pLink->Process();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
    pLink->Release();
}
BENCHMARK(BM_DecodeFramesOnly);

void BM_EncodeBodiesOnly(benchmark::State &state)
{
    auto mix = Mix();
    size_t nBytes = Wire(mix).size();
    for (auto _ : state)
    {
        WQBlockQueue q;
        for (const auto &p : mix)
            p->Write(&q);
        benchmark::DoNotOptimize(q.GetSize());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(nBytes));
}
BENCHMARK(BM_EncodeBodiesOnly);

// The message coding of the decode alone: each body of the wire read in place into its message,
// without the link's receive queue.
void BM_DecodeBodiesOnly(benchmark::State &state)
{
    std::vector<uint8_t> wire = Wire(Mix());
    for (auto _ : state)
    {
        size_t pos = 0;
        while (pos + WQLink::HEADER_SIZE <= wire.size())
        {
            const uint8_t *h = wire.data() + pos;
            uint32_t nBody = uint32_t(h[0]) | uint32_t(h[1]) << 8 | uint32_t(h[2]) << 16 | uint32_t(h[3]) << 24;
            unsigned short nID = static_cast<unsigned short>(h[4] | h[5] << 8);
            WQBodyStream body(static_cast<const void *>(h + WQLink::HEADER_SIZE), nBody);
            WQMsg *pMsg = SBMSG::CreateMsg(nID, &body);
            benchmark::DoNotOptimize(pMsg);
            delete pMsg;
            pos += WQLink::HEADER_SIZE + nBody;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
}
BENCHMARK(BM_DecodeBodiesOnly);

// Chat in the system code page (Korean): 100 notices of a line of Hangul and ASCII, through the
// link both ways; the text conversion is what differs from the mix.
std::vector<std::unique_ptr<WQMsg>> KoreanChat()
{
    std::vector<std::unique_ptr<WQMsg>> chat;
    for (int i = 0; i < 100; ++i)
    {
        auto p = std::make_unique<SBMSG::CMSG_GAME_CHAT_NTF>();
        p->idSender = i;
        // "annyeonghaseyo, meet at the fountain 3" in code page 949.
        p->msg = "\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4, \xBA\xD0\xBC\xF6 \xBE\xD5\xBF\xA1\xBC\xAD "
                 "\xB8\xB8\xB3\xAA\xBF\xE4 3";
        chat.push_back(std::move(p));
    }
    return chat;
}

void BM_EncodeKoreanChat(benchmark::State &state)
{
    auto chat = KoreanChat();
    NullOwner owner;
    WQMemoryLink *pLink = Connected(&owner);
    size_t nBytes = Wire(chat).size();
    for (auto _ : state)
    {
        for (const auto &p : chat)
            pLink->Send(p.get());
        pLink->pSocket->m_SendQueue.Clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(nBytes));
    pLink->Release();
}
BENCHMARK(BM_EncodeKoreanChat);

void BM_DecodeKoreanChat(benchmark::State &state)
{
    std::vector<uint8_t> wire = Wire(KoreanChat());
    NullOwner owner;
    WQMemoryLink *pLink = Connected(&owner);
    for (auto _ : state)
    {
        pLink->pSocket->pieces.emplace_back(wire);
        pLink->Process();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
    pLink->Release();
}
BENCHMARK(BM_DecodeKoreanChat);

// The same bytes, copied.
void BM_Memcpy(benchmark::State &state)
{
    std::vector<uint8_t> wire = Wire(Mix());
    std::vector<uint8_t> copy(wire.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), wire.data(), wire.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
}
BENCHMARK(BM_Memcpy);
} // namespace
