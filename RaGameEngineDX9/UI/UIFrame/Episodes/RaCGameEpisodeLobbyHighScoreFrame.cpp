// The lobby's ranking window and its ranking list.
#include "RaCGameEpisodeLobbyHighScoreFrame.h"
#include "RaCHighScoreList.h"

#include "RaCEnvDB.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaTextArgs.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "MString.h"

#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{
// Serves as the factory of both class records below, once for the window and once for its list.
template <class T> MObject *Create()
{
    return new T;
}

enum
{
    // Rankings kept for each episode. The category numbers themselves are 1 and 2, so StoreIndex
    // subtracts 1.
    CATEGORIES = 2,
};

typedef RaCGameEpisodeLobbyHighScoreFrame Window;

// The text within the row's field, never half a character.
void CopyRowText(const std::string &text, char (&field)[256])
{
    // The limit of 255 bytes leaves room for the end mark written below.
    const size_t bytes = FitBytes(text.c_str(), text.size(), sizeof(field) - 1);
    std::memcpy(field, text.data(), bytes);
    field[bytes] = '\0';
}

// The row starts zeroed. The name is limited to NAME_BYTES during its conversion from the record's
// fixed field, before CopyRowText limits it to the row.
RaHighScoreRow MakeRow(int32_t kind, int32_t rank, const SBMSG::RANK_INFO &info)
{
    RaHighScoreRow row = {};
    row.nKind = kind;
    row.nRank = rank;
    row.idChar = info.idChar;
    CopyRowText(
        RaCUIEventProcess::WireName(info.name, sizeof(info.name) / sizeof(info.name[0]), RaCHighScoreList::NAME_BYTES),
        row.szText);
    row.nGender = info.gender;
    row.nGrade = info.grade;
    row.nValue = info.value;
    return row;
}

// Turns a position counted from 0 into a rank counted from 1, and stays at INT32_MAX instead of
// overflowing.
int32_t RankOf(size_t index)
{
    return index < size_t(INT32_MAX) ? static_cast<int32_t>(index + 1) : INT32_MAX;
}

// Accepts null because a page may lack the button looked up by the caller.
void ShowAndEnable(MIBase2D *control, bool shown, bool enabled)
{
    if (!control)
        return;
    control->Enable(enabled);
    control->Show(shown);
}
} // namespace

MClassRecord RaCGameEpisodeLobbyHighScoreFrame::s_Class("RaCGameEpisodeLobbyHighScoreFrame", &RaCFrameCommon::s_Class,
                                                        Create<RaCGameEpisodeLobbyHighScoreFrame>, 0x2087001,
                                                        MClassRecord::REGISTER_LATER);
MClassRecord RaCHighScoreList::s_Class("RaCHighScoreList", &MListBox::s_Class, Create<RaCHighScoreList>, 0x2073061,
                                       MClassRecord::REGISTER_LATER);

// ---- the window ----------------------------------------------------------------------------------

RaCGameEpisodeLobbyHighScoreFrame::RaCGameEpisodeLobbyHighScoreFrame() = default;

RaCGameEpisodeLobbyHighScoreFrame::~RaCGameEpisodeLobbyHighScoreFrame()
{
    // A page torn down without its unloading still gives its icon references back.
    ReleaseIcons();
}

const MClassRecord *RaCGameEpisodeLobbyHighScoreFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Null or an empty list changes nothing, so the episodes already served stay. Otherwise the
// rankings and serials of all episodes start afresh, even for an episode that was in the old list.
void RaCGameEpisodeLobbyHighScoreFrame::SetHighScoreEpisodes(const EpisodeList *episodes)
{
    if (!episodes || episodes->empty())
        return;
    ReleaseIcons();
    m_Episodes = *episodes;
    // Both stores are laid out by category: with three episodes, entries 0 to 2 belong to category
    // 1 and entries 3 to 5 to category 2. StoreIndex relies on this layout.
    const size_t slots = m_Episodes.size() * CATEGORIES;
    m_Serials.assign(slots, 0);
    m_Rankings.assign(slots, RankList());
    if (m_pEpisodeList)
    {
        m_pEpisodeList->SetEpisodes(&m_Episodes);
        m_pEpisodeList->SetCurSel(0);
    }
    if (RaIIconTextureDB *icons = GetIIconTexDB())
        for (const SBMSG::EPISODE_INFO &episode : m_Episodes)
            if (icons->CreateIconTexture(ICON_TABLE, episode.epTypeId, 0, 0))
                m_HeldIcons.push_back(episode.epTypeId);
}

