// RaCGridEntry: what the scene grid files in a map cell for a game object: the cell it was last
// filed in and its view state. The objects own their entries (a one-cell object embeds one
// RaCGridObjectEntry, a larger one adds an array of RaCGridProxyEntry); the grid only holds
// pointers. An entry that dies while still filed takes itself out of the grid.
#pragma once

#include <cstdint>

class RaCGridEntry
{
  public:
    enum
    {
        STATE_NONE = 0,     // not yet placed
        STATE_IN_VIEW = 1,  // in the view rectangle
        STATE_OUT_VIEW = 2, // on the map, out of view
        STATE_DROPPED = 3   // filed outside the map
    };

    RaCGridEntry();
    RaCGridEntry(const RaCGridEntry &) = delete;
    RaCGridEntry &operator=(const RaCGridEntry &) = delete;
    virtual ~RaCGridEntry();

    virtual int GetCellCount() = 0;
    virtual void GetCell(int &x, int &y) = 0;
    virtual int GetOwnerID() = 0;
    virtual int GetKind() = 0;
    virtual int GetMarker();
    virtual int IsStateUniform() = 0;
    virtual int IsDropped();
    virtual int NeedsNotify();
    virtual void SetNotified(int state) = 0;
    // The one way the grid changes an entry's view state (a further entry tells its primary).
    virtual void SetState(int state);

    int32_t m_nCellX; // where the entry was last filed; -1 before
    int32_t m_nCellY;
    int32_t m_nState;
};
