// The ante-room's two question popups: the invitation and the kick question.
#include "RaCGameAnteroomInviteFrame.h"
#include "RaCGameAnteroomReplyFrame.h"

#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCRenderEnvIcon.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaIIconTextureDB.h"
#include "RaLobbyRecords.h"
#include "RaTextArgs.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "SBMSGPlainRecords.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <cstdio>
#include <string>

using namespace RaWindowCodes;

namespace
{
// The factory both class records take, so that page data can make either popup by its class.
template <class T> MObject *Create()
{
    return new T;
}

enum
{
    NAME_BYTES = 65,    // an inviter's or waiter's name
    TITLE_BYTES = 41,   // a room title: at most 40 bytes
    EPISODE_BYTES = 34, // an episode name: at most 33 bytes
};

// Both popups: the common set-up, centred on the screen, above the windows of order 100, and hidden
// until a question comes (the wait-room process shows them).
void SetUpPopup(RaCFrameCommon *frame)
{
    // The qualified call goes straight to the base. A virtual call would land in the popup's own
    // InitFrame, which calls this function, and never end.
    frame->RaCFrameCommon::InitFrame();
    RaCGameError1Frame::CentreErrorBox(frame);
    frame->SetOrder(RaCGameAnteroomInviteFrame::ORDER);
    frame->Show(false);
}

void EmptyBoxes(RaCFrameCommon *frame)
{
    for (MPOSITION p = frame->Begin(); p != frame->End(); p = p->next)
        if (MEditBox *box = RaControlAs<MEditBox>(static_cast<MIBase2D *>(p->item)))
            box->SetText("");
}

// Reaching exactly 5 seconds already counts. Callers test their asking flag first, so a popup
// without an open question never times out.
bool TimedOut(const KoTimer &timer)
{
    return timer.GetTime() >= float(RaCGameAnteroomInviteFrame::TIMEOUT_SECONDS);
}

// The popup's answer is out: hidden, without the focus, the clock stopped (it then reads 0).
void ClosePopup(RaCFrameCommon *frame, KoTimer &timer)
{
    timer.Stop();
    timer.Reset();
    frame->Activate(false);
    frame->Show(false);
}

void SetBox(RaCFrameCommon *frame, int32_t id, const std::string &text)
{
    RaSetBoxText(RaChildAs<MEditBox>(frame, id), text);
}

// A game text with its arguments into the box; the arguments and the made text are wiped, as one
// of them may be a room password.
void SetBoxWithArgs(RaCFrameCommon *frame, int32_t id, int text, RaTextArgList &args)
{
    // The wiping comes last because the box is filled from this text. The caller's arguments are
    // overwritten too, so a list serves for one call only.
    std::string shown = GetLocaleStringEx(text, &args, LINE_BREAKS, TEXT_COLUMN);
    SetBox(frame, id, shown);
    RaWipeSecret(shown.data(), static_cast<unsigned long>(shown.size()));
    for (WQMsgString &arg : args)
        RaWipeSecret(arg.data(), static_cast<unsigned long>(arg.size()));
}

void SetPicture(MStatic *picture, int32_t frame)
{
    if (MIPlayer *image = picture->GetImage())
        image->SetFrame(frame);
}

// A click on the yes or no button, with its sound: the answer it gives, -1 for another notice.
int ClickedAnswer(MIBase2D *sender, uint32_t code, int32_t yes, int32_t no)
{
    // The type is checked before the id, so another kind of control with a button's id gives no
    // answer. Yes is 0, so callers must test for "0 or more" and not for "not zero".
    if (!RaControlAs<MButton>(sender))
        return -1;
    if (RaIsClickOn(sender, code, yes))
    {
        PlayUISound(UI_SOUND_OK);
        return RaCGameAnteroomInviteFrame::ANSWER_YES;
    }
    if (RaIsClickOn(sender, code, no))
    {
        PlayUISound(UI_SOUND_CANCEL);
        return RaCGameAnteroomInviteFrame::ANSWER_NO;
    }
    return -1;
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}
} // namespace