void RaCGameEpisodeLobbyHighScoreFrame::ReleaseIcons()
{
    // Only the references the store gave are given back.
    if (RaIIconTextureDB *icons = m_HeldIcons.empty() ? nullptr : GetIIconTexDB())
        for (int32_t id : m_HeldIcons)
            icons->ReleaseIconTexture(ICON_TABLE, id, 0, 0);
    m_HeldIcons.clear();
}

// Finds the entry for an episode and category in m_Serials and m_Rankings. With three episodes,
// the second one in category 2 is at 1 + 1 * 3 = 4. The result is -1 for another category or an
// episode not served, and the callers below test for it. If an id is listed twice, the first one
// is used.
int RaCGameEpisodeLobbyHighScoreFrame::StoreIndex(uint32_t episode, int category) const
{
    if (category != 1 && category != 2)
        return -1;
    const size_t n = m_Episodes.size();
    for (size_t i = 0; i < n; ++i)
        if (static_cast<uint32_t>(m_Episodes[i].epTypeId) == episode)
        {
            const size_t index = i + size_t(category - 1) * n;
            return index < m_Serials.size() ? static_cast<int>(index) : -1;
        }
    return -1;
}

// Gives 0 both for an unknown episode and for one whose serial has not been stored since the last
// reset.
uint32_t RaCGameEpisodeLobbyHighScoreFrame::GetRankingSerial(uint32_t episode, int category) const
{
    const int index = StoreIndex(episode, category);
    return index < 0 ? 0 : m_Serials[size_t(index)];
}

// A ranking for an episode that is not served is dropped. Storing does not redraw the list; OnShow
// reads the store again.
void RaCGameEpisodeLobbyHighScoreFrame::StoreRanking(uint32_t episode, int category, const RankList &ranking)
{
    const int index = StoreIndex(episode, category);
    if (index >= 0)
        m_Rankings[size_t(index)] = ranking;
}

// The serial is kept apart from the ranking it belongs to, so both have to be stored for the next
// request to match what is shown.
void RaCGameEpisodeLobbyHighScoreFrame::StoreRankingSerial(uint32_t episode, int category, uint32_t serial)
{
    const int index = StoreIndex(episode, category);
    if (index >= 0)
        m_Serials[size_t(index)] = serial;
}

// The output is cleared when there is no entry, so the caller never goes on with the ranking it
// held before.
void RaCGameEpisodeLobbyHighScoreFrame::GetRanking(uint32_t episode, int category, RankList *out) const
{
    if (!out)
        return;
    const int index = StoreIndex(episode, category);
    if (index >= 0)
        *out = m_Rankings[size_t(index)];
    else
        out->clear();
}

// Gives 0 when neither category button is chosen; RequestRanking then sends nothing and StoreIndex
// finds no entry.
int RaCGameEpisodeLobbyHighScoreFrame::Category() const
{
    return m_nCategoryButton == ID_CATEGORY_2 ? 2 : m_nCategoryButton == ID_CATEGORY_1 ? 1 : 0;
}

// Sends the serial of the stored ranking along with the request. It reads the episode and the
// category button from the members, so callers set those first.
void RaCGameEpisodeLobbyHighScoreFrame::RequestRanking()
{
    const int category = Category();
    if (category == 0)
        return;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendLobbyRankingReq(
            m_nEpisode, category, static_cast<int32_t>(GetRankingSerial(static_cast<uint32_t>(m_nEpisode), category)));
}

void RaCGameEpisodeLobbyHighScoreFrame::OnEpisodeChosen(int episodeType)
{
    m_nEpisode = episodeType;
    // The icon changes only for an episode the database knows; otherwise the former one stays.
    if (m_pIcon && g_RaCEnvDB.FindEpisode(episodeType))
        m_pIcon->SetEnvIcon(ICON_TABLE, episodeType, ICON_SIZE, ICON_SIZE);
    RequestRanking();
    // Draws what is already stored for the episode without waiting for the answer to the request.
    OnShow();
}

// Looks the children up by type. A page may lack one of them, so each pointer is tested before use
// here and in the methods that follow.
void RaCGameEpisodeLobbyHighScoreFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pEpisodeList = RaFirstChildAs<RaCGameEpisodeLobbyList>(this);
    if (m_pEpisodeList)
    {
        m_pEpisodeList->Clear();
        m_pEpisodeList->SetCurSel(0);
        m_pEpisodeList->SetOwner(this);
    }
    m_pRanking = RaFirstChildAs<RaCHighScoreList>(this);
    if (m_pRanking)
        m_pRanking->SetOwner(this);
    m_pIcon = RaFirstChildAs<RaCRenderEnvIcon>(this);
    if (m_pIcon)
    {
        m_pIcon->SetIconOffset(0, 0);
        m_pIcon->Show(true);
    }
    // Centred as the boxes are, then raised.
    RaCGameError1Frame::CentreErrorBox(this);
    POINT at = {};
    GetPosition(&at);
    // The raise is taken from the position just centred, so the centring has to come first.
    at.y -= RAISE;
    SetPosition(&at);
    // Set before ResetFrame, which copies this choice to the radio buttons.
    m_nCategoryButton = ID_CATEGORY_2;
    m_nView = VIEW_MEMBERS;
    ResetFrame();
}

