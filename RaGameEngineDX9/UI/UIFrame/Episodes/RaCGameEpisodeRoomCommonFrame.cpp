/*
 * Runs one episode room window through four modes: making, joining, in play and editing a room.
 * SetRoomMode chooses which children and controls are seen; the loading methods then put episode,
 * title and team count into the members, and OnShow copies those members to the controls. The mode
 * has to be set before loading, because the info child receives it and OnShow, PlaceFrame and Show
 * branch on it. Clicks enter through OnNotify, which changes the team count or sends a request to
 * the server. Child pointers stay null until InitFrame has found them, and icon references are
 * counted apart for the episode list and the episode in play.
 */
#include "RaCGameEpisodeRoomCommonFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaCGameEpisodeJoinerListFrame.h"
#include "RaCGameEpisodeRoomCreateFrame.h"
#include "RaCGameEpisodeRoomInfoFrame.h"
#include "RaCGameEpisodeRoomNamePopupFrame.h"
#include "RaCGameSecretEditBox.h"
#include "RaCGameError1Frame.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaCGameConfigMgr.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaLobbyRecords.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include <algorithm>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
enum
{
    // The title popup opens this far to the right of the button that calls it.
    POPUP_OFFSET_X = 8,
    // One radio per team count, with consecutive ids from ID_TEAM_1 to ID_TEAM_1 + 3.
    TEAMS_MAX = 4,
};

MObject *CreateRoomFrame()
{
    return new RaCGameEpisodeRoomCommonFrame;
}

// A UTF-16 text of a record, which need not end inside its field, in at most bytes - 1 bytes.
template <size_t N> std::string Narrow(const char16_t (&field)[N], int bytes)
{
    // One unit longer than the field and zeroed, so that a field filled to its last unit still
    // ends in a terminator.
    char16_t wide[N + 1] = {};
    std::memcpy(wide, field, sizeof(field));
    std::string out(static_cast<size_t>(bytes), '\0');
    WideToMulti(wide, out.data(), bytes);
    // Cuts the zero padding off; without this the string would keep the full size of the buffer,
    // and tests such as empty() would fail on an empty text.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string BoxText(MEditBox *box)
{
    if (!box)
        return {};
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// Does nothing when the control is missing or has no image.
void SetPicture(MStatic *picture, int32_t frame)
{
    if (MIPlayer *image = picture ? picture->GetImage() : nullptr)
        image->SetFrame(frame);
}

RaCRoomData *Store()
{
    return RaCRoomData::GetSingletonPtr();
}

RaCSvrRequestSender *Requests()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}
} // namespace

MClassRecord RaCGameEpisodeRoomCommonFrame::s_Class("RaCGameEpisodeRoomCommonFrame", &RaCFrameCommon::s_Class,
                                                    CreateRoomFrame, 0x2085600, MClassRecord::REGISTER_LATER);

RaCGameEpisodeRoomCommonFrame::RaCGameEpisodeRoomCommonFrame() = default;

RaCGameEpisodeRoomCommonFrame::~RaCGameEpisodeRoomCommonFrame()
{
    // A page torn down without its unloading still gives its icon references back.
    ReleaseListIcons();
    // The icon of the episode in play is not in m_HeldIcons, so it is released on its own. An id
    // of 0 counts as held; -1 stands for none.
    if (m_nInPlayIcon >= 0)
        if (RaIIconTextureDB *icons = GetIIconTexDB())
            icons->ReleaseIconTexture(ICON_TABLE, m_nInPlayIcon, 0, 0);
}

const MClassRecord *RaCGameEpisodeRoomCommonFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameEpisodeRoomCommonFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Finds the children by type or id. Each may be absent from the page, which is why the other
// methods test the pointers before use.
void RaCGameEpisodeRoomCommonFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    m_pIcon = RaFirstChildAs<RaCRenderEnvIcon>(this);
    if (m_pIcon)
    {
        m_pIcon->SetIconOffset(0, 0);
        m_pIcon->Show(true);
    }
    m_pCreate = RaFirstChildAs<RaCGameEpisodeRoomCreateFrame>(this);
    if (m_pCreate)
    {
        m_pCreate->InitFrame();
        m_pCreate->SetOwner(this);
    }
    m_pInfo = RaFirstChildAs<RaCGameEpisodeRoomInfoFrame>(this);
    if (m_pInfo)
        m_pInfo->InitFrame();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        RaSetBoxText(RaControlAs<MEditBox>(static_cast<MIBase2D *>(p->item)), "");
    m_pPassword = RaFirstChildAs<RaCGameSecretEditBox>(this);
    m_pPasswordCover = RaChildAs<MStatic>(this, ID_PASSWORD_COVER);
    if (m_pPasswordCover)
        m_pPasswordCover->Show(true);
    // Comes last and places the window for the mode that is set at this time; SetRoomMode places
    // it again.
    PlaceFrame();
}

