// The club window, its member list and popup, and the invite and create frames.
#include "RaCGameClubFrame.h"

#include "RaAVATARINFO.h"
#include "RaCCustomListBox.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameError2Frame.h"
#include "RaCGamePhoneFrame.h"
#include "RaCGameSendMemoFrame.h"
#include "RaCLocaleString.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaPhoneNumber.h"
#include "RaUICalls.h"
#include "RaWindowParts.h"

#include "Platform/Base/CodePage.h"
#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"
#include "MString.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace RaWindowCodes;

namespace
{
enum
{
    NOTICE_RED = 0xFF0000,
    PHONE_DIGITS = 8,
    SLOT_MY_INFO = 7,
    DETAIL_OPEN = 7,
    MENU_CLUB = 5,
    MENU_PHONE = 6,
    TEXT_CREATE_EMPTY = 611,
    TEXT_NO_MEMBER = 612,
    TEXT_BANISH_MODE = 613,
    TEXT_APPOINT_MODE = 614,
    TEXT_PASS_MODE = 615,
    TEXT_ALONE = 616,
    TEXT_RANK_CAPTAIN = 617,
    TEXT_BAD_NUMBER = 618,
    TEXT_BLOCKED = 619,
    TEXT_OWN_NUMBER = 620,
    TEXT_CLUB_FULL = 621,
    TEXT_FILTERED = 653,
    TEXT_RANK_SUB_CAPTAIN = 654,
    TEXT_RANK_MEMBER = 655,
    TEXT_NAME_TOO_LONG = 656,
    TEXT_NO_MEMOS = 657,
    LEVEL_IMAGES = 4,
};

// The class records further down each take one of these functions, so an object of the class can
// be made without naming its type. The caller receives a plain new object.
MObject *CreateClubFrame()
{
    return new RaCGameClubFrame;
}
MObject *CreateMemberList()
{
    return new RaCClubMemberList;
}
MObject *CreateClubPopUp()
{
    return new RaCGameClubPopUp;
}
MObject *CreateInviteFrame()
{
    return new RaCGameClubInviteFrame;
}
MObject *CreateCreateFrame()
{
    return new RaCGameClubCreateFrame;
}

std::string Text(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, TEXT_COLUMN);
}

// A rank outside the three is a member's.
int RankOf(int rank)
{
    // The clamp matters beyond tidiness: BringToFront indexes a three-entry text table with the
    // result and GetCellImage computes an icon frame from it, so a stray rank from the data would
    // otherwise read outside the table.
    return rank >= RaCClubData::RANK_CAPTAIN && rank <= RaCClubData::RANK_MEMBER ? rank : int(RaCClubData::RANK_MEMBER);
}
int RankOf(const RaSGuildMember &member)
{
    return RankOf(int(member.rank));
}

// A negative frame means no picture and hides the control. A control that is missing is ignored,
// and one that is not an MStatic still has its visibility set but gets no frame.
void SetImageFrame(MIBase2D *control, int32_t frame)
{
    if (!control)
        return;
    control->Show(frame >= 0);
    auto *picture = RaControlAs<MStatic>(control);
    if (MIPlayer *image = picture && frame >= 0 ? picture->GetImage() : nullptr)
        image->SetFrame(frame);
}

void SetBoxText(RaCFrameCommon *frame, int32_t id, const std::string &text)
{
    if (auto *box = RaChildAs<MEditBox>(frame, id))
        box->SetText(text.c_str());
}

// A missing box reads as an empty text, which the callers already refuse: ParsePhone wants eight
// digits and Confirm rejects an empty name.
std::string BoxText(MEditBox *box)
{
    if (!box)
        return {};
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// The frame at the centre of the screen of options 1 and 2.
void PlaceAtCentre(RaCFrameCommon *frame)
{
    // The sizes start at 1024 by 768, so the arithmetic below has usable numbers even if a config
    // call leaves its variable alone.
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    frame->GetRect(&rect);
    // The cast to a signed 64-bit value comes before the subtraction because the sizes are
    // unsigned. A frame 1000 wide on a screen 800 wide gives 400 - 500 = -100; in unsigned
    // arithmetic the difference would wrap to a huge number. A frame 400 wide on 1024 gives 512 -
    // 200 = 312.
    const POINT position = {static_cast<int32_t>(static_cast<int64_t>(width / 2) - (rect.right - rect.left) / 2),
                            static_cast<int32_t>(static_cast<int64_t>(height / 2) - (rect.bottom - rect.top) / 2)};
    frame->SetPosition(&position);
}

// Returns null, with a log line, when the page has no such frame or it is of another type. Each
// caller tests the result before asking its question.
RaCGameError2Frame *ConfirmBox(RaCFrameCommon *from)
{
    auto *box = dynamic_cast<RaCGameError2Frame *>(RaFindRootFrame(from, "RaCGameError2Frame"));
    if (!box)
        g_Log.Print("RaCGameClubFrame: no confirm box on the page; the question is skipped\n");
    return box;
}

// Meant for clicks, where a missing singleton is worth a log line. The refresh code, such as
// BringToFront and ApplyRankRules, asks for the singleton directly and returns quietly.
RaCClubData *Club()
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (!club)
        g_Log.Print("RaCGameClubFrame: no club data; the action is skipped\n");
    return club;
}

