// The UI fuzz target's case of the club frames: the bytes as the club's record and member records
// (names without their end, ranks, levels, mark ids and counts of any value) in the club data, then
// operations the bytes choose on the club frame and its member list - updates, buttons, pending
// actions, modes, row selections, cells at any row and column, right clicks and hovers - the popup
// given a member of the bytes and each button, and the bytes typed into the invite and name boxes.
#include "RaCClubData.h"
#include "RaCGameClubFrame.h"
#include "RaUIFuzzCase.h"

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
template <class T> T *AddChild(MIBase2D *parent, T *child, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(child);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return child;
}

struct Reader
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    bool More() const
    {
        return at < size;
    }
    uint8_t Byte()
    {
        return at < size ? data[at++] : 0;
    }
    template <class T> T Record()
    {
        T record;
        std::memset(static_cast<void *>(&record), 0, sizeof(record));
        const size_t n = std::min(sizeof(record), size - std::min(at, size));
        std::memcpy(static_cast<void *>(&record), data + at, n);
        at += n;
        return record;
    }
    std::string Text(size_t n)
    {
        std::string text;
        for (; n > 0 && More(); --n)
            if (const char c = static_cast<char>(Byte()))
                text += c;
        return text;
    }
};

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
    Reader in{data, size};
    RaCClubData club;
    club.SetGuildInfo(in.Record<RaSGuildInfo>());
    std::vector<RaSGuildMember> members;
    for (int n = in.Byte() & 15; n > 0 && in.More(); --n)
        members.push_back(in.Record<RaSGuildMember>());
    club.SetMembers(members);
    club.myRank = static_cast<int8_t>(in.Byte());
    club.myCharId = members.empty() ? -1 : members.front().idChar;
    club.SetCloseReserved(in.Byte() & 1);

    auto *frame = new RaCGameClubFrame;
    MIBase2D *node = static_cast<MIBase2D *>(frame);
    AddChild(node, new MStatic, RaCGameClubFrame::ID_LEVEL);
    AddChild(node, new MStatic, RaCGameClubFrame::ID_MARK);
    for (int32_t id : {88066, 88067, 88068})
        AddChild(node, new MEditBox, id);
    auto *list = AddChild(node, new RaCClubMemberList, RaCGameClubFrame::ID_LIST);
    for (int32_t id = RaCGameClubFrame::ID_UNUSED; id <= RaCGameClubFrame::ID_BOARD; ++id)
        AddChild(node, new MButton, id);
    AddChild(node, new MButton, RaCGameClubFrame::ID_CLOSE);
    frame->InitFrame();
    club.SetClubFrame(frame);
    list->SetRowHeight(10);
    list->SetRowCount(in.Byte() & 31);
    static constexpr int32_t BUTTONS[] = {88080, 88081, 88082, 88083, 88084, 88085, 88086, 88087, 88088, 259};
    while (in.More())
    {
        const uint8_t op = in.Byte();
        const int32_t row = static_cast<int8_t>(in.Byte());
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
    Reader again{data, size};
    auto *popup = new RaCGameClubPopUp;
    for (int32_t id = RaCGameClubPopUp::ID_CALL; id <= RaCGameClubPopUp::ID_BANISH; ++id)
        AddChild(static_cast<MIBase2D *>(popup), new MButton, id);
    popup->InitFrame();
    for (int32_t id = RaCGameClubPopUp::ID_CALL; id <= RaCGameClubPopUp::ID_BANISH; ++id)
    {
        popup->SetMember(again.Record<RaSGuildMember>());
        popup->PopUpAt(static_cast<int8_t>(again.Byte()), static_cast<int8_t>(again.Byte()));
        Press(popup, id);
    }
    Drop(popup);

    // The bytes typed as a phone number and as a club name.
    auto *invite = new RaCGameClubInviteFrame;
    auto *number = AddChild(static_cast<MIBase2D *>(invite), new MEditBox, RaCGameClubInviteFrame::ID_PHONE);
    invite->InitFrame();
    auto *create = new RaCGameClubCreateFrame;
    auto *name = AddChild(static_cast<MIBase2D *>(create), new MEditBox, RaCGameClubCreateFrame::ID_NAME);
    create->InitFrame();
    Reader typed{data, size};
    while (typed.More())
    {
        invite->Open(-1);
        number->SetText(typed.Text(typed.Byte() & 15).c_str());
        invite->Invite();
        create->Open(typed.Byte() & 1);
        name->SetText(typed.Text(typed.Byte() & 31).c_str());
        create->Confirm();
        create->Cancel();
    }
    Drop(invite);
    Drop(create);
}

RaUIFuzzCase s_Case("club frames", &ClubCase);
} // namespace