// Returns controls and members to the state of an empty room with one team. The mode, the room
// serial, the episode list and the icon references stay, so a loading method can call this first
// and then fill in its own values.
void RaCGameEpisodeRoomCommonFrame::ResetFrame()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *control = static_cast<MIBase2D *>(p->item);
        // Of the radios only the one for a single team ends up checked, in step with m_nTeams = 1
        // below.
        if (MRadioButton *radio = RaControlAs<MRadioButton>(control))
            radio->SetCheck(control->GetControlID() == ID_TEAM_1);
        else if (MCheckButton *check = RaControlAs<MCheckButton>(control))
            check->SetCheck(false);
        // A test of its own rather than an else, so that a radio or check control that is also a
        // button is enabled too.
        if (MButton *button = RaControlAs<MButton>(control))
            button->Enable(true);
        RaSetBoxText(RaControlAs<MEditBox>(control), "");
    }
    if (MEditBox *title = RaChildAs<MEditBox>(this, ID_TITLE))
        title->SetFocus();
    m_bLocked = 0;
    m_nEpisode = 0;
    m_nTeams = 1;
    m_bPasswordAllowed = 0;
    m_nEpisodeIndex = 0;
    for (std::string &text : m_Texts)
        text.clear();
    if (m_pCreate)
        m_pCreate->ResetFrame();
    if (m_pInfo)
        m_pInfo->ResetFrame();
    m_pEpisode = nullptr;
}

void RaCGameEpisodeRoomCommonFrame::FinishFrame()
{
    ReleaseListIcons();
    m_Episodes.clear();
    RaCFrameCommon::FinishFrame();
}

// Shared by the destructor, FinishFrame and SetRoomEpisodes. Emptying the list of ids keeps a
// second call from releasing a reference twice.
void RaCGameEpisodeRoomCommonFrame::ReleaseListIcons()
{
    // Only the references the store gave are given back.
    if (RaIIconTextureDB *icons = m_HeldIcons.empty() ? nullptr : GetIIconTexDB())
        for (int32_t id : m_HeldIcons)
            icons->ReleaseIconTexture(ICON_TABLE, id, 0, 0);
    m_HeldIcons.clear();
}

// Looked up at each use and not kept, so callers have to handle a null result.
RaCFrameCommon *RaCGameEpisodeRoomCommonFrame::JoinerList()
{
    return RaFindRootFrame(this, "RaCGameEpisodeJoinerListFrame");
}

// Centres the window, or in the join and play modes the window together with the joiner list on
// its right. With a 1024 x 768 screen, a window of 400 x 300 and a joiner list 200 wide, x is 512
// - 200 - 100 = 212 and y is 384 - 150 = 234; the list goes to x 612, and the pair spans 212 to
// 812 around the centre 512.
void RaCGameEpisodeRoomCommonFrame::PlaceFrame()
{
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT own = {};
    GetRect(&own);
    // Sizes and positions are computed in 64 bits so that extreme rectangle values cannot
    // overflow; clamp brings the results back into the range of POINT.
    const int64_t w = int64_t(own.right) - own.left;
    const int64_t h = int64_t(own.bottom) - own.top;
    RaCFrameCommon *joiners = JoinerList();
    const bool pair = m_nMode == MODE_JOIN || m_nMode == MODE_IN_PLAY;
    int64_t joinerWidth = 0;
    if (pair && joiners)
    {
        RECT rect = {};
        joiners->GetRect(&rect);
        joinerWidth = int64_t(rect.right) - rect.left;
    }
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t x = int64_t(width / 2) - w / 2 - (pair ? joinerWidth / 2 : 0);
    const int64_t y = int64_t(height / 2) - h / 2;
    const POINT at = {clamp(x), clamp(y)};
    SetPosition(&at);
    if (pair && joiners)
    {
        const POINT beside = {clamp(x + w), clamp(y)};
        joiners->SetPosition(&beside);
    }
}

void RaCGameEpisodeRoomCommonFrame::ShowChild(RaCFrameCommon *child, bool show)
{
    if (child)
        child->Show(show);
}

void RaCGameEpisodeRoomCommonFrame::ShowControl(int32_t id, bool show)
{
    if (MIBase2D *control = FindChildById(id))
        control->Show(show);
}