// The confirm box takes the 64-bit guild id as two 32-bit halves. An id of 0x0000000100000002
// gives 2 here and 1 from GuildIdHigh. A low half above 0x7FFFFFFF comes out negative but keeps
// its bits, so both halves must be joined as unsigned values.
int32_t GuildIdLow(const RaCClubData &club)
{
    return static_cast<int32_t>(static_cast<uint64_t>(club.GetGuildInfo().guildId) & 0xFFFFFFFFu);
}
int32_t GuildIdHigh(const RaCClubData &club)
{
    return static_cast<int32_t>(static_cast<uint64_t>(club.GetGuildInfo().guildId) >> 32);
}

std::string MemberName(const RaSGuildMember &member)
{
    return RaCUIEventProcess::WireName(member.name, std::size(member.name), RaCClubData::NAME_BYTES);
}

// Exactly eight decimal digits as the number they read; a shorter, longer or mixed text is refused
// rather than read as its leading digits, which would invite another player.
bool ParsePhone(const std::string &text, int32_t *number)
{
    if (text.size() != PHONE_DIGITS)
        return false;
    // Eight digits read at most 99999999, so the value cannot overflow 32 bits. Leading zeros
    // count as digits: "00001234" is accepted and gives 1234. The output is written only after the
    // last character has passed, so a refused text leaves the caller's number untouched.
    int32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *number = value;
    return true;
}

// The UTF-16 length of a narrow text of the system code page.
int WideLength(const std::string &text)
{
    // MultiByteToWideChar reports failure for a length of zero, so the empty text is answered
    // before the call.
    if (text.empty())
        return 0;
    // With no output buffer the call only counts. The length is passed explicitly, so no
    // terminator is included: two double-byte characters, four bytes, count as 2.
    const int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    // If the conversion fails the byte count stands in. It is not smaller than the character count
    // of a code page text, so the name limit in Confirm becomes stricter rather than looser.
    return units > 0 ? units : static_cast<int>(text.size());
}

// The frame shown or hidden, then game detail 7 as a text window's.
RaDetailChange ShowWithDetail(RaCFrameCommon *frame, bool show, bool *open)
{
    // The visibility has to be read before the frame changes, because RaTextWindowDetail is given
    // the old state along with the wanted one.
    const bool visible = frame->IsVisible();
    // The call is qualified to bypass virtual dispatch. The invite and create frames call this
    // helper from their own Show, so a virtual call would come straight back here without end.
    frame->RaCFrameCommon::Show(show);
    return RaTextWindowDetail(show, visible, open);
}

// The selection is made only when another menu is open. The invite frame uses this before it
// hides, since the phone book button may have switched away from the club menu.
void SelectClubMenu()
{
    if (UICallRaCGameMainMenuFrameGetOpenMenu() != MENU_CLUB)
        UICallRaCGameMainMenuFrameSelectMenu(MENU_CLUB, 1);
}
} // namespace

// Static, so the member list and the invite and create frames can use it without a club frame.
// While the chat function is not set, the notice is dropped.
void RaCGameClubFrame::RedNotice(int text)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(Text(text).c_str(), NOTICE_RED);
}

// ---- the club frame -----------------------------------------------------------------------------

MClassRecord RaCGameClubFrame::s_Class("RaCGameClubFrame", &RaCFrameCommon::s_Class, CreateClubFrame, 0x2087063,
                                       MClassRecord::REGISTER_LATER);

RaCGameClubFrame::RaCGameClubFrame()
    : m_nPendingAction(ACTION_NONE), m_nLevelFrame(-1), m_nMarkFrame(-1), m_pList(nullptr)
{
}

RaCGameClubFrame::~RaCGameClubFrame()
{
    // A page destroyed without its unload must not leave the club data updating freed memory.
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    // The comparison matters: if another club frame has registered itself since, its registration
    // must survive the end of this one. FinishFrame makes the same check.
    if (club && club->GetClubFrame() == this)
        club->SetClubFrame(nullptr);
}

const MClassRecord *RaCGameClubFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RECT rect = {};
    GetRect(&rect);
    RaPlaceTopRight(this, rect.right);
    // The list stays null when the page lacks it or the control is of another type. The frame
    // still works then, and later uses of m_pList test it.
    m_pList = RaChildAs<RaCClubMemberList>(this, ID_LIST);
    if (m_pList)
    {
        m_pList->SetOwner(GetFrameRoot(), this);
        m_pList->SetMode(RaCClubMemberList::MODE_NONE);
    }
    else
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameClubFrame: the page lacks the member list\n");
    }
    EnableButton(ID_UNUSED, false);
    m_nPendingAction = ACTION_NONE;
}