// ---- the invitation ------------------------------------------------------------------------------

MClassRecord RaCGameAnteroomInviteFrame::s_Class("RaCGameAnteroomInviteFrame", &RaCFrameCommon::s_Class,
                                                 Create<RaCGameAnteroomInviteFrame>, 0x2081200,
                                                 MClassRecord::REGISTER_LATER);

RaCGameAnteroomInviteFrame::RaCGameAnteroomInviteFrame() = default;

RaCGameAnteroomInviteFrame::~RaCGameAnteroomInviteFrame()
{
    // A page torn down without its unloading still gives its icon reference back.
    OnUnload();
}

const MClassRecord *RaCGameAnteroomInviteFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAnteroomInviteFrame::InitFrame()
{
    SetUpPopup(this);
    ResetFrame();
}

// Also run by InitFrame, after the popup is hidden. It leaves the asking flag and the clock as
// they are.
void RaCGameAnteroomInviteFrame::ResetFrame()
{
    EmptyBoxes(this);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCRenderEnvIcon *icon = RaControlAs<RaCRenderEnvIcon>(static_cast<MIBase2D *>(p->item)))
            icon->SetIconOffset(ICON_OFFSET_X, ICON_OFFSET_Y);
    // A reference forgotten here would never be given back.
    ReleaseHeldIcon();
}

// The flag says whether a reference is owed, and the episode id says which one, so the id is
// cleared only after the release. A second call finds the flag down and releases nothing, which
// lets the reset, the unloading, the destructor and the next invitation all call it.
void RaCGameAnteroomInviteFrame::ReleaseHeldIcon()
{
    if (m_bHeld)
        if (RaIIconTextureDB *icons = GetIIconTexDB())
            icons->ReleaseIconTexture(ICON_TABLE, m_nHeldEpisode, 0, 0);
    m_bHeld = false;
    m_nHeldEpisode = 0;
}

void RaCGameAnteroomInviteFrame::FinishFrame()
{
    OnUnload();
    RaCFrameCommon::FinishFrame();
}

void RaCGameAnteroomInviteFrame::OnUnload()
{
    ReleaseHeldIcon();
    m_Blinking.Forget();
}

// Positive when the episode is above my level: episode level 30 against my 27 gives 3. A missing
// record gives 0, which lights neither the harder nor the easier markers.
int RaCGameAnteroomInviteFrame::LevelGap(int32_t episodeType)
{
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *me = ui ? static_cast<const RaAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_MY_DISPLAY_INFO)) : nullptr;
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(episodeType);
    if (!me || !episode)
        return 0;
    // The subtraction runs in 64 bits and is then clamped, so extreme levels from the tables
    // cannot overflow the int.
    const int64_t gap = int64_t(episode->nLevel) - me->nLevel;
    return gap > INT32_MAX ? INT32_MAX : gap < INT32_MIN ? INT32_MIN : static_cast<int>(gap);
}