void RaCGameEpisodeRoomCommonFrame::EnableControl(int32_t id, bool enable)
{
    if (MIBase2D *control = FindChildById(id))
        control->Enable(enable);
}

// A mode outside the range from MODE_MAKE to MODE_EDIT is stored and the window placed, but the
// controls stay as they were. Texts and team radios are not refreshed here; that is left to
// OnShow.
void RaCGameEpisodeRoomCommonFrame::SetRoomMode(int mode)
{
    m_nMode = mode;
    if (mode >= MODE_MAKE && mode <= MODE_EDIT)
    {
        const bool edit = mode == MODE_MAKE || mode == MODE_EDIT;
        ShowChild(m_pCreate, edit);
        ShowChild(m_pInfo, !edit);
        ShowControl(ID_TITLE_POPUP, edit);
        ShowControl(ID_CONFIRM, mode != MODE_IN_PLAY);
        ShowControl(ID_CANCEL, mode != MODE_IN_PLAY);
        ShowControl(ID_LEAVE, mode == MODE_IN_PLAY);
        ShowControl(ID_CLOSE, mode == MODE_IN_PLAY);
        if (MEditBox *title = RaChildAs<MEditBox>(this, ID_TITLE))
            title->SetStyle(MEditBox::STYLE_READ_ONLY, !edit);
        // The mode number itself is the frame number, so the picture's frames must follow the
        // order of the modes.
        SetPicture(RaChildAs<MStatic>(this, ID_MODE_PICTURE), mode);
        if (mode == MODE_IN_PLAY)
        {
            // In play no password can be entered: the box is emptied and its cover shown.
            RaSetBoxText(m_pPassword, "");
            ShowPasswordCover(0);
        }
        if (edit && m_pCreate)
            m_pCreate->SetCreateEpisodes(&m_Episodes);
    }
    // Placed after the mode is stored, since joining and playing shift the window left to make
    // room for the joiner list.
    PlaceFrame();
}

int RaCGameEpisodeRoomCommonFrame::GetRoomMode() const
{
    return m_nMode;
}

// Switches both buttons or neither: if one of them is missing, the other is left alone.
void RaCGameEpisodeRoomCommonFrame::EnableRoomButtons(int enable)
{
    MButton *confirm = RaChildAs<MButton>(this, ID_CONFIRM);
    MButton *cancel = RaChildAs<MButton>(this, ID_CANCEL);
    if (!confirm || !cancel)
        return;
    confirm->Enable(enable != 0);
    cancel->Enable(enable != 0);
}

// OnRoomInfoNtf accepts notices for this room only, and SetTitleFromPopup stores a new title under
// it.
void RaCGameEpisodeRoomCommonFrame::SetRoomSerial(uint32_t room)
{
    m_nRoom = room;
}

uint32_t RaCGameEpisodeRoomCommonFrame::GetRoomSerial() const
{
    return m_nRoom;
}

// Any non-zero value is stored as 1. Allowing a password also lifts the box's read-only style;
// disallowing leaves the style alone and only puts the cover over the box.
void RaCGameEpisodeRoomCommonFrame::SetPasswordAllowed(int allowed)
{
    m_bPasswordAllowed = allowed ? 1 : 0;
    if (m_pPassword)
    {
        m_pPassword->SetPasswordAllowed(m_bPasswordAllowed);
        if (m_bPasswordAllowed)
            m_pPassword->SetStyle(MEditBox::STYLE_READ_ONLY, false);
    }
    ShowPasswordCover(m_bPasswordAllowed);
}

// The sense is inverted: 0 shows the cover, any other value uncovers the box.
void RaCGameEpisodeRoomCommonFrame::ShowPasswordCover(int usable)
{
    if (m_pPasswordCover)
        m_pPasswordCover->Show(usable == 0);
}

// Replaces the list and its icon references, then selects the first episode. A null or empty list
// leaves no entries and keeps the current selection.
void RaCGameEpisodeRoomCommonFrame::SetRoomEpisodes(const EpisodeList *episodes)
{
    ReleaseListIcons();
    m_Episodes.clear();
    if (episodes)
        for (const SBMSG::EPISODE_INFO &episode : *episodes)
            m_Episodes.push_back(episode);
    if (m_pCreate)
        m_pCreate->SetCreateEpisodes(&m_Episodes);
    // An id is recorded only when its icon was created, once per list entry, so that each
    // successful creation is matched by one release.
    if (RaIIconTextureDB *icons = GetIIconTexDB())
        for (const SBMSG::EPISODE_INFO &episode : m_Episodes)
            if (icons->CreateIconTexture(ICON_TABLE, episode.epTypeId, 0, 0))
                m_HeldIcons.push_back(episode.epTypeId);
    if (!m_Episodes.empty())
        SelectRoomEpisode(m_Episodes.front().epTypeId);
}

