/*
 * Shows the episodes that can be chosen, four to a page, and passes the player's choice on.
 * SetAvailableEpisodes rebuilds the entries, takes an icon reference for each and selects the room
 * data's episode; SetEpisodeHasRooms then marks which entries have rooms. Changes to the list,
 * selection or page end in OnShow, which redraws the controls from that state. A click goes to the
 * ready body frame while that is visible and otherwise to the server as a lobby request, and a
 * double click asks to join at once.
 */
#include "RaCGameAvailableEpisodeFrame.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaGameAPI.h"
#include "RaIIconTextureDB.h"
#include "RaItemWindowParts.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

using namespace RaWindowCodes;

namespace
{
MObject *CreateAvailableEpisodeFrame()
{
    return new RaCGameAvailableEpisodeFrame;
}

// The episode's name from the episode table, empty without a record.
std::string EpisodeName(int32_t episode)
{
    const RaEpisode *record = g_RaCEnvDB.FindEpisode(episode);
    if (!record)
        return std::string();
    // The table's name may fill its whole field without a terminator. The buffer is one character
    // longer and zeroed, so the copy is always terminated.
    char16_t wide[sizeof(record->szName) / sizeof(record->szName[0]) + 1] = {};
    std::memcpy(wide, record->szName, sizeof(record->szName));
    return ApplyTextArgsW(wide, nullptr, NO_LINE_BREAKS);
}
} // namespace

MClassRecord RaCGameAvailableEpisodeFrame::s_Class("RaCGameAvailableEpisodeFrame", &RaCFrameCommon::s_Class,
                                                   CreateAvailableEpisodeFrame, 0x2088800,
                                                   MClassRecord::REGISTER_LATER);

RaCGameAvailableEpisodeFrame::RaCGameAvailableEpisodeFrame() = default;

RaCGameAvailableEpisodeFrame::~RaCGameAvailableEpisodeFrame()
{
    // A page torn down without its unloading still gives its icon references back.
    ReleaseIcons();
}

const MClassRecord *RaCGameAvailableEpisodeFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameAvailableEpisodeFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    const std::string text = GetLocaleStringEx(TEXT_NO_ROOM, nullptr, NO_LINE_BREAKS, 1);
    // The text is the same for all four markers and never changes, so it is set once here; OnShow
    // only shows or hides them.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *control = static_cast<MIBase2D *>(p->item);
        if (RaRunIndex(control->GetControlID(), ID_NO_ROOM, SLOTS) >= 0)
            SetString(control, text.c_str());
    }
}

// Only the page and the selection are reset; the entries and their icon references stay. A last
// page of -1 means there is no page, which also keeps the next button disabled.
void RaCGameAvailableEpisodeFrame::ResetFrame()
{
    m_nPage = 0;
    m_nLastPage = -1;
    m_nSelectedIndex = -1;
    m_nSelectedEpisode = -1;
}

void RaCGameAvailableEpisodeFrame::FinishFrame()
{
    ReleaseIcons();
    RaCFrameCommon::FinishFrame();
}

int RaCGameAvailableEpisodeFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Empties the entries together with the references, so the frame has no episodes afterwards. A
// second call has nothing to release, which is why both FinishFrame and the destructor may run it.
void RaCGameAvailableEpisodeFrame::ReleaseIcons()
{
    // Only the references the store gave are given back.
    if (RaIIconTextureDB *icons = m_HeldIcons.empty() ? nullptr : GetIIconTexDB())
        for (int32_t id : m_HeldIcons)
            icons->ReleaseIconTexture(ICON_TABLE, id, 0, 0);
    m_HeldIcons.clear();
    m_Entries.clear();
}

// Replaces the whole list; a null list leaves it empty. The old references go back before new ones
// are taken, and only icons the store returned are noted for release.
void RaCGameAvailableEpisodeFrame::SetAvailableEpisodes(const EpisodeList *episodes)
{
    // The list may be the room data's own; nothing here changes it.
    ReleaseIcons();
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (episodes)
        for (const SBMSG::EPISODE_INFO &episode : *episodes)
        {
            // Each entry starts without rooms, so in the lobby its no-room marker shows until
            // SetEpisodeHasRooms says otherwise.
            m_Entries.push_back({episode.epTypeId, 0});
            if (icons && icons->CreateIconTexture(ICON_TABLE, episode.epTypeId, 0, 0))
                m_HeldIcons.push_back(episode.epTypeId);
        }
    const int64_t count = static_cast<int64_t>(m_Entries.size());
    m_nPage = 0;
    // The last page counts from 0, and an exact multiple of four needs one page less: 9 episodes
    // give 2, 8 give 2 - 1 = 1, and none give -1.
    m_nLastPage = static_cast<int32_t>(std::min<int64_t>(count / SLOTS - (count % SLOTS == 0 ? 1 : 0), INT32_MAX));
    // If the room's episode is not in the list, the earlier selection stays, which is why the
    // index is checked again below. Index 6 opens page 1.
    if (const RaCRoomData *store = RaCRoomData::GetSingletonPtr())
        SelectEpisodeById(store->GetEpisode());
    // A selection left from an earlier, longer list does not name a page of this one.
    m_nPage = m_nSelectedIndex >= 0 && m_nSelectedIndex < count ? m_nSelectedIndex / SLOTS : 0;
    OnShow();
}

