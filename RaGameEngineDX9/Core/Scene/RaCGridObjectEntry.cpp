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
    if (m_nCellCount <= 1 || !m_pExtra)
        return 1;
    for (int i = 0; i < m_nCellCount - 1; ++i)
        if (m_pExtra[i].m_nState != m_nState)
            return 0;
    return 1;
}

int RaCGridObjectEntry::IsDropped()
{
    if (m_nState != STATE_DROPPED)
        return 0;
    if (m_nCellCount > 1 && m_pExtra)
        for (int i = 0; i < m_nCellCount - 1; ++i)
            if (m_pExtra[i].m_nState != STATE_DROPPED)
                return 0;
    return 1;
}

int RaCGridObjectEntry::NeedsNotify()
{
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
    if (m_nCellCount > 1 && m_pExtra)
        for (int i = 0; i < m_nCellCount - 1; ++i)
            if (m_pExtra[i].m_nState < lowest)
                lowest = m_pExtra[i].m_nState;
    return lowest;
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
}

void RaCGridObjectEntry::SetGridEntry(int ownerID, int kind, int cellCount, int marker, RaCGridProxyEntry *extra)
{
    m_nOwnerID = ownerID;
    m_nKind = kind;
    m_nCellCount = cellCount;
    m_nMarker = marker;
    m_pExtra = extra;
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
