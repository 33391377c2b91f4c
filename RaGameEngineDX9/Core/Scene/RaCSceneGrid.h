// RaCSceneGrid: which game objects stand in which map cell of the loaded map, and which of them
// are in view (a square of cells centred on my avatar's cell). Objects file their grid entries
// here; the grid tells each owner when its entry enters or leaves the view (message 94) and has
// the engine destroy objects placed outside the map (message 17). It is a member of the game
// engine and, through RaCBaseMgr, the engine's receiver -13. The cells and the pending list are
// the grid's; the entries belong to the objects that file them.
#pragma once

#include "RaCBaseMgr.h"
#include "RaPOS.h"

#include "VaVector3.h"

#include <cstdint>
#include <vector>

class RaCGridEntry;

class RaCSceneGrid : public RaCBaseMgr<RaCSceneGrid>
{
  public:
    enum
    {
        ID = -13,            // the grid's sender and receiver id
        MSG_VIEW_STATE = 94, // to the owner: parameter 0 now in view, 1 now out of view
        MSG_DESTROY = 17,    // posted to the engine: destroy the object of the parameter
        KIND_MY_AVATAR = 30,
        KIND_AVATAR = 31,
        KIND_MONSTER = 33,
        KIND_LOGICAL = 47,
        MAX_CELLS = 1 << 24 // larger maps are refused
    };

    RaCSceneGrid();
    ~RaCSceneGrid() override;

    // Reads the character range (option 12) and empties the pending list.
    int Init() override;
    // Drops the cells; entries, their states and the pending list stay.
    void Clear() override;
    void SetupGrid(int centerX, int centerY, int width, int height);
    void SetViewRadius(int radius);
    void SetCharacterRange(int option);
    void ApplyViewSize(int initial);
    void SetEnable(int enable);
    int UpdateGridObject(RaCGridEntry *entry, const VaVector3 &position, int drop, int queue);
    int RemoveGridObject(RaCGridEntry *entry);
    int MoveGridObject(RaCGridEntry *entry, const VaVector3 &position);
    void RecenterView(int centerX, int centerY, RaCGridEntry *myEntry);
    int IsGridCellInView(int x, int y) const;
    int CheckGridCell(int x, int y, int ownerID, int all);
    std::vector<RaCGridEntry *> &CollectGridObjects(int, int, int valueA, int valueB, int filter,
                                                    const std::vector<RaPOS> &cells);
    std::vector<RaCGridEntry *> &CollectGridObjectsByKind(int x, int y, int count, ...);
    // Unlinks every filed and pending copy of a dying entry and drops it from the result.
    void ForgetEntry(RaCGridEntry *entry);

    int IsValid() const;
    int IsEnabled() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetViewWidth() const;
    int GetViewHeight() const;
    int GetViewLeft() const;
    int GetViewTop() const;
    int GetCharacterRange() const;
    int GetPendingCount() const;

  private:
    struct PENDING
    {
        RaCGridEntry *entry;
        VaVector3 position;
    };

    std::vector<RaCGridEntry *> *CellAt(int x, int y);
    void MoveCenterX(int centerX);
    void MoveCenterY(int centerY);
    void ChangeWidth(int width);
    void ChangeHeight(int height);
    void VisitColumns(int64_t from, int64_t to, int state);
    void VisitRows(int64_t from, int64_t to, int state);
    void VisitCell(int x, int y, int state);
    void RecomputeView();

    std::vector<PENDING> m_Pending;                   // filings asked for while not ready
    std::vector<std::vector<RaCGridEntry *>> m_Cells; // row-major, insertion order kept
    int32_t m_nWidth;                                 // cells; 0 while no map is set up
    int32_t m_nHeight;
    int32_t m_nCenterX;
    int32_t m_nCenterY;
    int64_t m_nLeft; // centre - (view size - 1) / 2
    int64_t m_nTop;
    int32_t m_nViewWidth;
    int32_t m_nViewHeight;
    int32_t m_nViewRadius;
    int32_t m_nCharacterRange;
    int32_t m_bEnable;
};

// The answer of the collect operations; each collect empties it first.
extern std::vector<RaCGridEntry *> g_SceneGridResult;

// Stores the state and tells the owner when all the object's entries agree on a new one.
void SetGridEntryState(RaCGridEntry *entry, int state);
// Appends the entry unless it, or another entry of a multi-cell owner, is listed already.
void AddGridResult(RaCGridEntry *entry);
// RemoveGridObject and UpdateGridObject with drop 1 through the grid; nothing without one.
int MoveInSceneGrid(RaCGridEntry *entry, const VaVector3 &position);
