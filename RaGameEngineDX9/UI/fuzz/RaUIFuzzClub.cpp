// The UI fuzz target's case of the club frames: the bytes as the club's record and member records
// (names without their end, ranks, levels, mark ids and counts of any value) in the club data, then
// operations the bytes choose on the club frame and its member list - updates, buttons, pending
// actions, modes, row selections, cells at any row and column, right clicks and hovers - the popup
// given a member of the bytes and each button, and the bytes typed into the invite and name boxes.
#include "RaCClubData.h"
#include "RaCGameClubFrame.h"
#include "RaUIFuzzCase.h"
#include "RaUIFuzzReader.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Press(RaCFrameCommon *frame, int32_t id)
{
    if (MIBase2D *button = frame->FindChildById(id))
        frame->OnNotify(button, 0x10000);
}

void Drop(RaCFrameCommon *frame)
{
    static_cast<MIBase2D *>(frame)->Destroy();
    static_cast<MIBase2D *>(frame)->Release();
}

void ClubCase(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    RaUIFuzzReader in(data, size);
    RaCClubData club;
    club.SetGuildInfo(in.Take<RaSGuildInfo>());
    std::vector<RaSGuildMember> members;
    for (int n = RaUIFuzzByte(in) & 15; n > 0 && in.More(); --n)
        members.push_back(in.Take<RaSGuildMember>());
    club.SetMembers(members);
    club.myRank = static_cast<int8_t>(RaUIFuzzByte(in));
    club.myCharId = members.empty() ? -1 : members.front().idChar;
    club.SetCloseReserved(RaUIFuzzByte(in) & 1);

    auto *frame = new RaCGameClubFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    RaUIFuzzAdd(node, new MStatic, RaCGameClubFrame::ID_LEVEL);
    RaUIFuzzAdd(node, new MStatic, RaCGameClubFrame::ID_MARK);
    for (int32_t id : {88066, 88067, 88068})
        RaUIFuzzAdd(node, new MEditBox, id);
    auto *list = RaUIFuzzAdd(node, new RaCClubMemberList, RaCGameClubFrame::ID_LIST);
    for (int32_t id = RaCGameClubFrame::ID_UNUSED; id <= RaCGameClubFrame::ID_BOARD; ++id)
        RaUIFuzzAdd(node, new MButton, id);
    RaUIFuzzAdd(node, new MButton, RaCGameClubFrame::ID_CLOSE);
    frame->InitFrame();
    club.SetClubFrame(frame);
    list->SetRowHeight(10);
    list->SetRowCount(RaUIFuzzByte(in) & 31);
    static constexpr int32_t BUTTONS[] = {88080, 88081, 88082, 88083, 88084, 88085, 88086, 88087, 88088, 259};
    while (in.More())
    {
        const uint8_t op = RaUIFuzzByte(in);
        const int32_t row = static_cast<int8_t>(RaUIFuzzByte(in));
        POINT pt = {1, row * 10 + 1};
        switch (op & 7)
        {
        case 0:
            frame->BringToFront();
            break;
        case 1: {
            MString text("");
            uint32_t colour = 0;
            int32_t icon = 0;
            list->GetCellText(row, (op >> 3) & 1, &text, &colour);
            list->GetCellImage(row, (op >> 3) & 1, &icon);
            // A name of at most 24 bytes, the brackets and a formatted number.
            if (std::strlen(static_cast<const char *>(text)) > 60)
                std::abort();
            break;
        }
        case 2:
            Press(frame, BUTTONS[(op >> 3) % std::size(BUTTONS)]);
            break;
        case 3:
            frame->SetPendingAction((op >> 3) % 7);
            break;
        case 4:
            list->SetMode((op >> 3) & 3);
            list->SelectRow(row);
            break;
        case 5:
            list->OnRButtonUp(&pt);
            list->OnMouseMove(&pt, 0);
            break;
        case 6:
            club.SetMemberOnline(
                members.empty() ? row : members[static_cast<size_t>(row & 0x7F) % members.size()].idChar, op >> 7);
            break;
        default:
            frame->Show((op >> 3) & 1);
            break;
        }
    }
    club.SetClubFrame(nullptr);
    Drop(frame);

    // The popup with members of the bytes and each of its buttons.
    RaUIFuzzReader again(data, size);
    auto *popup = new RaCGameClubPopUp;
    for (int32_t id = RaCGameClubPopUp::ID_CALL; id <= RaCGameClubPopUp::ID_BANISH; ++id)
        RaUIFuzzAdd(static_cast<MIBase2D *>(popup), new MButton, id);
    popup->InitFrame();
    for (int32_t id = RaCGameClubPopUp::ID_CALL; id <= RaCGameClubPopUp::ID_BANISH; ++id)
    {
        popup->SetMember(again.Take<RaSGuildMember>());
        popup->PopUpAt(static_cast<int8_t>(RaUIFuzzByte(again)), static_cast<int8_t>(RaUIFuzzByte(again)));
        Press(popup, id);
    }
    Drop(popup);

    // The bytes typed as a phone number and as a club name.
    auto *invite = new RaCGameClubInviteFrame;
    auto *number = RaUIFuzzAdd(static_cast<MIBase2D *>(invite), new MEditBox, RaCGameClubInviteFrame::ID_PHONE);
    invite->InitFrame();
    auto *create = new RaCGameClubCreateFrame;
    auto *name = RaUIFuzzAdd(static_cast<MIBase2D *>(create), new MEditBox, RaCGameClubCreateFrame::ID_NAME);
    create->InitFrame();
    RaUIFuzzReader typed(data, size);
    while (typed.More())
    {
        invite->Open(-1);
        number->SetText(RaUIFuzzText(typed, RaUIFuzzByte(typed) & 15).c_str());
        invite->Invite();
        create->Open(RaUIFuzzByte(typed) & 1);
        name->SetText(RaUIFuzzText(typed, RaUIFuzzByte(typed) & 31).c_str());
        create->Confirm();
        create->Cancel();
    }
    Drop(invite);
    Drop(create);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_CLUB, "club frames", &ClubCase);
} // namespace
