// The small frames around the room window: the episode list and episode name children, the title
// popup, the password box and the joiner list.
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameUserList.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaTextArgs.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"

#include "Platform/Base/CrtRandom.h"

#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{

// Compares with the ASCII ranges instead of calling isalnum, so the answer does not depend on the
// locale and bytes from 0x80 up are refused.
bool IsLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

MObject *CreateCreateFrame()
{
    return new RaCGameEpisodeRoomCreateFrame;
}
MObject *CreateInfoFrame()
{
    return new RaCGameEpisodeRoomInfoFrame;
}
MObject *CreateNamePopup()
{
    return new RaCGameEpisodeRoomNamePopupFrame;
}
MObject *CreateSecretEditBox()
{
    return new RaCGameSecretEditBox;
}
MObject *CreateJoinerList()
{
    return new RaCGameEpisodeJoinerListFrame;
}
} // namespace

MClassRecord RaCGameEpisodeRoomCreateFrame::s_Class("RaCGameEpisodeRoomCreateFrame", &RaCFrameCommon::s_Class,
                                                    CreateCreateFrame, 0x2087030, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameEpisodeRoomInfoFrame::s_Class("RaCGameEpisodeRoomInfoFrame", &RaCFrameCommon::s_Class,
                                                  CreateInfoFrame, 0x2087031, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameEpisodeRoomNamePopupFrame::s_Class("RaCGameEpisodeRoomNamePopupFrame", &RaCFrameCommon::s_Class,
                                                       CreateNamePopup, 0x2087032, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameSecretEditBox::s_Class("RaCGameSecretEditBox", &MEditBox::s_Class, CreateSecretEditBox, 0x2063309,
                                           MClassRecord::REGISTER_LATER);
MClassRecord RaCGameEpisodeJoinerListFrame::s_Class("RaCGameEpisodeJoinerListFrame", &RaCFrameCommon::s_Class,
                                                    CreateJoinerList, 0x2087086, MClassRecord::REGISTER_LATER);

// The room window's episode list.

const MClassRecord *RaCGameEpisodeRoomCreateFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameEpisodeRoomCreateFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // Null when the page has no such list, which is why each later use tests m_pList. Passing this
    // as the owner makes a row choice arrive in OnEpisodeChosen.
    m_pList = RaChildAs<RaCGameEpisodeLobbyList>(this, ID_LIST);
    if (m_pList)
    {
        m_pList->Clear();
        m_pList->SetOwner(this);
    }
}

// Drops the rows only; the list pointer and the owner stay set, so the frame can be filled again
// without another InitFrame.
void RaCGameEpisodeRoomCreateFrame::ResetFrame()
{
    if (m_pList)
        m_pList->Clear();
}

// Fills the rows first, then reports the first entry to the owner directly, which works even when
// the list control is missing. With a null or empty list nothing is reported, so the owner keeps
// whatever episode it had selected.
void RaCGameEpisodeRoomCreateFrame::SetCreateEpisodes(const WQMsgList<SBMSG::EPISODE_INFO> *episodes)
{
    if (m_pList)
        m_pList->SetEpisodes(episodes);
    if (episodes && !episodes->empty())
        OnEpisodeChosen(episodes->front().epTypeId);
}

// Also false when the list control is missing, so a caller cannot tell that case from an absent
// episode.
bool RaCGameEpisodeRoomCreateFrame::HasEpisode(int episode)
{
    return m_pList && m_pList->SelectEpisode(episode);
}

// Reached both from the list's rows and from SetCreateEpisodes. A choice made before SetOwner has
// been called is dropped, so the owner has to be set before the episodes.
void RaCGameEpisodeRoomCreateFrame::OnEpisodeChosen(int episode)
{
    if (m_pOwner)
        m_pOwner->SelectRoomEpisode(episode);
}

void RaCGameEpisodeRoomCreateFrame::SetOwner(RaCGameEpisodeRoomCommonFrame *owner)
{
    m_pOwner = owner;
}

RaCGameEpisodeLobbyList *RaCGameEpisodeRoomCreateFrame::GetList() const
{
    return m_pList;
}

// The episode name and the in-play message.

const MClassRecord *RaCGameEpisodeRoomInfoFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Both values are stored before OnShow runs because OnShow takes the episode and the mode from the
// members.
void RaCGameEpisodeRoomInfoFrame::SetInfoEpisode(int episode, int mode)
{
    m_nEpisode = episode;
    m_nMode = mode;
    OnShow();
}

// Rebuilds both text boxes from the stored episode and mode. An episode without a table record
// gives an empty name, which is still written so that the previous episode's name does not stay on
// screen.
void RaCGameEpisodeRoomInfoFrame::OnShow()
{
    BringToFront();
    std::string name;
    if (const RaEpisode *record = g_RaCEnvDB.FindEpisode(m_nEpisode))
    {
        // The record's name need not end inside its field.
        char16_t wide[sizeof(record->szName) / sizeof(record->szName[0]) + 1] = {};
        std::memcpy(wide, record->szName, sizeof(record->szName));
        char narrow[NAME_BYTES + 1] = {};
        WideToMulti(wide, narrow, sizeof(narrow));
        name = narrow;
    }
    RaSetBoxText(RaChildAs<MEditBox>(this, ID_NAME), name);
    // Left empty outside the in-play mode or without the manager; writing it anyway clears the
    // message of an earlier in-play view.
    std::string message;
    const RaCEpisodeInfoMgr *episodes = RaCEpisodeInfoMgr::GetSingletonPtr();
    if (m_nMode == RaCGameEpisodeRoomCommonFrame::MODE_IN_PLAY && episodes)
        message = ApplyTextArgs(episodes->GetNoticeText(), nullptr, LINE_BREAKS);
    RaSetBoxText(RaChildAs<MEditBox>(this, ID_MESSAGE), message);
}

// The title popup.

const MClassRecord *RaCGameEpisodeRoomNamePopupFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameEpisodeRoomNamePopupFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
}

int RaCGameEpisodeRoomNamePopupFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Since an unknown kind returns before anything is written, the caller must have the buffer
// terminated beforehand, as OnNotify does by zeroing it.
void RaCGameEpisodeRoomNamePopupFrame::GetRoomTitle(int kind, char title[TITLE_BYTES + 1])
{
    // The remainder is 0 to 4, so adding 1 gives a valid kind: a draw of 13 leaves 3 and becomes
    // kind 4.
    if (kind == 0)
        kind = 1 + CrtRand() % TITLES;
    if (kind < 1 || kind > TITLES)
        return;
    // Kinds count from 1 and the texts from TEXT_TITLE_1, hence the minus 1: kind 1 reads text
    // 1514, kind 4 reads 1517 and kind 5 reads 1518.
    const std::string text = GetLocaleStringEx(TEXT_TITLE_1 + kind - 1, nullptr, LINE_BREAKS, TEXT_COLUMN);
    // Never half a double-byte character at the cut.
    const size_t kept = FitBytes(text.c_str(), text.size(), TITLE_BYTES);
    // At most 40 bytes are copied into the 41 of the buffer, which leaves room for the terminator
    // even when the title is cut.
    std::memcpy(title, text.data(), kept);
    title[kept] = '\0';
}

// Turns a click into a title for the room window. A title button's ID gives its kind, so 0x12802
// is kind 3; for the close button the title stays empty and that empty string is what the room
// window receives. The base class sees the notification afterwards in every case.
bool RaCGameEpisodeRoomNamePopupFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        char title[TITLE_BYTES + 1] = {};
        if (id >= ID_TITLE_1 && id < ID_TITLE_1 + TITLES)
        {
            PlayUISound(UI_SOUND_OK);
            GetRoomTitle(id - ID_TITLE_1 + 1, title);
        }
        else if (id == ID_CLOSE)
            PlayUISound(UI_SOUND_OK);
        // Looked up by name at each click instead of being kept, so no pointer to the other frame
        // can go stale. The cast gives null if the frame found is of another class, and the title
        // is then dropped.
        auto *room =
            dynamic_cast<RaCGameEpisodeRoomCommonFrame *>(RaFindRootFrame(this, "RaCGameEpisodeRoomCommonFrame"));
        if (room)
            room->SetTitleFromPopup(title);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// The password box.

RaCGameSecretEditBox::RaCGameSecretEditBox()
{
    // Single bytes only, and never drawn in clear.
    SetStyle(STYLE_IME_OFF | STYLE_PASSWORD, true);
}

const MClassRecord *RaCGameSecretEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t RaCGameSecretEditBox::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    const int32_t result = MEditBox::OnUnknownChunk(header, stream);
    // The page's style may not take the mask off.
    SetStyle(STYLE_IME_OFF | STYLE_PASSWORD, true);
    return result;
}