void RaCGameClubFrame::FinishFrame()
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (club && club->GetClubFrame() == this)
        club->SetClubFrame(nullptr);
    RaCFrameCommon::FinishFrame();
}

int RaCGameClubFrame::GetGroup()
{
    return GROUP;
}

RaCFrameCommon *RaCGameClubFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

void RaCGameClubFrame::EnableButton(int32_t id, bool enable)
{
    if (MIBase2D *button = FindChildById(id))
        button->Enable(enable);
}

// This is the refresh of the whole window: pictures, texts and button states are taken again from
// the club data. With no club data the controls keep what they last showed.
void RaCGameClubFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (!club)
        return;
    const RaSGuildInfo &info = club->GetGuildInfo();
    // Levels 1 to 4 become picture frames 0 to 3. Any other level, such as 0 or 5, becomes -1,
    // which makes SetImageFrame hide the picture.
    m_nLevelFrame = info.level >= 1 && info.level <= LEVEL_IMAGES ? info.level - 1 : -1;
    m_nMarkFrame = info.markId >= 0 ? info.markId : -1;
    SetImageFrame(FindChildById(ID_LEVEL), m_nLevelFrame);
    SetImageFrame(FindChildById(ID_MARK), m_nMarkFrame);
    SetBoxText(this, ID_NAME, club->GetClubName());
    SetBoxText(this, ID_SCORE, club->GetScoreText());
    // The order follows the rank values, since RankOf's result is the index. A new or renumbered
    // rank needs a change here and in RankOf together.
    static constexpr int RANK_TEXTS[] = {TEXT_RANK_CAPTAIN, TEXT_RANK_SUB_CAPTAIN, TEXT_RANK_MEMBER};
    SetBoxText(this, ID_RANK, Text(RANK_TEXTS[RankOf(club->myRank)]));
    ApplyRankRules();
}

// Works in two stages: the rank decides which buttons are visible, then the state of the club
// decides which are enabled. The second stage is skipped while an action is pending, so a refresh
// in the middle of an action does not bring back the buttons SetPendingAction disabled.
void RaCGameClubFrame::ApplyRankRules()
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (!club)
        return;
    const int rank = RankOf(club->myRank);
    // A button of this list is hidden unless the switch below names it for the rank. A button
    // added here without a case stays hidden for everyone.
    static constexpr int32_t RANK_BUTTONS[] = {ID_INVITE,  ID_BANISH, ID_PASS_CAPTAIN,
                                               ID_APPOINT, ID_LEAVE,  ID_SUB_CAPTAIN};
    for (int32_t id : RANK_BUTTONS)
    {
        bool shown = false;
        switch (rank)
        {
        case RaCClubData::RANK_CAPTAIN:
            shown = id == ID_INVITE || id == ID_BANISH || id == ID_PASS_CAPTAIN || id == ID_APPOINT;
            break;
        case RaCClubData::RANK_SUB_CAPTAIN:
            shown = id == ID_INVITE || id == ID_BANISH || id == ID_SUB_CAPTAIN;
            break;
        default:
            shown = id == ID_LEAVE;
            break;
        }
        if (MIBase2D *button = FindChildById(id))
            button->Show(shown);
    }
    EnableButton(ID_UNUSED, false);
    // The board button is every rank's, free while no action runs.
    if (MIBase2D *board = FindChildById(ID_BOARD))
    {
        board->Show(true);
        board->Enable(m_nPendingAction == ACTION_NONE);
    }
    if (m_nPendingAction != ACTION_NONE)
        return;
    // A club reserved for closing loses invite, banish, pass, sub-captain, appoint and memo. The
    // leave button is not touched here, so a member keeps whatever state SetPendingAction gave it.
    const bool closing = club->GetCloseReserved() != 0;
    for (int32_t id : {ID_INVITE, ID_BANISH, ID_PASS_CAPTAIN, ID_SUB_CAPTAIN})
        EnableButton(id, !closing);
    // Appointing needs level 3 or more: level 2 leaves the button disabled. PopUpAt applies the
    // same limit, so the two must change together.
    EnableButton(ID_APPOINT, !closing && club->GetGuildInfo().level > 2);
    if (closing)
        EnableButton(ID_MEMO, false);
    else
        ApplyMemoRule();
}

// Both captain ranks may write to the whole club while memos are left: with a maximum of 3, a
// count of 2 enables the button and 3 disables it. Without club data the button is disabled.
void RaCGameClubFrame::ApplyMemoRule()
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    const RaSGuildInfo *info = club ? &club->GetGuildInfo() : nullptr;
    const int rank = club ? RankOf(club->myRank) : RaCClubData::RANK_MEMBER;
    EnableButton(ID_MEMO, info && rank <= RaCClubData::RANK_SUB_CAPTAIN && info->memoCount < info->maxMemos);
}