// Fills every control first and raises the asking flag last, together with a clock restarted from
// 0, so the 5 seconds count from this invitation even if an earlier one was still open. The frame
// is not shown here.
void RaCGameAnteroomInviteFrame::ShowInvitation(const SBMSG::PC_INFO &inviter, const SBMSG::ROOM_INFO &room,
                                                const char *password)
{
    const std::string name =
        RaCUIEventProcess::WireName(inviter.name, sizeof(inviter.name) / sizeof(inviter.name[0]), NAME_BYTES);
    SetBox(this, ID_TITLE,
           RaCUIEventProcess::WireName(room.title, sizeof(room.title) / sizeof(room.title[0]), TITLE_BYTES));
    // An episode id the table does not know leaves the name box empty and the team picture as it
    // was; the rest of the invitation is still shown.
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(room.idEpisodeType);
    SetBox(this, ID_EPISODE,
           episode ? RaCUIEventProcess::WireName(episode->szName, sizeof(episode->szName) / sizeof(episode->szName[0]),
                                                 EPISODE_BYTES)
                   : std::string());
    char number[32];
    // The same buffer serves twice, so the first text must be in its box before the second is
    // made: 3 users of 4 give "3/4", then a rate of 75 gives "75%". A waiting room shows a dash in
    // place of its rate.
    snprintf(number, sizeof(number), "%d/%d", room.cntCurrentUser, room.cntMaxUser);
    SetBox(this, ID_USERS, number);
    snprintf(number, sizeof(number), "%d%%", room.clearRate);
    SetBox(this, ID_RATE, room.bWaiting ? " - " : number);
    // The name is an argument, never the template.
    RaTextArgList args;
    AddTextArg(args, name);
    // A null or empty password picks the text without one. With a password the argument order
    // matters: the name comes first, the password second.
    if (password && password[0])
    {
        AddTextArg(args, password);
        SetBoxWithArgs(this, ID_TEXT, TEXT_INVITE_PASSWORD, args);
    }
    else
        SetBoxWithArgs(this, ID_TEXT, TEXT_INVITE, args);

    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCRenderEnvIcon *icon = RaControlAs<RaCRenderEnvIcon>(static_cast<MIBase2D *>(p->item)))
            icon->SetEnvIcon(ICON_TABLE, room.idEpisodeType, ICON_SIZE, ICON_SIZE);
    // Picture frame 1 stands for episodes that need at least two teams, frame 0 for the others.
    if (episode)
        if (MStatic *team = RaChildAs<MStatic>(this, ID_TEAM))
            SetPicture(team, episode->byMinTeams > 1 ? 1 : 0);
    ApplyMarkers(room);

    // One reference at a time: an earlier one goes back before the new one is taken.
    ReleaseHeldIcon();
    // Only a texture the store really returned counts as held; after a failed call nothing is owed
    // and the held episode stays 0.
    if (RaIIconTextureDB *icons = GetIIconTexDB())
        m_bHeld = icons->CreateIconTexture(ICON_TABLE, room.idEpisodeType, 0, 0) != nullptr;
    m_nHeldEpisode = m_bHeld ? room.idEpisodeType : 0;
    m_bAsking = true;
    m_Timer.Reset();
    m_Timer.Start();
}

// Sets each status marker from the room's flags and the level markers from the gap. Against an
// episode of level 10, my level 8 gives a gap of 2 and lights the harder markers, my level 12
// gives -2 and lights the easier ones, and levels 9 to 11 light neither.
void RaCGameAnteroomInviteFrame::ApplyMarkers(const SBMSG::ROOM_INFO &room)
{
    const int gap = LevelGap(room.idEpisodeType);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MStatic *marker = RaControlAs<MStatic>(static_cast<MIBase2D *>(p->item));
        if (!marker)
            continue;
        switch (const int32_t id = marker->GetControlID())
        {
        case ID_LOCK:
            m_Blinking.Set(marker, room.bPassWord != 0);
            break;
        case ID_PK:
            marker->Show(room.bPK != 0);
            break;
        case ID_LIMIT:
            marker->Show(room.bLimitMilk != 0);
            break;
        case ID_WAITING:
            marker->Show(room.bWaiting != 0);
            break;
        case ID_HARDER:
        case ID_HARDER2:
            m_Blinking.Set(marker, gap >= 2);
            break;
        // ShowInvitation sets this picture itself. The case keeps the marker out of the default
        // branch.
        case ID_TEAM:
            break;
        default:
            // The open range from 4633 up would also take in 4640 and 4641, but their own cases
            // above catch them first. Any other static below the range is left alone.
            if (id == ID_EASIER || id >= ID_EASIER_FROM)
                m_Blinking.Set(marker, gap <= -2);
            break;
        }
    }
}

void RaCGameAnteroomInviteFrame::AdvanceBlink(float seconds)
{
    m_Blinking.Advance(seconds);
}

// Every hiding passes through here, also the one in ClosePopup, so no marker goes on blinking in a
// hidden popup.
void RaCGameAnteroomInviteFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (!show)
        m_Blinking.Stop();
}