// Changes no state of the window: it only makes the two radio buttons agree with
// m_nCategoryButton.
void RaCGameEpisodeLobbyHighScoreFrame::ResetFrame()
{
    if (MRadioButton *radio = RaChildAs<MRadioButton>(this, ID_CATEGORY_2))
        radio->SetCheck(m_nCategoryButton == ID_CATEGORY_2);
    if (MRadioButton *radio = RaChildAs<MRadioButton>(this, ID_CATEGORY_1))
        radio->SetCheck(m_nCategoryButton == ID_CATEGORY_1);
}

// Without episodes StoreIndex finds nothing, so rankings that arrive afterwards are dropped until
// SetHighScoreEpisodes runs again. The chosen episode, category and view are kept.
void RaCGameEpisodeLobbyHighScoreFrame::OnUnload()
{
    ReleaseIcons();
    m_Episodes.clear();
    m_Serials.clear();
    m_Rankings.clear();
}

void RaCGameEpisodeLobbyHighScoreFrame::FinishFrame()
{
    OnUnload();
    RaCFrameCommon::FinishFrame();
}

int RaCGameEpisodeLobbyHighScoreFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Fills the window only when it is being shown, from whatever is stored at that moment.
void RaCGameEpisodeLobbyHighScoreFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show)
        OnShow();
}

// Fills the list from the store, then sets the view buttons. At most one of the two is visible,
// and in a team episode it is the one that leads to the other view.
void RaCGameEpisodeLobbyHighScoreFrame::OnShow()
{
    if (m_pRanking)
    {
        RankList ranking;
        GetRanking(static_cast<uint32_t>(m_nEpisode), Category(), &ranking);
        m_pRanking->SetRanking(ranking);
    }
    MIBase2D *byMember = RaChildAs<MButton>(this, ID_BY_MEMBER);
    MIBase2D *byTeam = RaChildAs<MButton>(this, ID_BY_TEAM);
    MStatic *picture = RaChildAs<MStatic>(this, ID_VIEW_PICTURE);
    MIPlayer *image = picture ? picture->GetImage() : nullptr;
    // Both are hidden before the episode is looked up, so an unknown episode leaves neither on
    // screen.
    for (MIBase2D *button : {byMember, byTeam})
        if (button)
            button->Show(false);
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(m_nEpisode);
    if (!episode)
        return;
    // With fewer than two teams there is no team view to change to: the member button is shown but
    // disabled, whatever m_nView holds.
    if (episode->byMinTeams < 2)
    {
        ShowAndEnable(byTeam, false, false);
        ShowAndEnable(byMember, true, false);
        if (image)
            image->SetFrame(0);
    }
    else if (m_nView == VIEW_TEAMS)
    {
        // In the team view of an episode with two or more teams, the member button is the way
        // back, and the picture changes to frame 1.
        ShowAndEnable(byTeam, false, false);
        ShowAndEnable(byMember, true, true);
        if (image)
            image->SetFrame(1);
    }
    else
    {
        ShowAndEnable(byTeam, true, true);
        ShowAndEnable(byMember, false, false);
        if (image)
            image->SetFrame(0);
    }
}

bool RaCGameEpisodeLobbyHighScoreFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    // The sender's own id is passed, so one test covers all the buttons and the switch then tells
    // them apart.
    if (RaIsClickOn(sender, code, id))
        switch (id)
        {
        case ID_CATEGORY_2:
        case ID_CATEGORY_1:
            PlayUISound(UI_SOUND_OK);
            // Has to come before RequestRanking, which takes the category from this button id.
            m_nCategoryButton = id;
            RequestRanking();
            break;
        case ID_BY_MEMBER:
        case ID_BY_TEAM:
            PlayUISound(UI_SOUND_OK);
            // The view is not part of the request. SetRanking reads it through GetView when it
            // next builds the rows.
            m_nView = id == ID_BY_TEAM ? VIEW_TEAMS : VIEW_MEMBERS;
            RequestRanking();
            break;
        case ID_CLOSE: {
            PlayUISound(UI_SOUND_CANCEL);
            // The lobby window ignores room clicks and page turns while this gate is 0, so closing
            // the ranking opens it again.
            if (RaCRoomData *store = RaCRoomData::GetSingletonPtr())
                store->SetIdle(1);
            // The stored rankings go; the lobby's episodes stay served, so that later answers are
            // stored again (they come only with the next lobby entry).
            const EpisodeList served = m_Episodes;
            // Clears m_Episodes, which is why the list was copied first. The call after it builds
            // empty stores with serials of 0 and takes the icon references again.
            OnUnload();
            SetHighScoreEpisodes(&served);
            Show(false);
            break;
        }
        default:
            break;
        }
    return RaCFrameCommon::OnNotify(sender, code);
}