// Only the first entry with that episode is changed; an unknown episode changes none.
void RaCGameAvailableEpisodeFrame::SetEpisodeHasRooms(int32_t episode, int32_t hasRooms)
{
    for (Entry &entry : m_Entries)
        if (entry.nEpisode == episode)
        {
            entry.bHasRooms = hasRooms;
            break;
        }
    OnShow();
}

// Moves the selection mark only: the page stays and nothing is sent to the server. An episode that
// is not listed leaves the selection as it was.
void RaCGameAvailableEpisodeFrame::SelectEpisodeById(int32_t episode)
{
    for (size_t index = 0; index < m_Entries.size(); ++index)
        if (m_Entries[index].nEpisode == episode)
        {
            m_nSelectedIndex = static_cast<int32_t>(index);
            m_nSelectedEpisode = episode;
            break;
        }
    OnShow();
}

int32_t RaCGameAvailableEpisodeFrame::GetSelectedEpisode() const
{
    return m_nSelectedEpisode;
}

int32_t RaCGameAvailableEpisodeFrame::GetSelectedIndex() const
{
    return m_nSelectedIndex;
}

int32_t RaCGameAvailableEpisodeFrame::GetPage() const
{
    return m_nPage;
}

int32_t RaCGameAvailableEpisodeFrame::GetLastPage() const
{
    return m_nLastPage;
}

const std::vector<RaCGameAvailableEpisodeFrame::Entry> &RaCGameAvailableEpisodeFrame::GetEntries() const
{
    return m_Entries;
}

bool RaCGameAvailableEpisodeFrame::IsLobbyShown()
{
    RaCFrameCommon *lobby = RaFindRootFrame(this, "RaCGameEpisodeLobbyFrame");
    return lobby && lobby->IsVisible();
}

// The result decides how clicks act: a visible ready body means the list was opened to change a
// room's episode, null means the lobby's rules apply.
RaCFrameCommon *RaCGameAvailableEpisodeFrame::ShownReadyBody()
{
    RaCFrameCommon *body = RaFindRootFrame(this, "RaCGameEpisodeAnteRoomReadyBodyFrame");
    return body && body->IsVisible() ? body : nullptr;
}

// Redraws every control of the page from the entries, the page and the selection. On page 1 the
// first index is 4, so slot 2 shows entry 6; with only 6 entries that slot has none, so its icon
// is hidden and its name emptied.
void RaCGameAvailableEpisodeFrame::OnShow()
{
    const bool lobbyShown = IsLobbyShown();
    const int64_t first = int64_t(m_nPage) * SLOTS;
    auto entryOf = [&](int slot) -> const Entry * {
        const int64_t index = first + slot;
        return slot >= 0 && index >= 0 && index < static_cast<int64_t>(m_Entries.size())
                   ? &m_Entries[static_cast<size_t>(index)]
                   : nullptr;
    };
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *control = static_cast<MIBase2D *>(p->item);
        const int32_t id = control->GetControlID();
        if (RaCRenderEnvIcon *icon = RaControlAs<RaCRenderEnvIcon>(control))
        {
            const int slot = RaRunIndex(id, ID_ICON, SLOTS);
            if (slot < 0)
                continue;
            const Entry *entry = entryOf(slot);
            if (entry)
                icon->SetEnvIcon(ICON_TABLE, entry->nEpisode, ICON_SIZE, ICON_SIZE);
            icon->Show(entry != nullptr);
        }
        else if (MEditBox *box = RaControlAs<MEditBox>(control))
        {
            const int slot = RaRunIndex(id, ID_NAME, SLOTS);
            if (slot < 0)
                continue;
            const Entry *entry = entryOf(slot);
            RaSetBoxText(box, entry ? EpisodeName(entry->nEpisode) : std::string());
        }
        else if (MButton *button = RaControlAs<MButton>(control))
        {
            // With an empty list the page is 0 and the last page -1, so both buttons are disabled.
            if (id == ID_PREV)
                button->Enable(m_nPage > 0);
            else if (id == ID_NEXT)
                button->Enable(m_nPage < m_nLastPage);
        }
        else if (MStatic *marker = RaControlAs<MStatic>(control))
        {
            // The selection is an index into the whole list, so its mark disappears when another
            // page is turned to and returns with its own page.
            if (const int slot = RaRunIndex(id, ID_SELECTED, SLOTS); slot >= 0)
                marker->Show(m_nSelectedIndex >= 0 && first + slot == m_nSelectedIndex);
            else if (const int noRoom = RaRunIndex(id, ID_NO_ROOM, SLOTS); noRoom >= 0)
            {
                // The marker needs all three: the lobby on screen, an entry in the slot, and no
                // rooms reported for it.
                const Entry *entry = entryOf(noRoom);
                marker->Show(lobbyShown && entry && entry->bHasRooms == 0);
            }
        }
    }
}