// Has to follow SetRoomEpisodes, which fills the create child asked here and would replace this
// choice with the first episode. An episode the child does not have is ignored.
void RaCGameEpisodeRoomCommonFrame::PreselectEpisode(int episode)
{
    if (m_pCreate && m_pCreate->HasEpisode(episode))
        SelectRoomEpisode(episode);
}

// The name has its own limit because LoadRoomForEdit uses EDIT_NAME_BYTES, while the other callers
// pass TEXT_BYTES.
void RaCGameEpisodeRoomCommonFrame::FillEpisodeTexts(const RaEpisode &episode, int nameBytes)
{
    m_Texts[TEXT_DESC] = Narrow(episode.szDesc, TEXT_BYTES);
    m_Texts[TEXT_SECOND] = Narrow(episode.szGuideText, TEXT_BYTES);
    m_Texts[TEXT_NAME] = Narrow(episode.szShortText, nameBytes);
}

// Makes an episode current and refreshes the window at once. An id without a record is still
// stored, but its texts are cleared and m_pEpisode is null, which the later code has to allow for.
void RaCGameEpisodeRoomCommonFrame::SelectRoomEpisode(int episode)
{
    if (m_pInfo)
        m_pInfo->SetInfoEpisode(episode, m_nMode);
    m_nEpisode = episode;
    m_pEpisode = g_RaCEnvDB.FindEpisode(episode);
    if (m_pEpisode)
        FillEpisodeTexts(*m_pEpisode, TEXT_BYTES);
    else
        for (Text text : {TEXT_DESC, TEXT_SECOND, TEXT_NAME})
            m_Texts[text].clear();
    if (m_pIcon)
        m_pIcon->SetEnvIcon(ICON_TABLE, episode, ICON_SIZE, ICON_SIZE);
    // An episode the table lacks counts as one of a single team.
    m_nTeams = m_pEpisode ? m_pEpisode->byMinTeams : 1;
    // Runs after texts, record and team count are set, as it copies all of them to the controls.
    OnShow();
    // Searches from the end, so the last of several equal ids wins. The test comes before the
    // decrement: three entries give i = 2, 1, 0, and an empty list gives no pass. Without a match
    // m_nEpisodeIndex keeps its value, which CheckRoomCalories later reads.
    for (size_t i = m_Episodes.size(); i-- > 0;)
        if (m_Episodes[i].epTypeId == episode)
        {
            m_nEpisodeIndex = static_cast<int32_t>(i);
            break;
        }
}

// An episode without a record changes nothing. The title is stored before SelectRoomEpisode
// because the OnShow inside that call writes it to the box.
void RaCGameEpisodeRoomCommonFrame::ShowRoomInfo(int episode, const char *title, int locked, int teams)
{
    const RaEpisode *record = g_RaCEnvDB.FindEpisode(episode);
    if (!record)
        return;
    m_Texts[TEXT_NAME] = Narrow(record->szShortText, TEXT_BYTES);
    m_Texts[TEXT_TITLE] = title ? title : "";
    m_bLocked = locked;
    m_nTeams = teams;
    ShowPasswordCover(locked);
    SelectRoomEpisode(episode);
}

// Loads a room into the members without calling OnShow, so the title, texts and team radios appear
// only once OnShow runs.
void RaCGameEpisodeRoomCommonFrame::LoadRoomForEdit(uint32_t room, int episode, const char *title, int locked,
                                                    const char *password, int teams)
{
    // Must come first: it empties the texts and edit boxes, and would otherwise wipe the title and
    // password set below. It also leaves the episode texts empty when no record is found.
    ResetFrame();
    m_pEpisode = g_RaCEnvDB.FindEpisode(episode);
    if (m_pEpisode)
        FillEpisodeTexts(*m_pEpisode, EDIT_NAME_BYTES);
    m_Texts[TEXT_TITLE] = title ? title : "";
    m_nRoom = room;
    m_nEpisode = episode;
    m_bLocked = locked;
    m_nTeams = teams;
    if (m_pInfo)
        m_pInfo->SetInfoEpisode(episode, m_nMode);
    ShowPasswordCover(locked);
    if (locked && password)
        RaSetBoxText(m_pPassword, password);
    if (m_pIcon)
        m_pIcon->SetEnvIcon(ICON_TABLE, episode, ICON_SIZE, ICON_SIZE);
}

