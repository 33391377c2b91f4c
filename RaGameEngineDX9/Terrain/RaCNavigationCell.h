// RaCNavigationCell: one triangle of a navigation mesh with its plane, its four attributes from the
// file and its neighbours across its three sides (side 0 from vertex 0 to 1, side 1 from 1 to 2,
// side 2 from 2 to 0). A cell sits in at most one cell list, which owns it; neighbour links are
// borrowed pointers to cells of the same mesh.
#pragma once

#include "KoLnkList.h"
#include "VaPlane.h"
#include "VaVector3.h"

#include <cstdint>

struct RaSNavLine;

class RaCNavigationCell : public KoLnkNode<RaCNavigationCell>
{
  public:
    enum PATH_RESULT
    {
        NO_RELATIONSHIP = 0,
        ENDING_CELL = 1,
        EXITING_CELL = 2,
    };

    RaCNavigationCell();
    // Copies everything but the list links.
    RaCNavigationCell(const RaCNavigationCell &other);
    RaCNavigationCell &operator=(const RaCNavigationCell &) = delete;
    virtual ~RaCNavigationCell();

    // The point (x, z) lies in the triangle seen from above; sides count as inside, edge-on cells
    // hold nothing.
    int IsPointInCell(float x, float z) const;
    // The plane's height at (x, z), 0 when the plane is vertical.
    float GetPlaneHeight(float x, float z) const;
    // Where a path segment goes relative to the cell: ENDING_CELL, EXITING_CELL (with the side's
    // neighbour, the side and the crossing point) or NO_RELATIONSHIP.
    PATH_RESULT ClassifyPathToCell(const RaSNavLine &path, RaCNavigationCell **next, int *side, float *x,
                                   float *z) const;
    int GetNeighbourCount() const;

    int32_t m_anAttribute[4];
    RaCNavigationCell *m_apLink[3]; // neighbours, null where a side has none
    VaVector3 m_avVertex[3];
    VaVector3 m_avFurther[3]; // not filled by the loader
    VaVector3 m_vMore;        // not filled by the loader
    int32_t m_nNumber;        // position in the built list
    int32_t m_anVertexIndex[3];
    VaPlane m_Plane;
};
