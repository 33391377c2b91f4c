/*
 * Shows a copy of the race store's character results in a list control, one page at a time.
 * ShowEntries takes the copy, goes back to page 0 and works out the last page; UpdateButtons and
 * ShowPage then draw from that state. Clicks reach OnNotify, which moves the page by one and runs
 * the same two methods again. InitFrame has to run first, because it finds the list and the
 * buttons that the others use.
 */
#include "RaCContestEpisodeEntryListFrame.h"

#include "RaCControl.h"
#include "RaControlAs.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCRaceEpisodeEntryList.h"
#include "RaGameText.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"

#include <algorithm>

using namespace RaWindowCodes;

namespace
{
MObject *CreateContestEpisodeEntryListFrame()
{
    return new RaCContestEpisodeEntryListFrame;
}

} // namespace

MClassRecord RaCContestEpisodeEntryListFrame::s_Class("RaCContestEpisodeEntryListFrame", &RaCFrameCommon::s_Class,
                                                      CreateContestEpisodeEntryListFrame, 0x2087083,
                                                      MClassRecord::REGISTER_LATER);

RaCContestEpisodeEntryListFrame::RaCContestEpisodeEntryListFrame()
    : m_Teams(), m_pList(nullptr), m_pPrev(nullptr), m_pNext(nullptr), m_nPage(0), m_nLastPage(0)
{
}

const MClassRecord *RaCContestEpisodeEntryListFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCContestEpisodeEntryListFrame::GetGroup()
{
    return 6;
}

void RaCContestEpisodeEntryListFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    FindControls();
}

// Looks the controls up afresh on each call. A control the page lacks stays null, and the methods
// that use it test for that.
void RaCContestEpisodeEntryListFrame::FindControls()
{
    m_pList = nullptr;
    // The loop ends at the first child of the list's class, so a second list on the page would be
    // ignored.
    for (MPOSITION p = Begin(); p != End() && !m_pList; p = p->next)
        m_pList = RaControlAs<RaCRaceEpisodeEntryList>(static_cast<MIBase2D *>(p->item));
    // Whichever pair the page gives the buttons is the pair that enables and pages.
    MButton *prev = RaControlAs<MButton>(FindChildById(ID_PREV));
    MButton *next = RaControlAs<MButton>(FindChildById(ID_NEXT));
    // The other pair is tried only when both ids of the first are missing. If just one is found,
    // the two pairs are not mixed and the missing button stays null.
    if (!prev && !next)
    {
        prev = RaControlAs<MButton>(FindChildById(ID_PREV_OTHER));
        next = RaControlAs<MButton>(FindChildById(ID_NEXT_OTHER));
    }
    m_pPrev = prev;
    m_pNext = next;
    if (!m_pList)
        g_Log.Print("RaCContestEpisodeEntryListFrame: the page has no entry list\n");
}

int RaCContestEpisodeEntryListFrame::LastPageOf(int results)
{
    // Taking one off first keeps a full page from opening an empty one: 9 results give 8 / 9 = 0,
    // 10 give 9 / 9 = 1.
    return results > 0 ? (results - 1) / PAGE_ROWS : 0;
}

void RaCContestEpisodeEntryListFrame::ShowEntries()
{
    // Cleared before the store is asked, so without a store the list is emptied instead of keeping
    // the last result's rows.
    m_Results.clear();
    if (RaCRaceResultData *store = RaCRaceResultData::GetInstance())
    {
        m_Results = store->GetCharResults();
        for (int r = 0; r < RaCRaceResultData::RANKS; ++r)
            m_Teams[r] = store->GetTeamTable()[r];
    }
    // Both page numbers must be set before the two calls below, which read them.
    m_nPage = 0;
    m_nLastPage = LastPageOf(static_cast<int>(m_Results.size()));
    UpdateButtons();
    ShowPage();
}

// Has to follow each change of m_nPage or m_nLastPage. With a single page both numbers are 0 and
// both buttons go off.
void RaCContestEpisodeEntryListFrame::UpdateButtons()
{
    if (m_pPrev)
        m_pPrev->Enable(m_nPage > 0);
    if (m_pNext)
        m_pNext->Enable(m_nPage != m_nLastPage);
}

void RaCContestEpisodeEntryListFrame::ShowPage()
{
    if (!m_pList)
        return;
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    std::vector<RaCRaceEpisodeEntryList::ROW> rows;
    // With 12 results, page 1 starts at index 9 and the loop stops at the end of the results,
    // giving 3 rows.
    const size_t first = static_cast<size_t>(m_nPage) * PAGE_ROWS;
    for (size_t i = first; i < m_Results.size() && i < first + PAGE_ROWS; ++i)
    {
        RaCRaceEpisodeEntryList::ROW row;
        // Without the episode manager, or a name from it, the row is still added with its team and
        // points; only its name is left as constructed.
        if (const char16_t *name = episode ? episode->GetMemberName(m_Results[i].charId) : nullptr)
        {
            char narrow[NAME_BYTES] = {};
            WideToMulti(name, narrow, NAME_BYTES);
            row.name = narrow;
        }
        row.team = m_Results[i].team;
        row.point = m_Results[i].point;
        rows.push_back(row);
    }
    m_pList->SetRows(rows);
}

bool RaCContestEpisodeEntryListFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The sender must be tested, since a missing button is null too and a null sender would
    // compare equal to it.
    if (code == NOTIFY_CLICK && sender)
    {
        if (sender == m_pPrev && m_nPage > 0)
        {
            PlayUISound(UI_SOUND_PAGE_UP);
            --m_nPage;
            UpdateButtons();
            ShowPage();
        }
        else if (sender == m_pNext && m_nPage < m_nLastPage)
        {
            PlayUISound(UI_SOUND_PAGE_DOWN);
            ++m_nPage;
            UpdateButtons();
            ShowPage();
        }
    }
    // The base is told of the notice in each case, also after a page change.
    return RaCFrameCommon::OnNotify(sender, code);
}

int RaCContestEpisodeEntryListFrame::GetPage() const
{
    return m_nPage;
}

int RaCContestEpisodeEntryListFrame::GetLastPage() const
{
    return m_nLastPage;
}