// Switching styles on passes the mask through, but switching off first removes STYLE_PASSWORD from
// it. Clearing STYLE_IME_OFF | STYLE_PASSWORD therefore clears only STYLE_IME_OFF and the text
// stays masked.
void RaCGameSecretEditBox::SetStyle(uint32_t mask, bool on)
{
    MEditBox::SetStyle(on ? mask : mask & ~uint32_t(STYLE_PASSWORD), on);
}

void RaCGameSecretEditBox::OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length)
{
    if (!text || length < 1 || (length != 1 && !m_bPasswordAllowed))
        return;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    MString held;
    GetText(&held);
    const size_t count = std::strlen(static_cast<const char *>(held));
    // Backspace is handled before the length check below; otherwise a full box could not be
    // shortened any more.
    if (c == 8)
    {
        MEditBox::OnText(ime, flags, text, 1);
        return;
    }
    // Refusing a full box here also keeps MAX_CHARS - count in the loop below from being zero or
    // wrapping round, as both are unsigned.
    if (count >= MAX_CHARS || !IsLetterOrDigit(c))
        return;
    // Longer input keeps its leading letters and digits, and only what fits the 8 characters.
    int32_t taken = 1;
    // The first character is already checked, so counting starts at 1. With 5 characters held,
    // "ab1cd" stops at 3 because only 3 fit; in an empty box "ab-1" stops at 2, at the hyphen.
    while (taken < length && static_cast<size_t>(taken) < MAX_CHARS - count &&
           IsLetterOrDigit(static_cast<unsigned char>(text[taken])))
        ++taken;
    MEditBox::OnText(ime, flags, text, taken);
}