// Only one club action runs at a time, and this is the single switch for it. Starting one disables
// the buttons; ending one enables them and then lets the rank and club rules narrow that again.
// Setting the action already pending does nothing, so it is no way to force a refresh.
void RaCGameClubFrame::SetPendingAction(int action)
{
    if (action == m_nPendingAction)
        return;
    // Stored before the buttons are handled, because BringToFront below reaches ApplyRankRules,
    // which reads it to decide whether buttons may be enabled.
    m_nPendingAction = action;
    if (action != ACTION_NONE)
    {
        // The loop relies on the ids from ID_INVITE to ID_SUB_CAPTAIN being consecutive. The
        // buttons outside that run are disabled one by one.
        for (int32_t id = ID_INVITE; id <= ID_SUB_CAPTAIN; ++id)
            EnableButton(id, false);
        EnableButton(ID_MEMO, false);
        EnableButton(ID_UNUSED, false);
        EnableButton(ID_BOARD, false);
        return;
    }
    // The blanket enable is needed for the leave button, which no later rule enables; without it,
    // leaving would stay blocked after the first action. The others are corrected by
    // ApplyRankRules through BringToFront.
    for (int32_t id = ID_INVITE; id <= ID_SUB_CAPTAIN; ++id)
        EnableButton(id, true);
    EnableButton(ID_UNUSED, false);
    ApplyMemoRule();
    BringToFront();
}

int RaCGameClubFrame::GetPendingAction() const
{
    return m_nPendingAction;
}

RaCClubMemberList *RaCGameClubFrame::GetList() const
{
    return m_pList;
}

int32_t RaCGameClubFrame::GetLevelFrame() const
{
    return m_nLevelFrame;
}

int32_t RaCGameClubFrame::GetMarkFrame() const
{
    return m_nMarkFrame;
}

void RaCGameClubFrame::HidePopUp()
{
    RaCFrameCommon *popup = FindWindow("RaCGameClubPopUp");
    if (popup && popup->IsVisible())
        popup->Hide();
}

void RaCGameClubFrame::Show(bool show)
{
    const bool wasVisible = IsVisible();
    auto *invite = dynamic_cast<RaCGameClubInviteFrame *>(FindWindow("RaCGameClubInviteFrame"));
    // The flag covers one trip to the phone book. Clearing it as the window opens again means that
    // the next hide ends the invite in the usual way.
    if (show && !wasVisible && invite)
        invite->SetKeepFlag(0);
    // The cleanup runs only on a real change from shown to hidden, so a repeated hide does not
    // cancel anything.
    if (!show && wasVisible)
    {
        HidePopUp();
        if (m_nPendingAction == ACTION_INVITE && invite && invite->GetKeepFlag())
            ; // the player looks the number up in the phone book: the invite goes on
        else
        {
            // Hiding the invite frame can itself end the action through that frame's Show. The
            // SetPendingAction call that follows then finds nothing to change and returns at once.
            if (m_nPendingAction == ACTION_INVITE && invite && invite->IsVisible())
                invite->Hide();
            SetPendingAction(ACTION_NONE);
        }
        if (m_pList)
            m_pList->SetMode(RaCClubMemberList::MODE_NONE);
    }
    RaCFrameCommon::Show(show);
}

// A club with nobody else in it is answered first, so that notice wins even when no memos are
// left. Otherwise the remaining count goes to the confirm box, which puts the question; nothing is
// sent from here.
void RaCGameClubFrame::ClickMemo()
{
    RaCClubData *club = Club();
    if (!club)
        return;
    if (club->GetMemberCount() <= 1)
        RedNotice(TEXT_ALONE);
    else if (const int remaining = club->GetRemainingMemos(); remaining != 0)
    {
        if (RaCGameError2Frame *box = ConfirmBox(this))
            box->AskMemoToAll(remaining);
    }
    else
        RedNotice(TEXT_NO_MEMOS);
}