// Takes episode, title and members from the episode manager; without a manager the episode is 0,
// the title empty and the team count 0.
void RaCGameEpisodeRoomCommonFrame::ShowCurrentEpisode()
{
    ResetFrame();
    const RaCEpisodeInfoMgr *manager = RaCEpisodeInfoMgr::GetSingletonPtr();
    m_nEpisode = manager ? manager->GetEpisodeType() : 0;
    m_pEpisode = g_RaCEnvDB.FindEpisode(m_nEpisode);
    if (m_pEpisode)
        FillEpisodeTexts(*m_pEpisode, TEXT_BYTES);
    m_Texts[TEXT_TITLE] = manager ? manager->GetTitle() : "";
    // The teams that hold members, counted from the first.
    RaCGameEpisodeJoinerListFrame::JoinerList members;
    // The count stops at the first empty team: teams of 3, 2 and 0 members give m_nTeams = 2 and
    // five joiners.
    m_nTeams = 0;
    for (int team = 0; manager && team < RaCEpisodeInfoMgr::TEAM_COUNT; ++team)
    {
        const std::vector<SBMSG::PC_INFO> list = manager->GetTeamMembers(team);
        if (list.empty())
            break;
        ++m_nTeams;
        for (const SBMSG::PC_INFO &member : list)
            members.push_back(member);
    }
    if (m_pInfo)
        m_pInfo->SetInfoEpisode(m_nEpisode, m_nMode);
    if (auto *joiners = dynamic_cast<RaCGameEpisodeJoinerListFrame *>(JoinerList()))
        joiners->SetJoiners(&members);
    // The reference of an earlier call is given back before the new one is taken, so at most one
    // is held. The id is kept only if the icon was created, otherwise -1, so that nothing is
    // released that was never taken.
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (icons && m_nInPlayIcon >= 0)
        icons->ReleaseIconTexture(ICON_TABLE, m_nInPlayIcon, 0, 0);
    m_nInPlayIcon = icons && icons->CreateIconTexture(ICON_TABLE, m_nEpisode, 0, 0) ? m_nEpisode : -1;
    if (m_pIcon)
    {
        m_pIcon->SetEnvIcon(ICON_TABLE, m_nEpisode, ICON_SIZE, ICON_SIZE);
        m_pIcon->Show(true);
    }
}

// Notices about other rooms are ignored. For this room, status 0 cancels the join and hides the
// window; any other status loads the notice into it.
void RaCGameEpisodeRoomCommonFrame::OnRoomInfoNtf(const SBMSG::ROOM_INFO &info)
{
    uint32_t room = 0;
    std::memcpy(&room, info.snRoom, sizeof(room));
    if (room != m_nRoom)
        return;
    if (info.status == 0)
    {
        // The room is gone.
        if (RaCSvrRequestSender *requests = Requests())
            requests->SendLobbyCancelJoinRoomNtf();
        Show(false);
        return;
    }
    // Narrow keeps one byte less than its limit, hence the + 1 to let NTF_TITLE_BYTES bytes
    // through.
    const std::string title = Narrow(info.title, NTF_TITLE_BYTES + 1);
    ShowRoomInfo(info.idEpisodeType, title.c_str(), info.bPassWord, info.cntTeam);
}

// Works only while the window is visible and making a room. The rate is a factor on the calorie
// cost that CheckRoomCalories compares.
void RaCGameEpisodeRoomCommonFrame::SetEventRate(int episode, float rate)
{
    if (!IsVisible() || m_nMode != MODE_MAKE)
        return;
    for (SBMSG::EPISODE_INFO &entry : m_Episodes)
        if (entry.epTypeId == episode)
            entry.eventScheduleRate = rate;
}

void RaCGameEpisodeRoomCommonFrame::ResetEventRates()
{
    for (SBMSG::EPISODE_INFO &entry : m_Episodes)
        entry.eventScheduleRate = 1.0f;
}

// A null or empty title keeps the old one, but the popup still closes and this window comes back.
// The title goes into m_Texts as well as the box because OnShow rewrites the box from m_Texts.
void RaCGameEpisodeRoomCommonFrame::SetTitleFromPopup(const char *title)
{
    if (title && *title)
    {
        m_Texts[TEXT_TITLE] = title;
        RaSetBoxText(RaChildAs<MEditBox>(this, ID_TITLE), title);
        if (RaCRoomData *store = Store())
            store->SetRoomTitle(m_nRoom, title);
    }
    if (RaCFrameCommon *popup = RaFindRootFrame(this, "RaCGameEpisodeRoomNamePopupFrame"))
        popup->Show(false);
    Activate(true);
    Show(true);
}