void RaCGameAnteroomInviteFrame::Answer(int answer)
{
    // One answer per invitation: a click after the time-out sends nothing.
    if (!m_bAsking)
        return;
    // The flag falls before anything else happens and whether or not a sender exists, so each
    // invitation is closed after one attempt to answer.
    m_bAsking = false;
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendWaitRoomInviteProposeAns(static_cast<uint8_t>(answer));
    // The password goes with the texts.
    EmptyBoxes(this);
    ClosePopup(this, m_Timer);
}

// After a time-out the icon reference goes back at once. After a click it stays held until the
// next invitation, a reset or the unloading.
void RaCGameAnteroomInviteFrame::OnUpdate()
{
    if (!m_bAsking || !TimedOut(m_Timer))
        return;
    // Answer lowers the asking flag, so the following updates return early and the time-out is
    // sent once.
    Answer(ANSWER_TIMEOUT);
    OnUnload();
}

bool RaCGameAnteroomInviteFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int answer = ClickedAnswer(sender, code, ID_YES, ID_NO);
    if (answer >= 0)
        Answer(answer);
    // The base gets every notice, also one that was just taken as an answer.
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGameAnteroomInviteFrame::GetHeldEpisode() const
{
    return m_nHeldEpisode;
}

bool RaCGameAnteroomInviteFrame::IsAsking() const
{
    return m_bAsking;
}

size_t RaCGameAnteroomInviteFrame::GetBlinkCount() const
{
    return m_Blinking.GetCount();
}

// ---- the kick question ---------------------------------------------------------------------------

MClassRecord RaCGameAnteroomReplyFrame::s_Class("RaCGameAnteroomReplyFrame", &RaCFrameCommon::s_Class,
                                                Create<RaCGameAnteroomReplyFrame>, 0x2087036,
                                                MClassRecord::REGISTER_LATER);

RaCGameAnteroomReplyFrame::RaCGameAnteroomReplyFrame() = default;

RaCGameAnteroomReplyFrame::~RaCGameAnteroomReplyFrame() = default;

const MClassRecord *RaCGameAnteroomReplyFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAnteroomReplyFrame::GetGroup()
{
    return 7;
}

void RaCGameAnteroomReplyFrame::InitFrame()
{
    SetUpPopup(this);
    ResetFrame();
}

void RaCGameAnteroomReplyFrame::ResetFrame()
{
    EmptyBoxes(this);
}

// A null name becomes an empty argument, so the question still appears. Restarting the clock gives
// each question its full 5 seconds. The text holds no password, so it is not wiped as an
// invitation's is.
void RaCGameAnteroomReplyFrame::ShowKickQuestion(const char *name)
{
    RaTextArgList args;
    AddTextArg(args, name ? name : "");
    SetBox(this, ID_TEXT, GetLocaleStringEx(TEXT_KICK_QUESTION, &args, LINE_BREAKS, TEXT_COLUMN));
    m_bAsking = true;
    m_Timer.Reset();
    m_Timer.Start();
}

// The same one-answer rule as for the invitation, but the text stays in its box until the next
// question or a reset.
void RaCGameAnteroomReplyFrame::Answer(int answer)
{
    if (!m_bAsking)
        return;
    m_bAsking = false;
    if (RaCSvrRequestSender *sender = Sender())
        sender->SendWaitRoomKickoutQuestionAns(static_cast<uint8_t>(answer));
    ClosePopup(this, m_Timer);
}

// The time-out length and the answer value 2 are the invitation popup's, so changing them there
// changes both popups.
void RaCGameAnteroomReplyFrame::OnUpdate()
{
    if (m_bAsking && TimedOut(m_Timer))
        Answer(RaCGameAnteroomInviteFrame::ANSWER_TIMEOUT);
}

bool RaCGameAnteroomReplyFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int answer = ClickedAnswer(sender, code, ID_YES, ID_NO);
    if (answer >= 0)
        Answer(answer);
    return RaCFrameCommon::OnNotify(sender, code);
}

bool RaCGameAnteroomReplyFrame::IsAsking() const
{
    return m_bAsking;
}