bool RaCGameClubFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        // Any button click closes the member popup first, so it does not stay open over an action
        // that disables the buttons beneath it.
        HidePopUp();
        switch (sender->GetControlID())
        {
        case ID_CLOSE:
            UICallRaCGameMainMenuFrameSelectMenu(MENU_CLUB, 1);
            break;
        case ID_MEMO:
            ClickMemo();
            break;
        case ID_INVITE:
            // Opened with -1, the invite frame starts with an empty box and reads the number from
            // it later. The action stays pending until that frame closes, which its Show reports
            // back.
            if (auto *invite = dynamic_cast<RaCGameClubInviteFrame *>(FindWindow("RaCGameClubInviteFrame")))
                invite->Open(-1);
            SetPendingAction(ACTION_INVITE);
            break;
        case ID_BANISH:
        case ID_PASS_CAPTAIN:
        case ID_APPOINT: {
            // These three actions take two clicks. This one arms the list with a mode and tells
            // the player to pick; the next row click, in RaCClubMemberList::SelectRow, asks the
            // question and clears both the mode and the pending action.
            const int32_t id = sender->GetControlID();
            const int mode = id == ID_BANISH         ? RaCClubMemberList::MODE_BANISH
                             : id == ID_PASS_CAPTAIN ? RaCClubMemberList::MODE_PASS_CAPTAIN
                                                     : RaCClubMemberList::MODE_APPOINT;
            if (m_pList)
                m_pList->SetMode(mode);
            RedNotice(id == ID_BANISH ? TEXT_BANISH_MODE : id == ID_PASS_CAPTAIN ? TEXT_PASS_MODE : TEXT_APPOINT_MODE);
            SetPendingAction(id == ID_BANISH         ? ACTION_BANISH
                             : id == ID_PASS_CAPTAIN ? ACTION_PASS_CAPTAIN
                                                     : ACTION_APPOINT);
            break;
        }
        case ID_LEAVE:
            if (RaCClubData *club = Club())
                if (RaCGameError2Frame *box = ConfirmBox(this))
                    box->AskDisjoinClub(GuildIdLow(*club), GuildIdHigh(*club));
            SetPendingAction(ACTION_LEAVE);
            break;
        case ID_SUB_CAPTAIN:
            SetPendingAction(ACTION_SUB_CAPTAIN);
            break;
        case ID_BOARD:
            // The board opens by class id and no action becomes pending, so the club buttons stay
            // as they are.
            if (RaCFrameRoot *root = GetFrameRoot())
                root->ShowFrameById(BOARD_CLASS_ID);
            break;
        default:
            break;
        }
    }
    // The base class also receives the clicks handled above, unlike in the popup, which returns
    // early for its own buttons.
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the member list ----------------------------------------------------------------------------

MClassRecord RaCClubMemberList::s_Class("RaCClubMemberList", &MListBox::s_Class, CreateMemberList, 0x2073062,
                                        MClassRecord::REGISTER_LATER);

RaCClubMemberList::RaCClubMemberList() : m_pRoot(nullptr), m_pClub(nullptr), m_nMode(MODE_NONE)
{
}

const MClassRecord *RaCClubMemberList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCClubMemberList::SetOwner(RaCFrameRoot *root, RaCGameClubFrame *club)
{
    m_pRoot = root;
    m_pClub = club;
}

void RaCClubMemberList::SetMode(int mode)
{
    m_nMode = mode;
}

int RaCClubMemberList::GetMode() const
{
    return m_nMode;
}

int32_t RaCClubMemberList::GetHoveredRow() const
{
    return m_Hover.GetRow();
}

// The list holds no member rows of its own: each call reads the club data, so a change there
// appears at the next draw. A row past the last member shows the empty text. A filled cell reads
// as the name followed by the formatted number in brackets.
void RaCClubMemberList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    if (column != COLUMN_TEXT || !text)
        return;
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    const RaSGuildMember *member = club ? club->GetMemberAt(row) : nullptr;
    if (!member)
    {
        *text = EMPTY_TEXT;
        return;
    }
    *text = (MemberName(*member) + "(" + FormatPhoneNumber(member->phone) + ")").c_str();
}

// The icons come in pairs for each rank, online first and offline second. Rank 1 offline gives 1 *
// 2 + 1 = 3, and rank 2 online gives 4. A row without a member gets ICON_EMPTY.
void RaCClubMemberList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    if (column != COLUMN_ICON || !frame)
        return;
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    const RaSGuildMember *member = club ? club->GetMemberAt(row) : nullptr;
    *frame = member ? RankOf(*member) * 2 + (member->online ? 0 : 1) : ICON_EMPTY;
}

// In a mode, one click is the whole choice: whether it led to a question, a notice or nothing, the
// mode and the club frame's action end. The base class selects the row in every case.
void RaCClubMemberList::SelectRow(int32_t row)
{
    if (m_pClub)
        m_pClub->HidePopUp();
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    if (m_nMode != MODE_NONE && club)
    {
        const RaSGuildMember *live = club->GetMemberAt(row);
        // An empty row and the player's own row are both refused with the same notice, so no
        // question can be asked about oneself.
        if (live && live->idChar != club->myCharId)
        {
            const RaSGuildMember member = *live; // the confirm box may reach the club data
            const std::string name = MemberName(member);
            RaCGameError2Frame *box = m_pClub ? ConfirmBox(m_pClub) : nullptr;
            const int rank = RankOf(member);
            // Banishing and appointing apply to plain members only. A click on a sub-captain in
            // either mode asks nothing and shows no notice, yet still ends the mode below.
            if (box && m_nMode == MODE_BANISH && rank == RaCClubData::RANK_MEMBER)
                box->AskBanishMember(GuildIdLow(*club), GuildIdHigh(*club), member.idChar, name.c_str());
            else if (box && m_nMode == MODE_PASS_CAPTAIN)
                box->AskPassCaptain(member.idChar, name.c_str());
            else if (box && m_nMode == MODE_APPOINT && rank == RaCClubData::RANK_MEMBER)
                box->AskAppointSubCaptain(member.idChar, name.c_str());
        }
        else
            RaCGameClubFrame::RedNotice(TEXT_NO_MEMBER);
        m_nMode = MODE_NONE;
        if (m_pClub)
            m_pClub->SetPendingAction(RaCGameClubFrame::ACTION_NONE);
    }
    MListBox::SelectRow(row);
}

