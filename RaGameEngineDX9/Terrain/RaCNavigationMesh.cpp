/*
 * Turns the triangles read for one mesh into a numbered graph of linked cells. AddCell collects
 * them in the loading list; Build copies them into the built list, fills the vertex tables and
 * links neighbours. CalcBoundingBox, CheckConnectivity and GetCell read the built list, so they
 * belong after Build. The loading list survives Build, and CopyFrom carries over that list alone,
 * so the receiving mesh needs its own Build.
 */
#include "RaCNavigationMesh.h"

#include "KoLogger3.h"
#include "VaCollision.h"
#include "VaGeometry.h"

#include <new>

RaCNavigationCellList::RaCNavigationCellList()
{
    m_List.m_Lock.CreateCS();
}

RaCNavigationCellList::~RaCNavigationCellList()
{
    m_List.DeleteAll();
}

RaCNavigationCell *RaCNavigationCellList::GetAt(int i) const
{
    if (i < 0 || i >= m_List.m_nCount)
        return nullptr;
    RaCNavigationCell *cell = m_List.m_pHead;
    while (cell && i--)
        cell = cell->m_pNext;
    return cell;
}

RaCNavigationMesh::RaCNavigationMesh()
    : m_nVertexCount(0), m_nCellCount(0), m_pVertices(nullptr), m_pFurther(nullptr), m_vMin(0.0f), m_vMax(0.0f),
      m_nTableSize(0)
{
    m_Built.m_Lock.CreateCS();
    // Sets the planes for the zero box, so that they hold defined values before CalcBoundingBox
    // has run.
    vaCalcBoundBoxPlanes(m_vMin, m_vMax, m_aPlanes);
}

RaCNavigationMesh::~RaCNavigationMesh()
{
    ClearBuilt();
}

// Leaves the loading list alone, because Build calls this first and then reads that list. The
// pointers are nulled so that a second call has nothing to delete.
void RaCNavigationMesh::ClearBuilt()
{
    m_Built.DeleteAll();
    m_Dropped.m_List.DeleteAll();
    delete[] m_pVertices;
    delete[] m_pFurther;
    m_pVertices = nullptr;
    m_pFurther = nullptr;
    m_nTableSize = 0;
    m_nVertexCount = 0;
    m_nCellCount = 0;
}

// The list deletes its cells, so the cell must come from new and belong to no other list.
void RaCNavigationMesh::AddCell(RaCNavigationCell *cell)
{
    m_Loading.m_List.AddTail(cell);
}

void RaCNavigationMesh::Build()
{
    ClearBuilt();
    // Three entries per cell, however many cells the mesh has.
    m_nTableSize = 3 * m_Loading.m_List.m_nCount;
    m_pVertices = new VaVector3[m_nTableSize];
    m_pFurther = new VaVector3[m_nTableSize];
    for (RaCNavigationCell *cell = m_Loading.m_List.m_pHead; cell; cell = cell->m_pNext)
    {
        auto *copy = new RaCNavigationCell(*cell);
        // The number also fixes the cell's place in both tables: cell 2 owns entries 6, 7 and 8. A
        // cell dropped later keeps its entries, so the indexes of the others still hold.
        const int n = m_nCellCount;
        copy->m_nNumber = n;
        for (int i = 0; i < 3; ++i)
        {
            copy->m_anVertexIndex[i] = 3 * n + i;
            m_pVertices[3 * n + i] = copy->m_avVertex[i];
            m_pFurther[3 * n + i] = copy->m_avFurther[i];
        }
        m_Built.AddTail(copy);
        m_nVertexCount += 3;
        ++m_nCellCount;
    }
    LinkCells();
}