void RaCGameEpisodeRoomCommonFrame::ShowError(int kind)
{
    if (RaCFrameCommon *error = RaFindRootFrame(this, "RaCGameError1Frame"))
        UICallRaCGameError1FrameShowError(error, kind);
}

// Answers whether the player can pay for the selected episode. When the player's state is not
// available it answers false without an error window; the other refusals show one.
bool RaCGameEpisodeRoomCommonFrame::CheckRoomCalories()
{
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *play = static_cast<const RaMYAVATARINFO *>(ui ? ui->GetUIObjectSlotValue(SLOT_MY_PLAY_STATE) : nullptr);
    if (!play)
        return false;
    if (m_Episodes.empty())
    {
        ShowError(ERROR_NO_EPISODE);
        return false;
    }
    // The index is forced into the list: with three entries, -1 becomes 0 and 5 becomes 2. The
    // negative case is caught before the cast, which would turn it into a huge number, and the
    // empty list above, where size() - 1 would wrap.
    const size_t index = std::min<size_t>(static_cast<size_t>(std::max(m_nEpisodeIndex, 0)), m_Episodes.size() - 1);
    const SBMSG::EPISODE_INFO &entry = m_Episodes[index];
    // Rate x entry cost x event factor: 1.5 x 100 x 0.5 = 75 is refused with 70 calories left and
    // accepted with exactly 75.
    if (play->fPcConsumeRate * entry.defaultCalorieEnter * entry.eventScheduleRate > play->fCurCalorie)
    {
        ShowError(ERROR_CALORIES);
        return false;
    }
    return true;
}

// Returns at most PASSWORD_MAX bytes, or nothing without a box. The returned string is the
// caller's to wipe, as ConfirmRoom and OnNotify do after sending.
std::string RaCGameEpisodeRoomCommonFrame::TakePassword()
{
    if (!m_pPassword)
        return {};
    MString text;
    m_pPassword->GetText(&text);
    const int32_t length = text.GetLength();
    std::string password(static_cast<const char *>(text), static_cast<size_t>(std::min<int32_t>(length, PASSWORD_MAX)));
    // The box's copy goes with this function: wiped before it is freed.
    if (length > 0)
        RaWipeSecret(text.GetBuffer(0), static_cast<unsigned long>(length));
    return password;
}

// Checks calories, title and password in turn, then sends the request. OnNotify has disabled the
// buttons before this call, so each refusal enables them again; after a request they stay
// disabled.
void RaCGameEpisodeRoomCommonFrame::ConfirmRoom()
{
    if (!CheckRoomCalories())
    {
        EnableRoomButtons(1);
        return;
    }
    MEditBox *titleBox = RaChildAs<MEditBox>(this, ID_TITLE);
    std::string title = BoxText(titleBox);
    if (title.empty())
    {
        // A ready-made title; the box stays empty.
        char drawn[RaCGameEpisodeRoomNamePopupFrame::TITLE_BYTES + 1] = {};
        RaCGameEpisodeRoomNamePopupFrame::GetRoomTitle(0, drawn);
        title = drawn;
    }
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    if (ui && ui->HasFilteredWord(title.c_str()))
    {
        ShowError(ERROR_WORD);
        RaSetBoxText(titleBox, "");
        EnableRoomButtons(1);
        return;
    }
    std::string password;
    // In a room that neither allows a password nor is locked, the box is not read and an empty
    // password is sent.
    if (m_bPasswordAllowed || m_bLocked)
        password = TakePassword();
    // An empty password is accepted as none; only one that has been started but is shorter than
    // PASSWORD_MIN is refused.
    if (!password.empty() && password.size() < PASSWORD_MIN)
    {
        RaWipeSecret(password.data(), static_cast<unsigned long>(password.size()));
        ShowError(ERROR_PASSWORD);
        EnableRoomButtons(1);
        return;
    }
    PlayUISound(UI_SOUND_OK);
    if (RaCSvrRequestSender *requests = Requests())
    {
        // The client chooses neither the player-killing mode, the milk limit nor the waiting room.
        if (m_nMode == MODE_MAKE)
            requests->SendLobbyMakeRoomReq(title.c_str(), m_nEpisode, m_nTeams, password.c_str());
        else
            requests->SendWaitRoomEditReq(m_nEpisode, title.c_str(), m_nTeams, password.c_str());
    }
    // Wiped only after the request has been handed its pointer; the refusal above wipes its copy
    // before returning.
    RaWipeSecret(password.data(), static_cast<unsigned long>(password.size()));
}

