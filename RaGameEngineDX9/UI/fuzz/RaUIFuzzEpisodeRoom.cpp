// The UI fuzz target's case of the room window: room updates and joiner lists as the server sends
// them, and the bytes typed into the password box.
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameUserList.h"
#include "RaUIFuzzCase.h"
#include "SBMSGPlainRecords.h"

#include "MEditBox.h"
#include "MResourceInfo.h"
#include "MString.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
template <class T> T *AddChild(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    node->SetControlID(id);
    MPOSITION at = nullptr;
    parent->InsertChild(&at, parent->End(), node);
    node->Release();
    return object;
}

// The first bytes are a room update of the window's room (the title's 21 units need not end), the
// next ones joiner records, and all of them typed into the password box: the box never holds more
// than 8 letters and digits, and no text is read beyond its field.
void EpisodeRoomCase(const uint8_t *data, size_t size)
{
    auto *room = new RaCGameEpisodeRoomCommonFrame;
    MIBase2D *node = static_cast<MIBase2D *>(room);
    AddChild(node, new MEditBox, RaCGameEpisodeRoomCommonFrame::ID_TITLE);
    auto *box = AddChild(node, new RaCGameSecretEditBox, 0x5610);
    auto *joiners = new RaCGameEpisodeJoinerListFrame;
    auto *list =
        AddChild(static_cast<MIBase2D *>(joiners), new RaCGameUserList, RaCGameEpisodeJoinerListFrame::ID_LIST);
    // A font, without which the box takes no typed text.
    auto *resources = new MTestResourceContext;
    resources->Add(new MTestFont("Gulim"));
    MResourceInfo font;
    font.m_nClassID = 0x01010300;
    font.m_Name = "Gulim";
    box->SetFontInfo(&font);
    node->Bind(resources->GetResources());
    room->InitFrame();
    joiners->InitFrame();
    room->SetRoomSerial(7);
    room->SetRoomMode(RaCGameEpisodeRoomCommonFrame::MODE_JOIN);

    SBMSG::ROOM_INFO info = {};
    std::memcpy(&info, data, std::min(size, sizeof(info)));
    const uint32_t serial = 7;
    std::memcpy(info.snRoom, &serial, sizeof(serial));
    info.status = static_cast<uint8_t>(info.status | 1);
    room->OnRoomInfoNtf(info);
    if (room->GetText(RaCGameEpisodeRoomCommonFrame::TEXT_TITLE).size() >
        RaCGameEpisodeRoomCommonFrame::NTF_TITLE_BYTES)
        std::abort();

    RaCGameEpisodeJoinerListFrame::JoinerList joined;
    for (size_t at = sizeof(info); at + sizeof(SBMSG::PC_INFO) <= size; at += sizeof(SBMSG::PC_INFO))
    {
        SBMSG::PC_INFO pc = {};
        std::memcpy(&pc, data + at, sizeof(pc));
        joined.push_back(pc);
    }
    joiners->SetJoiners(&joined);
    if (!joined.empty())
        joiners->RemoveJoiner(joined.front().idChar);
    for (int32_t row = 0; row < list->GetShownCount(); ++row)
    {
        MString name;
        uint32_t colour = 0;
        list->GetCellText(row, 3, &name, &colour);
    }

    box->SetPasswordAllowed(size & 1);
    for (size_t i = 0; i < size; i += 3)
        box->OnText(nullptr, 0, reinterpret_cast<const char *>(data + i),
                    static_cast<int32_t>(std::min<size_t>(3, size - i)));
    MString typed;
    box->GetText(&typed);
    const char *text = typed;
    if (std::strlen(text) > RaCGameSecretEditBox::MAX_CHARS || std::any_of(text, text + std::strlen(text), [](char c) {
            return !std::isalnum(static_cast<unsigned char>(c));
        }))
        std::abort();

    static_cast<MIBase2D *>(joiners)->Destroy();
    static_cast<MIBase2D *>(joiners)->Release();
    node->Destroy();
    node->Release();
    resources->CloseContext();
    static_cast<MIPageContext *>(resources)->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_EPISODE_ROOM, "room window", &EpisodeRoomCase);
} // namespace
