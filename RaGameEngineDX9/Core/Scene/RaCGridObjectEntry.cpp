/*
 * Answers for an object of one or more grid cells by combining its own state with a tally of its
 * further entries' states. CountExtraStates builds the tally when a question first needs it;
 * OnExtraState then adjusts it as proxies change, and ForgetExtraStates or SetGridEntry voids it.
 * The notify cycle runs through NeedsNotify and SetNotified, which records the state last told.
 */
#include "RaCGridObjectEntry.h"
#include "RaCGridProxyEntry.h"

RaCGridObjectEntry::RaCGridObjectEntry(int ownerID)
{
    ConstructGridEntry(ownerID);
}

RaCGridObjectEntry::~RaCGridObjectEntry()
{
    DestroyGridEntry();
}

int RaCGridObjectEntry::GetCellCount()
{
    return m_nCellCount;
}

void RaCGridObjectEntry::GetCell(int &x, int &y)
{
    x = m_nCellX;
    y = m_nCellY;
}

int RaCGridObjectEntry::GetOwnerID()
{
    return m_nOwnerID;
}

int RaCGridObjectEntry::GetKind()
{
    return m_nKind;
}

int RaCGridObjectEntry::GetMarker()
{
    return m_nMarker;
}

int RaCGridObjectEntry::IsStateUniform()
{
    if (!HasExtra())
        return 1;
    // There are m_nCellCount - 1 further entries, so an object of 9 cells is uniform when 8 of
    // them are tallied under its own state.
    return ExtraIn(m_nState) == m_nCellCount - 1 ? 1 : 0;
}

int RaCGridObjectEntry::IsDropped()
{
    if (m_nState != STATE_DROPPED)
        return 0;
    return !HasExtra() || ExtraIn(STATE_DROPPED) == m_nCellCount - 1 ? 1 : 0;
}

int RaCGridObjectEntry::NeedsNotify()
{
    // Comparing first spares the tally. While the cells still disagree the answer stays 0, so a
    // half-finished change is not reported.
    if (m_nState == m_nNotified)
        return 0;
    return IsStateUniform();
}

void RaCGridObjectEntry::SetNotified(int state)
{
    m_nNotified = state;
}

int RaCGridObjectEntry::GetLowestState()
{
    int lowest = m_nState;
    if (!HasExtra())
        return lowest;
    CountExtraStates();
    if (m_nExtraOther)
    {
        // A value outside the four states: walk them (never on the grid's own road).
        for (int i = 0; i < m_nCellCount - 1; ++i)
            if (m_pExtra[i].m_nState < lowest)
                lowest = m_pExtra[i].m_nState;
        return lowest;
    }
    // The ascending scan can stop at the first occupied state: own state 2 with further entries in
    // 1 and 3 gives 1.
    for (int state = STATE_NONE; state <= STATE_DROPPED && state < lowest; ++state)
        if (m_nExtraStates[state])
            return state;
    return lowest;
}

void RaCGridObjectEntry::OnExtraState(const RaCGridProxyEntry *extra, int before, int after)
{
    // Without a tally there is nothing to adjust, since the next count reads the current states.
    // The pointer test ignores a proxy outside this entry's array.
    if (!m_bExtraCounted || !HasExtra() || extra < m_pExtra || extra >= m_pExtra + (m_nCellCount - 1))
        return;
    const auto slot = [this](int state) -> int32_t & {
        return state >= STATE_NONE && state <= STATE_DROPPED ? m_nExtraStates[state] : m_nExtraOther;
    };
    // One count falls as another rises, so the tally still sums to m_nCellCount - 1.
    --slot(before);
    ++slot(after);
}

void RaCGridObjectEntry::ForgetExtraStates()
{
    m_bExtraCounted = false;
}

bool RaCGridObjectEntry::HasExtra() const
{
    return m_nCellCount > 1 && m_pExtra;
}

void RaCGridObjectEntry::CountExtraStates()
{
    if (m_bExtraCounted)
        return;
    for (int32_t &count : m_nExtraStates)
        count = 0;
    m_nExtraOther = 0;
    for (int i = 0; i < m_nCellCount - 1; ++i)
    {
        const int state = m_pExtra[i].m_nState;
        ++(state >= STATE_NONE && state <= STATE_DROPPED ? m_nExtraStates[state] : m_nExtraOther);
    }
    m_bExtraCounted = true;
}

int32_t RaCGridObjectEntry::ExtraIn(int state)
{
    CountExtraStates();
    return state >= STATE_NONE && state <= STATE_DROPPED ? m_nExtraStates[state] : 0;
}

void RaCGridObjectEntry::ConstructGridEntry(int ownerID)
{
    m_nOwnerID = ownerID;
    m_nKind = 0;
    m_nCellCount = 1;
    m_nMarker = 0;
    m_nNotified = STATE_NONE;
    m_pExtra = nullptr;
    m_nState = STATE_NONE;
    m_bExtraCounted = false;
}

// The proxies are not linked here; their changes reach OnExtraState only once SetGridEntryCallback
// has named this entry.
void RaCGridObjectEntry::SetGridEntry(int ownerID, int kind, int cellCount, int marker, RaCGridProxyEntry *extra)
{
    m_nOwnerID = ownerID;
    m_nKind = kind;
    m_nCellCount = cellCount;
    m_nMarker = marker;
    m_pExtra = extra;
    // The array or its length may differ now, so the old tally no longer applies. The state and
    // the notified state are kept.
    m_bExtraCounted = false;
}

void RaCGridObjectEntry::DestroyGridEntry()
{
}

RaCGridProxyEntry *RaCGridObjectEntry::GetExtraEntries() const
{
    return m_pExtra;
}

int RaCGridObjectEntry::GetNotified() const
{
    return m_nNotified;
}