// Copies the members to the controls. The stored texts are the source, so a title typed into the
// box but not stored in m_Texts is replaced.
void RaCGameEpisodeRoomCommonFrame::OnShow()
{
    BringToFront();
    RaSetBoxText(RaChildAs<MEditBox>(this, ID_TITLE), m_Texts[TEXT_TITLE]);
    RaSetBoxText(RaChildAs<MEditBox>(this, ID_NAME), m_Texts[TEXT_NAME]);
    RaSetBoxText(RaChildAs<MEditBox>(this, ID_DESC), ApplyTextArgs(m_Texts[TEXT_DESC].c_str(), nullptr, LINE_BREAKS));
    RaSetBoxText(RaChildAs<MEditBox>(this, ID_SECOND),
                 ApplyTextArgs(m_Texts[TEXT_SECOND].c_str(), nullptr, LINE_BREAKS));
    // Leaving is possible when the episode has no record or its byMode is not 0.
    EnableControl(ID_LEAVE, !m_pEpisode || m_pEpisode->byMode);
    ShowControl(ID_NO_TEAMS_COVER, m_pEpisode && m_pEpisode->byMaxTeams < 2);
    if ((m_nMode == MODE_MAKE || m_nMode == MODE_EDIT) && m_pEpisode)
    {
        // Making a room preselects the fewest teams allowed, editing the room's own count. With a
        // minimum of 2 and a maximum of 3, radios 2 and 3 are enabled, 1 and 4 disabled, and
        // making checks 2. In the join and play modes the cover is shown whatever the episode
        // allows.
        const int checked = m_nMode == MODE_MAKE ? m_pEpisode->byMinTeams : m_nTeams;
        for (int teams = 1; teams <= TEAMS_MAX; ++teams)
            if (MRadioButton *radio = RaChildAs<MRadioButton>(this, ID_TEAM_1 + teams - 1))
            {
                radio->Enable(teams >= m_pEpisode->byMinTeams && teams <= m_pEpisode->byMaxTeams);
                radio->SetCheck(teams == checked);
            }
    }
    else if (m_nMode == MODE_JOIN || m_nMode == MODE_IN_PLAY)
        ShowControl(ID_NO_TEAMS_COVER, true);
    if (m_pCreate)
        m_pCreate->BringToFront();
    if (m_pInfo)
        m_pInfo->OnShow();
}

// Showing switches the hot keys off and hiding switches them on again. What hiding undoes depends
// on m_nMode, so the mode should still be the one the window was shown in: leaving MODE_IN_PLAY
// earlier would skip the icon release and the exit frame call.
void RaCGameEpisodeRoomCommonFrame::Show(bool show)
{
    RaCFrameCommon *joiners = JoinerList();
    RaCFrameRoot *root = GetFrameRoot();
    RaCControl *control = root ? root->GetControl() : nullptr;
    if (show)
    {
        if (joiners && (m_nMode == MODE_JOIN || m_nMode == MODE_IN_PLAY))
            joiners->Show(true);
        if (control)
            control->SetHotkey(0);
    }
    else if (IsVisible())
    {
        // Hiding a hidden window (a screen's hide-all) leaves the gate and the hot keys alone.
        if (m_nMode == MODE_IN_PLAY)
        {
            if (m_nInPlayIcon >= 0)
                if (RaIIconTextureDB *icons = GetIIconTexDB())
                    icons->ReleaseIconTexture(ICON_TABLE, m_nInPlayIcon, 0, 0);
            m_nInPlayIcon = -1;
            UICallRaCExitFrameMgrSetExitFrameState(0);
        }
        else if (RaCRoomData *store = Store())
            store->SetIdle(1);
        if (joiners)
            joiners->Show(false);
        if (control)
            control->SetHotkey(1);
    }
    // Comes last because the IsVisible test above needs the state from before the change.
    RaCFrameCommon::Show(show);
}

