// The UI fuzz target's case of the memo windows: the bytes as memo records (288 bytes each, names
// and texts without their end) handed to the receive window, shown or queued by a byte of their own
// and read, saved or skipped, with a phone book whose friend and memo box the bytes choose; and the
// bytes as a memo written to a number.
#include "RaCGameRecvMemoFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCPhoneBook.h"
#include "RaUIFuzzCase.h"

#include "MEditBox.h"
#include "MString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
template <class T> T *AddChild(MIBase2D *parent, T *child, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(child);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return child;
}

size_t TextLength(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return std::strlen(static_cast<const char *>(text));
}

void MemoCase(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    RaCPhoneBook book;
    book.SetListLimits(data[0] & 3, 5);
    auto *recv = new RaCGameRecvMemoFrame;
    MIBase2D *node = static_cast<MIBase2D *>(recv);
    AddChild(node, new MEditBox, RaCGameRecvMemoFrame::ID_SENDER);
    MEditBox *text = AddChild(node, new MEditBox, RaCGameRecvMemoFrame::ID_TEXT);
    recv->InitFrame();
    const size_t record = sizeof(SBMSG::MEMO_INFO);
    size_t at = 1;
    while (at + 1 + record <= size)
    {
        const uint8_t how = data[at++];
        SBMSG::MEMO_INFO memo;
        std::memcpy(static_cast<void *>(&memo), data + at, record);
        at += record;
        if (how & 1)
        {
            SBMSG::FRIEND_INFO pal;
            pal.idChar = memo.idChar;
            pal.phone = memo.phone;
            std::memcpy(pal.name, memo.name, sizeof(pal.name));
            book.AddFriend(pal);
        }
        if (how & 2)
            recv->QueueMemo(memo);
        else
            recv->ShowMemo(memo);
        // The texts stay within their buffers: 24 bytes of name (or a formatted number or game
        // text), 200 of memo text.
        if (recv->GetMemoText().size() > 200 || TextLength(text) > 200)
            std::abort();
        switch ((how >> 2) & 3)
        {
        case 0:
            recv->ReadMemo();
            break;
        case 1:
            recv->SaveMemo();
            break;
        case 2:
            recv->ShowNextMemo();
            break;
        default:
            break;
        }
        if (!recv->HasMemo() && recv->GetMemo().idMemoInfo != 0)
            std::abort();
    }
    while (recv->GetQueuedCount() > 0)
        recv->ReadMemo();
    node->Destroy();
    node->Release();

    auto *send = new RaCGameSendMemoFrame;
    MIBase2D *sendNode = static_cast<MIBase2D *>(send);
    AddChild(sendNode, new MEditBox, RaCGameSendMemoFrame::ID_RECIPIENT);
    MEditBox *writing = AddChild(sendNode, new MEditBox, RaCGameSendMemoFrame::ID_TEXT);
    send->InitFrame();
    int32_t target = 0;
    std::memcpy(&target, data, std::min<size_t>(size, sizeof(target)));
    send->OpenSendMemo(target);
    writing->SetText(std::string(reinterpret_cast<const char *>(data), size).c_str());
    send->SendMemo();
    sendNode->Destroy();
    sendNode->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_PHONE_MEMO, "memo windows", &MemoCase);
} // namespace