// The event counts as handled even when it misses the rows. Only a hit on a row goes on to
// OpenMemberPopUp, which makes the remaining checks.
bool RaCClubMemberList::OnRButtonUp(const POINT *pt)
{
    int32_t row = -1;
    if (pt && RowFromPoint(pt, &row, nullptr) && row >= 0)
        OpenMemberPopUp(row, *pt);
    return true;
}

void RaCClubMemberList::OpenMemberPopUp(int32_t row, const POINT &pt)
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    // No popup while an action is pending: its buttons could start a second question beside the
    // one already under way.
    if (!m_pClub || !m_pRoot || !club || m_pClub->GetPendingAction() != RaCGameClubFrame::ACTION_NONE)
        return;
    const RaSGuildMember *member = club->GetMemberAt(row);
    if (!member || member->idChar == club->myCharId)
        return;
    auto *popup = dynamic_cast<RaCGameClubPopUp *>(
        RaCFrameCommon::AsFrame(m_pRoot->FindFrameById(RaCGameClubPopUp::s_Class.classId)));
    if (!popup)
        return;
    POINT frame = {};
    m_pClub->GetPosition(&frame);
    // The member goes in before the popup opens, because PopUpAt looks at that member's rank to
    // choose between appoint and dismiss.
    popup->SetMember(*member);
    // The point is relative to the list and the list to its frame, so the three are added to reach
    // the screen: frame 600, list 20 and point 35 give 655.
    popup->PopUpAt(CoordAdd(CoordAdd(frame.x, m_Position.x), pt.x), CoordAdd(CoordAdd(frame.y, m_Position.y), pt.y));
}

bool RaCClubMemberList::OnMouseMove(const POINT *pt, int32_t buttons)
{
    MListBox::OnMouseMove(pt, buttons);
    m_Hover.Track(this, pt);
    return true;
}

void RaCClubMemberList::SetHoverListener(std::function<void(int32_t)> listener)
{
    m_Hover.SetListener(std::move(listener));
}

// ---- the member popup ---------------------------------------------------------------------------

MClassRecord RaCGameClubPopUp::s_Class("RaCGameClubPopUp", &RaCFrameCommon::s_Class, CreateClubPopUp, 0x2087085,
                                       MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameClubPopUp::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubPopUp::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
}

int RaCGameClubPopUp::GetGroup()
{
    return GROUP;
}

void RaCGameClubPopUp::SetMember(const RaSGuildMember &member)
{
    m_Member = member;
}

// The pointer leads to the popup's own copy, which the next SetMember overwrites. It is null until
// a member has been set.
const RaSGuildMember *RaCGameClubPopUp::GetMember() const
{
    return m_Member ? &*m_Member : nullptr;
}

void RaCGameClubPopUp::PopUpAt(int x, int y)
{
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    auto enable = [this](int32_t id, bool on) {
        if (MIBase2D *button = FindChildById(id))
            button->Enable(on);
    };
    // The rank that counts here is the player's own. Anyone but a captain, or a player without
    // club data, is left with call and memo, which are enabled for everybody.
    if (!club || RankOf(club->myRank) != RaCClubData::RANK_CAPTAIN)
        for (int32_t id : {ID_BANISH, ID_PASS_CAPTAIN, ID_APPOINT, ID_DISMISS})
            enable(id, false);
    else
    {
        enable(ID_BANISH, true);
        enable(ID_PASS_CAPTAIN, true);
        const bool subCaptain = m_Member && RankOf(*m_Member) == RaCClubData::RANK_SUB_CAPTAIN;
        const bool small = club->GetGuildInfo().level <= 2;
        // Appoint and dismiss exclude each other. At level 3 a member can be appointed and a
        // sub-captain dismissed; at level 2 both are disabled whatever the member's rank.
        enable(ID_APPOINT, !small && !subCaptain);
        enable(ID_DISMISS, !small && subCaptain);
    }
    enable(ID_CALL, true);
    enable(ID_MEMO, true);
    const POINT at = {x, y};
    SetPosition(&at);
    BringToFront();
    Show(true);
}

