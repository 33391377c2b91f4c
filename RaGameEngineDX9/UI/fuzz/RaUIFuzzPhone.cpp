// The UI fuzz target's case of the phone window: the bytes as the phone book's call records, memos,
// friends and block-list records (names and texts without their end, numbers and ids of any value)
// and its limits, then operations the bytes choose on the window and its call list - list kinds,
// cells at any row and column, clicks, double clicks and right clicks, digits, calls, hang-ups and
// states - and each popup given a record from the bytes and one of its buttons.
#include "RaCCallList.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGamePhonePopUp.h"
#include "RaCPhoneBook.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MString.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Every text a cell shows stays within its buffers: a name of 24 bytes or a special phone's of 64,
// with a formatted number.
void CheckLength(const std::string &text, size_t limit)
{
    if (text.size() > limit)
        std::abort();
}

void PressPopUp(RaCGamePhonePopUp *popup, int32_t id)
{
    if (MIBase2D *button = popup->FindChildById(id))
        popup->OnNotify(button, RaWindowCodes::NOTIFY_CLICK);
}

template <class T> T *MakePopUp(int32_t first, int count)
{
    auto *popup = new T;
    for (int i = 0; i < count; ++i)
        RaUIFuzzAdd(static_cast<MIBase2D *>(popup), new MButton, first + i);
    popup->InitFrame();
    return popup;
}

void Drop(RaCFrameCommon *frame)
{
    static_cast<MIBase2D *>(frame)->Destroy();
    static_cast<MIBase2D *>(frame)->Release();
}

void PhoneCase(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    RaUIFuzzReader in(data, size);
    RaCPhoneBook book;
    book.SetListLimits(static_cast<int8_t>(in.Byte()), static_cast<int8_t>(in.Byte()));
    for (int n = in.Byte() & 15; n > 0 && in.More(); --n)
    {
        switch (in.Byte() & 3)
        {
        case 0:
            book.AddCallRecord(in.Record<SBMSG::CALL_INFO>());
            break;
        case 1:
            book.AddSavedMemo(in.Record<SBMSG::MEMO_INFO>());
            break;
        case 2:
            book.AddFriend(in.Record<SBMSG::FRIEND_INFO>());
            break;
        default:
            book.AddDenyRecord(in.Record<SBMSG::CALL_INFO>());
            break;
        }
    }

    auto *phone = new RaCGamePhoneFrame;
    MIBase2D *node = static_cast<MIBase2D *>(phone);
    RaUIFuzzAdd(node, new MEditBox, RaCGamePhoneFrame::ID_MY_NUMBER);
    RaUIFuzzAdd(node, new MEditBox, RaCGamePhoneFrame::ID_DISPLAY);
    auto *list = RaUIFuzzAdd(node, new RaCCallList, RaCGamePhoneFrame::ID_LIST);
    static constexpr int32_t KIND_BUTTONS[] = {67104, 67105, 67107, 67106, 67108, 67109};
    for (int32_t id : KIND_BUTTONS)
        RaUIFuzzAdd(node, new MButton, id);
    phone->InitFrame();
    book.SetPhoneWindow(phone);
    list->SetRowHeight(10);
    while (in.More())
    {
        const uint8_t op = in.Byte();
        const int32_t row = static_cast<int8_t>(in.Byte());
        POINT pt = {1, row * 10 + 1};
        switch (op & 7)
        {
        case 0:
            phone->SelectKind(op >> 3);
            break;
        case 1: {
            MString text("");
            uint32_t colour = 0;
            int32_t frame = 0;
            list->GetCellText(row, (op >> 3) & 1, &text, &colour);
            list->GetCellImage(row, (op >> 3) & 1, &frame);
            CheckLength(static_cast<const char *>(text), 80);
            break;
        }
        case 2:
            list->OnLButtonDown(&pt);
            break;
        case 3:
            list->OnLButtonDblClk(&pt);
            break;
        case 4:
            list->OnRButtonUp(&pt);
            list->OnMouseMove(&pt, 0);
            break;
        case 5:
            phone->DialDigit((op >> 3) % 10);
            break;
        case 6:
            phone->SetRecipientMode(op >> 7);
            phone->Call();
            break;
        default:
            phone->HangUp(op >> 7);
            phone->SetState((op >> 3) % 3);
            break;
        }
    }
    book.SetPhoneWindow(nullptr);
    Drop(phone);

    // Each popup with a record of the bytes and every one of its buttons.
    RaUIFuzzReader again(data, size);
    auto *call = MakePopUp<RaCGamePhoneCallPopUp>(RaCGamePhoneCallPopUp::ID_DELETE, 5);
    auto *memo = MakePopUp<RaCGamePhoneMemoPopUp>(RaCGamePhoneMemoPopUp::ID_REPLY, 5);
    auto *budi = MakePopUp<RaCGamePhoneBudiPopUp>(RaCGamePhoneBudiPopUp::ID_CALL, 5);
    auto *deny = MakePopUp<RaCGamePhoneDenyPopUp>(RaCGamePhoneDenyPopUp::ID_UNBLOCK, 3);
    for (int i = 0; i < 5; ++i)
    {
        call->SetRecord(again.Record<SBMSG::CALL_INFO>());
        PressPopUp(call, RaCGamePhoneCallPopUp::ID_DELETE + i);
        memo->SetRecord(again.Record<SBMSG::MEMO_INFO>());
        PressPopUp(memo, RaCGamePhoneMemoPopUp::ID_REPLY + i);
        budi->SetRecord(again.Record<SBMSG::FRIEND_INFO>());
        PressPopUp(budi, RaCGamePhoneBudiPopUp::ID_CALL + i);
        deny->SetRecord(again.Record<SBMSG::CALL_INFO>());
        PressPopUp(deny, RaCGamePhoneDenyPopUp::ID_UNBLOCK + i % 3);
    }
    for (RaCFrameCommon *popup : std::initializer_list<RaCFrameCommon *>{call, memo, budi, deny})
        Drop(popup);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_PHONE, "phone window", &PhoneCase);
} // namespace
