/*
 * Stands in for one further cell of a wide object by passing questions to the primary entry and
 * reporting its own state changes there, which keeps the primary's tally right. Without a primary
 * it gives fixed or local answers.
 */
#include "RaCGridProxyEntry.h"
#include "RaCGridObjectEntry.h"

// A proxy whose primary was never set stands alone: it belongs to no owner and tells nobody.
RaCGridProxyEntry::RaCGridProxyEntry() : m_pPrimary(nullptr)
{
}

RaCGridProxyEntry::~RaCGridProxyEntry() = default;

void RaCGridProxyEntry::SetGridEntryCallback(RaCGridObjectEntry *primary)
{
    // Both the old and the new primary must recount, because either tally may include or lack this
    // entry.
    if (m_pPrimary)
        m_pPrimary->ForgetExtraStates();
    m_pPrimary = primary;
    if (m_pPrimary)
        m_pPrimary->ForgetExtraStates();
}

void RaCGridProxyEntry::SetState(int state)
{
    // The old state is read before it is overwritten, as OnExtraState needs both values to move
    // one count.
    const int before = m_nState;
    m_nState = state;
    if (m_pPrimary && before != state)
        m_pPrimary->OnExtraState(this, before, state);
}

RaCGridObjectEntry *RaCGridProxyEntry::GetPrimary() const
{
    return m_pPrimary;
}

int RaCGridProxyEntry::GetCellCount()
{
    return m_pPrimary ? m_pPrimary->GetCellCount() : 1;
}

void RaCGridProxyEntry::GetCell(int &x, int &y)
{
    // With a primary this gives the primary's cell, not the proxy's own.
    if (m_pPrimary)
        return m_pPrimary->GetCell(x, y);
    x = m_nCellX;
    y = m_nCellY;
}

int RaCGridProxyEntry::GetOwnerID()
{
    return m_pPrimary ? m_pPrimary->GetOwnerID() : -1;
}

int RaCGridProxyEntry::GetKind()
{
    return m_pPrimary ? m_pPrimary->GetKind() : 0;
}

int RaCGridProxyEntry::IsStateUniform()
{
    return m_pPrimary ? m_pPrimary->IsStateUniform() : 1;
}

int RaCGridProxyEntry::IsDropped()
{
    return m_pPrimary ? m_pPrimary->IsDropped() : RaCGridEntry::IsDropped();
}

int RaCGridProxyEntry::NeedsNotify()
{
    return m_pPrimary ? m_pPrimary->NeedsNotify() : 0;
}

void RaCGridProxyEntry::SetNotified(int state)
{
    if (m_pPrimary)
        m_pPrimary->SetNotified(state);
}