bool RaCGameClubPopUp::OnNotify(MIBase2D *sender, uint32_t code)
{
    // Without a member there is nobody to act on, so the click goes to the base class alone.
    if (code == NOTIFY_CLICK && sender && m_Member)
    {
        // Everything from the popup's copy: the club data's list may have changed since it opened.
        const RaSGuildMember member = *m_Member;
        const std::string name = MemberName(member);
        RaCClubData *club = RaCClubData::GetSingletonPtr();
        switch (sender->GetControlID())
        {
        case ID_CALL:
            if (auto *phone = dynamic_cast<RaCGamePhoneFrame *>(RaFindRootFrame(this, "RaCGamePhoneFrame")))
                phone->CallNumber(member.phone);
            break;
        case ID_MEMO:
            if (auto *memo = dynamic_cast<RaCGameSendMemoFrame *>(RaFindRootFrame(this, "RaCGameSendMemoFrame")))
                memo->OpenSendMemo(member.phone);
            break;
        case ID_PASS_CAPTAIN:
            if (RaCGameError2Frame *box = ConfirmBox(this))
                box->AskPassCaptain(member.idChar, name.c_str());
            break;
        case ID_APPOINT:
            if (RaCGameError2Frame *box = ConfirmBox(this))
                box->AskAppointSubCaptain(member.idChar, name.c_str());
            break;
        case ID_DISMISS:
            if (RaCGameError2Frame *box = ConfirmBox(this))
                box->AskDismissSubCaptain(member.idChar, name.c_str());
            break;
        case ID_BANISH:
            if (RaCGameError2Frame *box = club ? ConfirmBox(this) : nullptr)
                box->AskBanishMember(GuildIdLow(*club), GuildIdHigh(*club), member.idChar, name.c_str());
            break;
        default:
            // An unknown button leaves through the base class with the popup still open. Each
            // known one falls through to Hide below, even when the frame it needed was not found.
            return RaCFrameCommon::OnNotify(sender, code);
        }
        Hide();
        return true;
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the invite frame ---------------------------------------------------------------------------

MClassRecord RaCGameClubInviteFrame::s_Class("RaCGameClubInviteFrame", &RaCFrameCommon::s_Class, CreateInviteFrame,
                                             0x2087064, MClassRecord::REGISTER_LATER);

RaCGameClubInviteFrame::RaCGameClubInviteFrame() : m_nPhone(-1), m_bKeepOpen(0), m_bOpen(false), m_pPhoneBox(nullptr)
{
}

const MClassRecord *RaCGameClubInviteFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubInviteFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    PlaceAtCentre(this);
    m_pPhoneBox = RaChildAs<MEditBox>(this, ID_PHONE);
    m_bKeepOpen = 0;
}

int RaCGameClubInviteFrame::GetGroup()
{
    return GROUP;
}

void RaCGameClubInviteFrame::Show(bool show)
{
    // Closing this frame by any route ends the club frame's invite action and so frees its
    // buttons. The call is tied to the Closed result, so hiding a frame that was not open changes
    // nothing there.
    if (ShowWithDetail(this, show, &m_bOpen) == RaDetailChange::Closed)
        if (auto *club = dynamic_cast<RaCGameClubFrame *>(RaFindRootFrame(this, "RaCGameClubFrame")))
            club->SetPendingAction(RaCGameClubFrame::ACTION_NONE);
}

void RaCGameClubInviteFrame::Open(int phone)
{
    // A value of -1 means that the number is still to be typed, and Invite then reads the box. Any
    // other value is used as it is; the formatted text put in the box is for display, and editing
    // it does not change the number sent.
    m_nPhone = phone;
    if (m_pPhoneBox)
    {
        m_pPhoneBox->SetFocus();
        m_pPhoneBox->SetText(phone == -1 ? "" : FormatPhoneNumber(phone).c_str());
    }
    BringToFront();
    Show(true);
}

void RaCGameClubInviteFrame::SetKeepFlag(int keep)
{
    m_bKeepOpen = keep;
}

int RaCGameClubInviteFrame::GetKeepFlag() const
{
    return m_bKeepOpen;
}

void RaCGameClubInviteFrame::Invite()
{
    // The text is parsed only when Open gave no number. A successful parse stores the number in
    // m_nPhone, so every refusal from here on has to set it back to -1.
    if (m_nPhone == -1 && !ParsePhone(BoxText(m_pPhoneBox), &m_nPhone))
    {
        m_nPhone = -1;
        RaCGameClubFrame::RedNotice(TEXT_BAD_NUMBER);
        return;
    }
    RaCClubData *club = RaCClubData::GetSingletonPtr();
    RaCPhoneBook *book = RaCPhoneBook::GetSingletonPtr();
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *me = ui ? static_cast<const RaMYAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_MY_INFO)) : nullptr;
    int text = 0;
    // The first reason that applies is the one shown. Missing club data counts as a full club and
    // missing player data as the own number, so the request is not sent when these cannot be
    // checked. A missing phone book only skips the blocked test.
    if (!club || club->IsFull())
        text = TEXT_CLUB_FULL;
    else if (book && book->IsDeniedPhone(m_nPhone))
        text = TEXT_BLOCKED;
    else if (!me || me->phone == m_nPhone)
        text = TEXT_OWN_NUMBER;
    if (text)
    {
        RaCGameClubFrame::RedNotice(text);
        // Without this reset the next OK would skip the box and repeat the refused number,
        // whatever the player had typed since.
        m_nPhone = -1;
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGuildInviteReq(m_nPhone);
    SelectClubMenu();
    Hide();
}