// Only a request to show a tip over one of the four no-room markers is changed; others pass
// untouched.
void RaCGameAvailableEpisodeFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (control && request->bShow && RaRunIndex(control->GetControlID(), ID_NO_ROOM, SLOTS) >= 0)
    {
        request->pAnchor = control;
        request->nPlacement = TOOLTIP_PLACEMENT;
    }
}

bool RaCGameAvailableEpisodeFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && (id == ID_PREV || id == ID_NEXT) && RaControlAs<MButton>(sender))
    {
        PlayUISound(UI_SOUND_OK);
        // The page is held between 0 and the last page. Raising a last page of -1 to 0 keeps an
        // empty list on page 0.
        if (id == ID_PREV)
            m_nPage = std::max(m_nPage - 1, 0);
        else
            m_nPage = std::min(m_nPage + 1, std::max(m_nLastPage, 0));
        OnShow();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Gives the index in the whole list, or -1 outside the cells; cell borders count as inside, the
// gaps between cells do not. On page 1 the point (210, 50) lies in cell 1 and gives 1 * 4 + 1 = 5.
// The index may lie past the last entry, so callers must check it against the list.
int RaCGameAvailableEpisodeFrame::HitTestEntry(const POINT &pt) const
{
    static constexpr int32_t CELLS[SLOTS][2] = {{54, 182}, {206, 334}, {358, 486}, {511, 639}};
    if (pt.y < 5 || pt.y > 133)
        return -1;
    for (int cell = 0; cell < SLOTS; ++cell)
        if (pt.x >= CELLS[cell][0] && pt.x <= CELLS[cell][1])
        {
            const int64_t index = int64_t(m_nPage) * SLOTS + cell;
            return index <= INT32_MAX ? static_cast<int>(index) : -1;
        }
    return -1;
}

// Only a click on a different episode changes the selection. With the ready body visible, any
// click closes the list, also one on the chosen episode or beside the cells; in the lobby such a
// click sends nothing.
bool RaCGameAvailableEpisodeFrame::OnLButtonDown(const POINT *pt)
{
    const int index = HitTestEntry(*pt);
    RaCFrameCommon *body = ShownReadyBody();
    if (index >= 0 && static_cast<size_t>(index) < m_Entries.size() &&
        m_Entries[static_cast<size_t>(index)].nEpisode != m_nSelectedEpisode)
    {
        m_nSelectedIndex = index;
        m_nSelectedEpisode = m_Entries[static_cast<size_t>(index)].nEpisode;
        if (body)
        {
            // The ready body takes the new episode itself, so no lobby request is sent in this
            // branch.
            UICallRaCGameEpisodeAnteRoomReadyBodyFrameChangeEpisode(body, m_nSelectedEpisode);
            Show(false);
        }
        else if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendLobbySelectEpisodeReq(m_nSelectedEpisode);
        OnShow();
        return RaCFrameCommon::OnLButtonDown(pt);
    }
    if (body)
        Show(false);
    return RaCFrameCommon::OnLButtonDown(pt);
}

bool RaCGameAvailableEpisodeFrame::OnLButtonDblClk(const POINT *pt)
{
    if (RaCFrameRoot *root = GetFrameRoot())
        if (RaCControl *control = root->GetControl())
            control->ConsumeMouseEvent();
    const int index = HitTestEntry(*pt);
    // Unlike a single click, this does not compare with the selection: the first press of the
    // double click has usually just selected the episode. While the ready body is visible no join
    // request is sent.
    if (index >= 0 && static_cast<size_t>(index) < m_Entries.size() && !ShownReadyBody())
    {
        m_nSelectedIndex = index;
        m_nSelectedEpisode = m_Entries[static_cast<size_t>(index)].nEpisode;
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendLobbyQuickJoinEpisodeReq(m_nSelectedEpisode);
    }
    return RaCFrameCommon::OnLButtonDblClk(pt);
}
