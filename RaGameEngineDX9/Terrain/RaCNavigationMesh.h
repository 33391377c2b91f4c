// RaCNavigationMesh: one navigation mesh: the cells as read (the loading list), the built cells the
// queries use (numbered, with their vertices in the vertex table and linked to their neighbours),
// and the bounding box with its six planes. The mesh owns both lists' cells; cells dropped from
// the built list as duplicates stay alive (other cells may link to them) until the mesh is cleared.
#pragma once

#include "KoLnkList.h"
#include "RaCNavigationCell.h"
#include "VaPlane.h"
#include "VaVector3.h"

#include <cstdint>

// A cell list that deletes its cells with itself.
class RaCNavigationCellList
{
  public:
    RaCNavigationCellList();
    virtual ~RaCNavigationCellList();
    RaCNavigationCellList(const RaCNavigationCellList &) = delete;
    RaCNavigationCellList &operator=(const RaCNavigationCellList &) = delete;

    // The i-th cell from the head; null when i is not below the count.
    RaCNavigationCell *GetAt(int i) const;

    KoLnkList<RaCNavigationCell> m_List;
};

class RaCNavigationMesh
{
  public:
    RaCNavigationMesh();
    virtual ~RaCNavigationMesh();
    RaCNavigationMesh(const RaCNavigationMesh &) = delete;
    RaCNavigationMesh &operator=(const RaCNavigationMesh &) = delete;

    // Takes the cell into the loading list.
    void AddCell(RaCNavigationCell *cell);
    // Numbers copies of the loading list's cells into the built list and links them.
    void Build();
    void CalcBoundingBox();
    // 0 (logged) when a cell is cut off from the rest.
    int CheckConnectivity() const;
    // The loading list becomes a copy of the other mesh's.
    void CopyFrom(const RaCNavigationMesh &other);
    // The i-th built cell, null when there is none.
    RaCNavigationCell *GetCell(int i) const;
    // The ray meets the bounding box.
    int IsHitBoundingBox(const VaVector3 &origin, const VaVector3 &direction) const;

    RaCNavigationCellList m_Loading;
    KoLnkList<RaCNavigationCell> m_Built;
    int32_t m_nVertexCount;
    int32_t m_nCellCount;
    VaVector3 *m_pVertices; // 3 per cell of the loading list
    VaVector3 *m_pFurther;  // the cells' further vectors, at the same entries
    VaVector3 m_vMin;
    VaVector3 m_vMax;
    VaPlane m_aPlanes[6];

  private:
    void ClearBuilt();
    void LinkCells();

    int32_t m_nTableSize;
    RaCNavigationCellList m_Dropped; // duplicates taken out of the built list
};