// Compares exactly, without tolerance: cells become neighbours when their shared corners carry
// identical coordinates.
static bool SameVertex(const VaVector3 &a, const VaVector3 &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compares a cell with the others until its three sides are linked, so the time grows with the
// square of the cell count. Duplicates met on the way move to m_Dropped.
void RaCNavigationMesh::LinkCells()
{
    for (RaCNavigationCell *a = m_Built.m_pHead; a; a = a->m_pNext)
    {
        const VaVector3 *va = m_pVertices + a->m_anVertexIndex[0];
        RaCNavigationCell *b = m_Built.m_pHead;
        while (b && !(a->m_apLink[0] && a->m_apLink[1] && a->m_apLink[2]))
        {
            // Taken before b can change lists, since its m_pNext would then no longer lead through
            // the built list.
            RaCNavigationCell *following = b->m_pNext;
            if (b->m_nNumber == a->m_nNumber)
            {
                b = following;
                continue;
            }
            const VaVector3 *vb = m_pVertices + b->m_anVertexIndex[0];
            // A duplicate has the same corners in the same order. It is b that goes, so the outer
            // loop's a keeps its place.
            if (SameVertex(va[0], vb[0]) && SameVertex(va[1], vb[1]) && SameVertex(va[2], vb[2]))
            {
                m_Built.Remove(b);
                m_Dropped.m_List.AddTail(b);
                --m_nCellCount;
                b = following;
                continue;
            }
            bool shared[3];
            for (int i = 0; i < 3; ++i)
                shared[i] = SameVertex(va[i], vb[0]) || SameVertex(va[i], vb[1]) || SameVertex(va[i], vb[2]);
            int side = -1;
            // Two shared corners name the side of a: corners 0 and 1 give side 0, 0 and 2 give
            // side 2, 1 and 2 give side 1. A single shared corner makes no link.
            if (shared[0] && shared[1])
                side = 0;
            else if (shared[0] && shared[2])
                side = 2;
            else if (!shared[0] && shared[1] && shared[2])
                side = 1;
            // The first match keeps the side. The link goes one way; b gets its own when the outer
            // loop reaches it.
            if (side >= 0 && !a->m_apLink[side])
                a->m_apLink[side] = b;
            b = following;
        }
    }
}

void RaCNavigationMesh::CalcBoundingBox()
{
    // The box starts inside out, so that the first vertex within 10000 units of the origin on each
    // axis sets both ends.
    m_vMin = VaVector3(10000.0f);
    m_vMax = VaVector3(-10000.0f);
    for (RaCNavigationCell *cell = m_Built.m_pHead; cell; cell = cell->m_pNext)
        for (int i = 0; i < 3; ++i)
            vaCompareMinMax(m_vMin, m_vMax, m_pVertices[cell->m_anVertexIndex[i]]);
    float *mins[3] = {&m_vMin.x, &m_vMin.y, &m_vMin.z};
    float *maxs[3] = {&m_vMax.x, &m_vMax.y, &m_vMax.z};
    // A flat mesh has no extent on some axis and gets 0.05 there: a floor at y = 3 spans 3 to
    // 3.05.
    for (int i = 0; i < 3; ++i)
        if (!(*mins[i] < *maxs[i]))
            *maxs[i] = *mins[i] + 0.05f;
    vaCalcBoundBoxPlanes(m_vMin, m_vMax, m_aPlanes);
}

// Judges by link counts, without walking the graph: it finds lone cells and isolated pairs, not
// larger islands.
int RaCNavigationMesh::CheckConnectivity() const
{
    for (RaCNavigationCell *cell = m_Built.m_pHead; cell; cell = cell->m_pNext)
    {
        const int links = cell->GetNeighbourCount();
        bool cut = links == 0 && m_nCellCount > 1;
        if (links == 1 && m_nCellCount > 2)
        {
            // With one link set, the first non-null one is it. If that neighbour has a single link
            // too, the two form a pair apart from the rest.
            const RaCNavigationCell *only = cell->m_apLink[0]   ? cell->m_apLink[0]
                                            : cell->m_apLink[1] ? cell->m_apLink[1]
                                                                : cell->m_apLink[2];
            cut = only->GetNeighbourCount() == 1;
        }
        if (cut)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            // "연결되지 않는 Cell을 선택하여 NavigationMesh의 구성을 시도 하였습니다. Cell을 추가적으로
            // 선택하여 Mesh를 완성하시기 바랍니다.\n"
            g_Log.Print(
                "\xBF\xAC\xB0\xE1\xB5\xC7\xC1\xF6 \xBE\xCA\xB4\xC2 Cell\xC0\xBB \xBC\xB1\xC5\xC3\xC7\xCF\xBF\xA9 "
                "NavigationMesh\xC0\xC7 \xB1\xB8\xBC\xBA\xC0\xBB \xBD\xC3\xB5\xB5 "
                "\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9. Cell\xC0\xBB \xC3\xDF\xB0\xA1\xC0\xFB\xC0\xB8\xB7\xCE "
                "\xBC\xB1\xC5\xC3\xC7\xCF\xBF\xA9 Mesh\xB8\xA6 \xBF\xCF\xBC\xBA\xC7\xCF\xBD\xC3\xB1\xE2 "
                "\xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.\n");
            return 0;
        }
    }
    return 1;
}

void RaCNavigationMesh::CopyFrom(const RaCNavigationMesh &other)
{
    // Copying a mesh onto itself would empty the list it is about to read.
    if (&other == this)
        return;
    m_Loading.m_List.DeleteAll();
    for (RaCNavigationCell *cell = other.m_Loading.m_List.m_pHead; cell; cell = cell->m_pNext)
        m_Loading.m_List.AddTail(new RaCNavigationCell(*cell));
}

// The index is the place in the list, not m_nNumber: with cell 1 of 0, 1, 2 dropped, GetCell(1)
// returns number 2.
RaCNavigationCell *RaCNavigationMesh::GetCell(int i) const
{
    if (i < 0 || i >= m_Built.m_nCount)
        return nullptr;
    RaCNavigationCell *cell = m_Built.m_pHead;
    while (cell && i--)
        cell = cell->m_pNext;
    return cell;
}

int RaCNavigationMesh::IsHitBoundingBox(const VaVector3 &origin, const VaVector3 &direction) const
{
    return vaIsCollide(origin, direction, m_aPlanes, 6, nullptr, nullptr, 0) == 1 ? 1 : 0;
}