bool RaCGameClubInviteFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
        switch (sender->GetControlID())
        {
        case ID_OK:
            Invite();
            break;
        case ID_CANCEL:
            SelectClubMenu();
            Hide();
            break;
        case ID_PHONE_BOOK:
            // Set before the menu changes, because hiding the club frame reads this flag to decide
            // whether the invite goes on.
            m_bKeepOpen = 1;
            // The button works as a toggle: with the phone menu open it returns to the club menu,
            // otherwise it opens the phone menu. The box then takes the focus again so that typing
            // can continue.
            UICallRaCGameMainMenuFrameSelectMenu(
                UICallRaCGameMainMenuFrameGetOpenMenu() == MENU_PHONE ? MENU_CLUB : MENU_PHONE, 1);
            if (m_pPhoneBox)
                m_pPhoneBox->SetFocus();
            SetGameDetail(DETAIL_OPEN, 3);
            break;
        default:
            break;
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the create frame ---------------------------------------------------------------------------

MClassRecord RaCGameClubCreateFrame::s_Class("RaCGameClubCreateFrame", &RaCFrameCommon::s_Class, CreateCreateFrame,
                                             0x2087065, MClassRecord::REGISTER_LATER);

RaCGameClubCreateFrame::RaCGameClubCreateFrame() : m_nKind(KIND_NAME), m_bOpen(false), m_pNameBox(nullptr)
{
}

const MClassRecord *RaCGameClubCreateFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameClubCreateFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    PlaceAtCentre(this);
    m_pNameBox = RaChildAs<MEditBox>(this, ID_NAME);
}

int RaCGameClubCreateFrame::GetGroup()
{
    return GROUP;
}

void RaCGameClubCreateFrame::Show(bool show)
{
    ShowWithDetail(this, show, &m_bOpen);
}

// The kind is kept until the answer is sent, where it decides which of the two requests carries
// the name. The box starts empty, but m_LastName still holds the last name tried.
void RaCGameClubCreateFrame::Open(int kind)
{
    if (m_pNameBox)
    {
        m_pNameBox->SetText("");
        m_pNameBox->SetFocus();
    }
    BringToFront();
    m_nKind = kind;
    Show(true);
}

int RaCGameClubCreateFrame::GetKind() const
{
    return m_nKind;
}

// Sends one answer for both outcomes: 1 with the confirmed name or 0 for a cancel. The frame hides
// even when there is no sender.
void RaCGameClubCreateFrame::Send(int valid, const char *name)
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
    {
        if (m_nKind == KIND_NEW_NAME)
            sender->SendGuildNewNameAns(valid, name);
        else
            sender->SendGuildNameAns(valid, name);
    }
    Hide();
}

void RaCGameClubCreateFrame::Confirm()
{
    // Stored before any check, so a name that is refused below is still the one Cancel passes on.
    m_LastName = BoxText(m_pNameBox);
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // The limit counts UTF-16 units rather than bytes, so a name in double-byte characters is not
    // cut to half the length. A refusal keeps the frame open for another try; only a filtered word
    // also empties the box.
    if (m_LastName.empty())
        RaCGameClubFrame::RedNotice(TEXT_CREATE_EMPTY);
    else if (WideLength(m_LastName) > MAX_NAME_CHARS)
        RaCGameClubFrame::RedNotice(TEXT_NAME_TOO_LONG);
    else if (ui && ui->HasFilteredWord(m_LastName.c_str()))
    {
        RaCGameClubFrame::RedNotice(TEXT_FILTERED);
        if (m_pNameBox)
            m_pNameBox->SetText("");
    }
    else
        Send(1, m_LastName.c_str());
}

void RaCGameClubCreateFrame::Cancel()
{
    // The box is not read here: the name is the one from the last OK, or empty if there was none,
    // and the 0 marks the answer as declined.
    Send(0, m_LastName.c_str());
}

bool RaCGameClubCreateFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender->GetControlID() == ID_OK)
            Confirm();
        else if (sender->GetControlID() == ID_CANCEL)
            Cancel();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}