// Handles clicks of known controls and passes every notice on to the base class, handled or not.
bool RaCGameEpisodeRoomCommonFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && sender)
    {
        switch (id)
        {
        case ID_TITLE_POPUP:
            PlayUISound(UI_SOUND_OK);
            if (RaCFrameCommon *popup = RaFindRootFrame(this, "RaCGameEpisodeRoomNamePopupFrame"))
            {
                POINT own = {}, button = {};
                GetPosition(&own);
                sender->GetPosition(&button);
                // The button's position counts from this window's corner: a window at (200, 150)
                // and a button at (300, 20) put the popup at (508, 170).
                const POINT at = {own.x + button.x + POPUP_OFFSET_X, own.y + button.y};
                popup->SetPosition(&at);
                popup->Activate(true);
                popup->Show(true);
            }
            break;
        case ID_CONFIRM:
            // Disabled first so that a second click cannot send the request twice. A refusal in
            // ConfirmRoom enables the buttons again; the join branch leaves them disabled.
            EnableRoomButtons(0);
            if (m_nMode == MODE_JOIN)
            {
                PlayUISound(UI_SOUND_OK);
                std::string password = TakePassword();
                if (RaCSvrRequestSender *requests = Requests())
                    requests->SendLobbyJoinRoomReq(password.c_str());
                RaWipeSecret(password.data(), static_cast<unsigned long>(password.size()));
            }
            else if (m_nMode == MODE_MAKE || m_nMode == MODE_EDIT)
                ConfirmRoom();
            break;
        case ID_CANCEL:
            Show(false);
            PlayUISound(UI_SOUND_CANCEL);
            if (RaCSvrRequestSender *requests = Requests())
            {
                // Only making and joining have a request to cancel at the server; cancelling an
                // edit just closes the window.
                if (m_nMode == MODE_MAKE)
                    requests->SendLobbyCancelMakeRoomNtf();
                else if (m_nMode == MODE_JOIN)
                    requests->SendLobbyCancelJoinRoomNtf();
            }
            if (auto *lobby =
                    dynamic_cast<RaCGameEpisodeLobbyFrame *>(RaFindRootFrame(this, "RaCGameEpisodeLobbyFrame")))
                lobby->ClearRoomSelection();
            break;
        // Only hides the window and puts the question; the leaving itself is not done here.
        case ID_LEAVE:
            PlayUISound(UI_SOUND_OK);
            Show(false);
            if (RaCFrameCommon *question = RaFindRootFrame(this, "RaCGameError2Frame"))
                UICallRaCGameError2FrameShowError(question, QUESTION_LEAVE);
            break;
        case ID_CLOSE:
            PlayUISound(UI_SOUND_OK);
            Show(false);
            break;
        case ID_TEAM_1:
            // One team is accepted if the episode's minimum is below 2 and its maximum is not 0;
            // otherwise the count stays.
            if (m_pEpisode && m_pEpisode->byMinTeams < 2 && m_pEpisode->byMaxTeams != 0)
                m_nTeams = 1;
            break;
        case ID_TEAM_1 + 1:
        case ID_TEAM_1 + 2:
        case ID_TEAM_1 + 3: {
            // The count follows from the id: ID_TEAM_1 + 2 gives 3 teams. A count outside the
            // episode's range is ignored.
            const int teams = id - ID_TEAM_1 + 1;
            if (m_pEpisode && teams >= m_pEpisode->byMinTeams && teams <= m_pEpisode->byMaxTeams)
                m_nTeams = teams;
            break;
        }
        default:
            break;
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

int RaCGameEpisodeRoomCommonFrame::GetEpisode() const
{
    return m_nEpisode;
}

int RaCGameEpisodeRoomCommonFrame::GetTeamCount() const
{
    return m_nTeams;
}

int RaCGameEpisodeRoomCommonFrame::GetLocked() const
{
    return m_bLocked;
}

int RaCGameEpisodeRoomCommonFrame::GetPasswordAllowed() const
{
    return m_bPasswordAllowed;
}

int RaCGameEpisodeRoomCommonFrame::GetEpisodeIndex() const
{
    return m_nEpisodeIndex;
}

// An index outside the texts is forced to the first or last one, so the reference is always to an
// existing string.
const std::string &RaCGameEpisodeRoomCommonFrame::GetText(Text text) const
{
    return m_Texts[std::clamp(static_cast<int>(text), 0, TEXT_COUNT - 1)];
}

// Refers to the window's own list, whose entries SetRoomEpisodes and FinishFrame discard; do not
// keep references to entries across those calls.
const RaCGameEpisodeRoomCommonFrame::EpisodeList &RaCGameEpisodeRoomCommonFrame::GetEpisodeList() const
{
    return m_Episodes;
}

RaCGameEpisodeRoomCreateFrame *RaCGameEpisodeRoomCommonFrame::GetCreateChild() const
{
    return m_pCreate;
}

RaCGameEpisodeRoomInfoFrame *RaCGameEpisodeRoomCommonFrame::GetInfoChild() const
{
    return m_pInfo;
}

RaCGameSecretEditBox *RaCGameEpisodeRoomCommonFrame::GetPasswordBox() const
{
    return m_pPassword;
}
