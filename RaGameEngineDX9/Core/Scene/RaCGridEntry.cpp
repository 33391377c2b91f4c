#include "RaCGridEntry.h"
#include "RaCSceneGrid.h"

RaCGridEntry::RaCGridEntry() : m_nCellX(-1), m_nCellY(-1), m_nState(STATE_NONE)
{
}

RaCGridEntry::~RaCGridEntry()
{
    // A filed pointer to a dead entry would be followed by the next view move.
    if (RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr())
        grid->ForgetEntry(this);
}

void RaCGridEntry::SetState(int state)
{
    m_nState = state;
}

int RaCGridEntry::GetMarker()
{
    return 0;
}

int RaCGridEntry::IsDropped()
{
    return m_nState == STATE_DROPPED;
}

int RaCGridEntry::NeedsNotify()
{
    return 1;
}