int RaCGameEpisodeLobbyHighScoreFrame::GetView() const
{
    return m_nView;
}

int32_t RaCGameEpisodeLobbyHighScoreFrame::GetCategoryButton() const
{
    return m_nCategoryButton;
}

int32_t RaCGameEpisodeLobbyHighScoreFrame::GetEpisode() const
{
    return m_nEpisode;
}

size_t RaCGameEpisodeLobbyHighScoreFrame::GetEpisodeCount() const
{
    return m_Episodes.size();
}

// ---- the ranking list ----------------------------------------------------------------------------

RaCHighScoreList::RaCHighScoreList()
{
    SetRowCount(0);
}

const MClassRecord *RaCHighScoreList::GetRuntimeClass() const
{
    return &s_Class;
}

// The list only borrows the window, to ask for its view while building rows. Without an owner a
// team ranking is listed by member.
void RaCHighScoreList::SetOwner(RaCGameEpisodeLobbyHighScoreFrame *owner)
{
    m_pOwner = owner;
}

// Builds the rows anew from a ranking. Whether the first entry has a team decides the form for the
// whole ranking: one row per team, one row per member, or one row per single character.
void RaCHighScoreList::SetRanking(const RankList &ranking)
{
    m_Rows.clear();
    if (!ranking.empty() && !ranking.front().team.empty())
    {
        const bool byTeam = m_pOwner && m_pOwner->GetView() == Window::VIEW_TEAMS;
        for (size_t k = 0; k < ranking.size(); ++k)
        {
            const SBMSG::RANK_DATA &entry = ranking[k];
            if (byTeam)
            {
                // The row first takes the name from the entry's own record; the team text made
                // from that name replaces it below.
                RaHighScoreRow row = MakeRow(KIND_TEAM, RankOf(k), entry.info);
                RaTextArgList args;
                AddTextArg(args, row.szText);
                // One less than the team's size goes into the text: a team of four gives 3.
                AddTextArgInt(args, static_cast<int32_t>(entry.team.size()) - 1);
                // The row stands for a team, so it carries no character id.
                row.idChar = 0;
                // The finished text is a string of its own before szText is overwritten, so the
                // name argument taken from that field is still whole while the text is built.
                CopyRowText(GetLocaleStringEx(TEXT_TEAM, &args, LINE_BREAKS, TEXT_COLUMN), row.szText);
                // In the member view below, all members of an entry share its rank: two teams of
                // three give the ranks 1, 1, 1, 2, 2, 2.
                m_Rows.push_back(row);
            }
            else
                for (const SBMSG::RANK_INFO &member : entry.team)
                    m_Rows.push_back(MakeRow(KIND_MEMBER, RankOf(k), member));
        }
    }
    else
        for (size_t l = 0; l < ranking.size(); ++l)
            m_Rows.push_back(MakeRow(KIND_SINGLE, RankOf(l), ranking[l].info));
    // The kit takes a first row only up to the count less the rows it shows: the count covers the
    // view while the first row is set.
    const int32_t count = m_Rows.size() < size_t(INT32_MAX) ? static_cast<int32_t>(m_Rows.size()) : INT32_MAX;
    // With 3 rows in a view of 10 the count is 10 while the first row is set to 0, and then goes
    // down to 3.
    SetRowCount(count > GetVisibleRows() ? count : GetVisibleRows());
    SetFirstRow(0);
    SetRowCount(count);
}

// Writes nothing for a row outside m_Rows. That can be asked for, since SetRanking briefly sets a
// row count larger than the rows it has.
void RaCHighScoreList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size() || !text)
        return;
    const RaHighScoreRow &shown = m_Rows[static_cast<size_t>(row)];
    // A row whose grade is 0 or less stays blank in all columns, its rank included.
    if (shown.nGrade <= 0)
        return;
    switch (column)
    {
    case 0:
        text->Format("%d", shown.nRank);
        break;
    case 1:
        // A team row has no single grade to show, so this column stays empty for it.
        if (shown.nKind != KIND_TEAM)
            text->Format("%d", shown.nGrade);
        break;
    case 2:
        *text = shown.szText;
        break;
    case 3:
        text->Format("%d", shown.nValue);
        break;
    default:
        break;
    }
}

const std::vector<RaHighScoreRow> &RaCHighScoreList::GetRows() const
{
    return m_Rows;
}