// The base class handles the focus in either case; MSG_NO_PASSWORD follows only while no password
// is allowed.
void RaCGameSecretEditBox::OnSetFocus(MIBase2D *previous)
{
    MEditBox::OnSetFocus(previous);
    if (!m_bPasswordAllowed)
        SendMsg(-7, -7, MSG_NO_PASSWORD, NO_PASSWORD_PARAM, DWORD_PTR(0), DWORD_PTR(0));
}

// Any nonzero value is stored as 1, so after a call GetPasswordAllowed answers exactly 0 or 1.
void RaCGameSecretEditBox::SetPasswordAllowed(int allowed)
{
    m_bPasswordAllowed = allowed ? 1 : 0;
}

int RaCGameSecretEditBox::GetPasswordAllowed() const
{
    return m_bPasswordAllowed;
}

// The joiner list.

const MClassRecord *RaCGameEpisodeJoinerListFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameEpisodeJoinerListFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    m_pList = RaChildAs<RaCGameUserList>(this, ID_LIST);
    if (m_pList)
    {
        m_pList->Clear();
        m_pList->SetOwner(this);
    }
}

int RaCGameEpisodeJoinerListFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Replaces the whole list instead of merging: the old rows go first, and a null pointer simply
// leaves the list empty. Later single changes come through AddJoiner and RemoveJoiner.
void RaCGameEpisodeJoinerListFrame::SetJoiners(const JoinerList *joiners)
{
    if (!m_pList)
        return;
    m_pList->Clear();
    if (joiners)
        for (const SBMSG::PC_INFO &joiner : *joiners)
            m_pList->AddUser(joiner);
}

void RaCGameEpisodeJoinerListFrame::AddJoiner(const SBMSG::PC_INFO &joiner)
{
    if (m_pList)
        m_pList->AddUser(joiner);
}

void RaCGameEpisodeJoinerListFrame::RemoveJoiner(int idChar)
{
    if (m_pList)
        m_pList->RemoveUser(idChar);
}

// The list reports a selected row to its owner, but choosing a joiner has no effect in this frame,
// so the body is empty on purpose.
void RaCGameEpisodeJoinerListFrame::OnUserSelected(int)
{
}

RaCGameUserList *RaCGameEpisodeJoinerListFrame::GetList() const
{
    return m_pList;
}
