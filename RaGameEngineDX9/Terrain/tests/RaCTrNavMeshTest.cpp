/*
 * Checks navigation cells, the meshes built from them, 2D line tests and the loading and querying
 * of ".nnn" navigation files. Mesh tests hand heap cells to AddCell, call Build, and only then
 * read links, bounding box or connectivity, since those come from the built list. Loader tests
 * take the longer way: records go into a file description, MapWriter::NNN turns it into bytes, and
 * LoadNNN reads them back through a test archive. Heights are then looked up through the file's
 * grid, while picking goes over the meshes themselves.
 */
#include "RaCNavigationCell.h"
#include "RaCNavigationMesh.h"
#include "RaCTrNavMesh.h"
#include "RaSNavLine.h"
#include "RaTerrainTestUtil.h"
#include "VaGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct P
{
    float x, y, z;
};

// A cell record with its plane through the three vertices (a horizontal plane for equal heights).
RaSNavCellRecord Record(P a, P b, P c, int number = 0)
{
    // Zeroed first, so whatever a test doesn't set reaches the file as 0.
    RaSNavCellRecord cell = {};
    cell.nNumber = number;
    VaPlane plane;
    plane.Make(VaVector3(a.x, a.y, a.z), VaVector3(b.x, b.y, b.z), VaVector3(c.x, c.y, c.z));
    // The sign of the normal depends on the winding of a, b, c. Negating all four terms keeps the
    // same plane but makes the normal point up, so callers may list vertices in either order. A
    // vertical cell has b = 0 and stays as it is.
    if (plane.b < 0)
    {
        plane.a = -plane.a, plane.b = -plane.b, plane.c = -plane.c, plane.d = -plane.d;
    }
    cell.afNormal[0] = plane.a;
    cell.afNormal[1] = plane.b;
    cell.afNormal[2] = plane.c;
    cell.fDistance = plane.d;
    const P v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        cell.afVertex[i][0] = v[i].x;
        cell.afVertex[i][1] = v[i].y;
        cell.afVertex[i][2] = v[i].z;
    }
    // A value derived from the number, so a loaded cell can be recognised by it: cell 0 must come
    // back with 100.
    cell.anAttribute[1] = number + 100;
    return cell;
}

// Returns a heap cell with only its vertices set. The mesh tests give it to AddCell and never
// delete it; a test that keeps it out of a mesh has to delete it itself.
RaCNavigationCell *Cell(P a, P b, P c)
{
    auto *cell = new RaCNavigationCell;
    const P v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        cell->m_avVertex[i].Set(v[i].x, v[i].y, v[i].z);
    return cell;
}

// Each pair is mesh index first, cell index second; the order of the pairs is the order in which a
// height query tries them.
RaSMapNavGridEntry Entry(uint16_t x, uint16_t z, std::vector<RaSNavGridPair> pairs)
{
    RaSMapNavGridEntry entry;
    entry.wX = x;
    entry.wZ = z;
    entry.pairs = std::move(pairs);
    return entry;
}

// Loads the file through an archive, as the map does.
int Load(RaCTrNavMesh &nav, const RaSMapNavFile &file)
{
    // The archive holds the name with '/' and is asked for it with '\\'. It is gone when this
    // returns, so nav must have read all it needs by then.
    TestArchive archive({{"F/f.nnn", MapWriter::NNN(file)}});
    return nav.LoadNNN(archive.Get(), "F\\f.nnn");
}

// The corner triangle most tests start from: side 0 is v0-v1, side 1 is v1-v2 and side 2 is v2-v0.
const P v0 = {0, 0, 0}, v1 = {1, 0, 0}, v2 = {0, 0, 1};
} // namespace

TEST(RaCNavigationMesh, CellsLinkBySharedVertices)
{
    const P q = {5, 0, 5}, r = {6, 0, 6};
    struct Case
    {
        const char *what;
        P b[3];
        // -1 equals no index of the checking loop, so all three links are then expected to be
        // null.
        int side; // -1: no link
    } cases[] = {
        {"0 and 1", {v1, v0, q}, 0},         {"0 and 2", {q, v2, v0}, 2}, {"1 and 2", {v2, q, v1}, 1},
        {"all, reordered", {v2, v1, v0}, 0}, {"0 only", {v0, q, r}, -1},  {"1 only", {q, v1, r}, -1},
        {"none", {q, r, {7, 0, 7}}, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        RaCNavigationMesh mesh;
        mesh.AddCell(Cell(v0, v1, v2));
        mesh.AddCell(Cell(c.b[0], c.b[1], c.b[2]));
        mesh.Build();
        ASSERT_EQ(2, mesh.m_nCellCount);
        RaCNavigationCell *a = mesh.GetCell(0), *b = mesh.GetCell(1);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(1, b->m_nNumber);
        // Vertices are not merged: the second cell gets its own entries 3 to 5 even where its
        // corners coincide with those of the first.
        EXPECT_EQ(3, b->m_anVertexIndex[0]);
        EXPECT_EQ(5, b->m_anVertexIndex[2]);
        // Every side is compared, so a link in the wrong slot fails as well as a missing one. A
        // cell with all three corners in common but in another order links on side 0 only.
        for (int side = 0; side < 3; ++side)
            EXPECT_EQ(side == c.side ? b : nullptr, a->m_apLink[side]) << side;
    }
}

TEST(RaCNavigationMesh, FirstMatchKeepsASideAndDuplicatesLeaveTheBuiltList)
{
    RaCNavigationMesh mesh;
    mesh.AddCell(Cell(v0, v1, v2));
    mesh.AddCell(Cell(v1, v0, {0, 0, -1})); // side 0
    mesh.AddCell(Cell(v0, v1, {1, 0, -1})); // side 0 again: the first keeps it
    mesh.AddCell(Cell(v0, v1, v2));         // a duplicate of the first
    mesh.AddCell(Cell(v2, v1, {1, 0, 1}));  // side 1
    mesh.Build();
    EXPECT_EQ(4, mesh.m_nCellCount);
    EXPECT_EQ(4, mesh.m_Built.m_nCount);
    // Five cells of three vertices: the duplicate is out of the built list but its vertices still
    // count. Later cells move up, so the cell added fifth is found at index 3 with its number 4.
    EXPECT_EQ(15, mesh.m_nVertexCount);
    RaCNavigationCell *first = mesh.GetCell(0);
    EXPECT_EQ(mesh.GetCell(1), first->m_apLink[0]);
    EXPECT_EQ(mesh.GetCell(3), first->m_apLink[1]);
    EXPECT_EQ(nullptr, first->m_apLink[2]);
    EXPECT_EQ(4, mesh.GetCell(3)->m_nNumber); // numbers stay as built
    EXPECT_EQ(nullptr, mesh.GetCell(4));
    EXPECT_EQ(5, mesh.m_Loading.m_List.m_nCount);
}

TEST(RaCNavigationMesh, LargeMeshesFitTheirVertexTables)
{
    RaCNavigationMesh mesh;
    // Neighbours in this row share a single corner, (i + 1, 0, 0), which is not enough for a link.
    // Vertex k of cell i sits at index 3 * i + k, so 898 is 3 * 299 + 1.
    for (int i = 0; i < 300; ++i)
        mesh.AddCell(Cell({float(i), 0, 0}, {float(i + 1), 0, 0}, {float(i), 0, 1}));
    mesh.Build();
    mesh.CalcBoundingBox();
    EXPECT_EQ(300, mesh.m_nCellCount);
    EXPECT_EQ(900, mesh.m_nVertexCount);
    EXPECT_EQ(300.0f, mesh.m_pVertices[898].x); // cell 299's vertex 1
    EXPECT_EQ(1.0f, mesh.m_pVertices[899].z);
    EXPECT_EQ(300.0f, mesh.m_vMax.x);
}

TEST(RaCNavigationMesh, FlatMeshGetsABoxFiveHundredthsHigh)
{
    RaCNavigationMesh mesh;
    mesh.AddCell(Cell({0, 2, 0}, {4, 2, 0}, {0, 2, 3}));
    mesh.Build();
    mesh.CalcBoundingBox();
    EXPECT_EQ(0.0f, mesh.m_vMin.x);
    EXPECT_EQ(4.0f, mesh.m_vMax.x);
    EXPECT_EQ(2.0f, mesh.m_vMin.y);
    // Only the top is raised, from 2 to 2.05; the bottom stays at the cells' height. Without some
    // thickness the box of a flat mesh would have no volume.
    EXPECT_FLOAT_EQ(2.05f, mesh.m_vMax.y);
    EXPECT_EQ(3.0f, mesh.m_vMax.z);
    EXPECT_EQ(1, mesh.IsHitBoundingBox(VaVector3(1, 10, 1), VaVector3(0, -1, 0)));
    // x = 5 is past the box, which ends at 4, so the same downward ray misses.
    EXPECT_EQ(0, mesh.IsHitBoundingBox(VaVector3(5, 10, 1), VaVector3(0, -1, 0)));
}

TEST(RaCNavigationMesh, ConnectivityCheckLogsACellCutOff)
{
    LogCapture log;
    RaCNavigationMesh joined;
    joined.AddCell(Cell(v0, v1, v2));
    joined.AddCell(Cell(v1, v0, {0, 0, -1}));
    joined.Build();
    EXPECT_EQ(1, joined.CheckConnectivity()); // two cells linked to each other
    EXPECT_EQ("", log.Text());

    RaCNavigationMesh apart;
    apart.AddCell(Cell(v0, v1, v2));
    // No corner in common with the first cell, so Build links neither to the other and the check
    // returns 0.
    apart.AddCell(Cell({5, 0, 5}, {6, 0, 5}, {5, 0, 6}));
    apart.Build();
    EXPECT_EQ(0, apart.CheckConnectivity());
    EXPECT_TRUE(log.Has("ERROR:"));
    // "연결되지 않는 Cell을 선택하여 NavigationMesh의 구성을 시도 하였습니다. Cell을 추가적으로
    // 선택하여 Mesh를 완성하시기 바랍니다."
    EXPECT_TRUE(
        log.Has("\xBF\xAC\xB0\xE1\xB5\xC7\xC1\xF6 \xBE\xCA\xB4\xC2 Cell\xC0\xBB \xBC\xB1\xC5\xC3\xC7\xCF\xBF\xA9 "
                "NavigationMesh\xC0\xC7 \xB1\xB8\xBC\xBA\xC0\xBB \xBD\xC3\xB5\xB5 "
                "\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9. Cell\xC0\xBB \xC3\xDF\xB0\xA1\xC0\xFB\xC0\xB8\xB7\xCE "
                "\xBC\xB1\xC5\xC3\xC7\xCF\xBF\xA9 Mesh\xB8\xA6 \xBF\xCF\xBC\xBA\xC7\xCF\xBD\xC3\xB1\xE2 "
                "\xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9."));

    // A pair linked only to each other inside a larger mesh.
    RaCNavigationMesh pair;
    // Cells 0 and 1 both have a link, yet the mesh still fails because cell 2 can't be reached
    // from them.
    pair.AddCell(Cell(v0, v1, v2));
    pair.AddCell(Cell(v1, v0, {0, 0, -1}));
    pair.AddCell(Cell({5, 0, 5}, {6, 0, 5}, {5, 0, 6}));
    pair.Build();
    EXPECT_EQ(0, pair.CheckConnectivity());
}

TEST(RaCNavigationMesh, CopyTakesTheOtherMeshsCells)
{
    RaCNavigationMesh source, copy;
    source.AddCell(Cell(v0, v1, v2));
    source.AddCell(Cell(v1, v0, {0, 0, -1}));
    copy.AddCell(Cell({9, 0, 9}, {8, 0, 9}, {9, 0, 8}));
    // Copying replaces what the target held: its one cell is gone and the count is 2, not 3. The
    // cells are new objects in the same order, so the copy has to be built by itself, and its
    // links then join its own cells.
    copy.CopyFrom(source);
    ASSERT_EQ(2, copy.m_Loading.m_List.m_nCount);
    EXPECT_NE(source.m_Loading.GetAt(1), copy.m_Loading.GetAt(1));
    EXPECT_EQ(-1.0f, copy.m_Loading.GetAt(1)->m_avVertex[2].z);
    copy.Build();
    EXPECT_EQ(copy.GetCell(1), copy.GetCell(0)->m_apLink[0]);
}

TEST(RaSNavLine, ClassifiesPointsAndCrossesLines)
{
    // The distance is measured along the normal, so it is positive on the right. For (0, 3) it is
    // 3 * -1 = -3, on the left.
    RaSNavLine line(0, 0, 2, 0); // along +x: the normal is (0, 0, -1)
    EXPECT_EQ(0.0f, line.GetNormal().x);
    EXPECT_EQ(-1.0f, line.GetNormal().z);
    EXPECT_EQ(2.0f, line.GetLength());
    struct Point
    {
        float x, z;
        RaSNavLine::POINT_SIDE side;
    } points[] = {{1, -1, RaSNavLine::RIGHT_SIDE},
                  {1, 1, RaSNavLine::LEFT_SIDE},
                  {5, 0, RaSNavLine::ON_LINE},
                  {1, -0.05f, RaSNavLine::ON_LINE},
                  {1, 0.05f, RaSNavLine::ON_LINE}};
    // The line counts as endless here: (5, 0) is past the end at x = 2 and still on it. The last
    // argument is the tolerance, so 0.05 to either side is on the line and 1 is not.
    for (const Point &p : points)
        EXPECT_EQ(p.side, line.ClassifyPoint(p.x, p.z, 0.1f)) << p.x << "," << p.z;
    EXPECT_FLOAT_EQ(-3.0f, line.SignedDistance(0, 3));

    struct Cross
    {
        const char *what;
        // The line under test covers x 0..2 at z = 0. A_BISECTS_B means that the crossing lies
        // within the other segment but outside this one, as at x = 3; B_BISECTS_A is the reverse,
        // as when the other segment starts at z = 1 and only its extension reaches (1, 0).
        RaSNavLine other;
        RaSNavLine::LINE_CROSS result;
        float x, z;
    } crosses[] = {
        {"collinear", RaSNavLine(3, 0, 4, 0), RaSNavLine::COLLINEAR, 0, 0},
        {"parallel", RaSNavLine(0, 1, 2, 1), RaSNavLine::PARALLEL, 0, 0},
        {"both segments", RaSNavLine(1, -1, 1, 1), RaSNavLine::SEGMENTS_INTERSECT, 1, 0},
        {"the other only", RaSNavLine(3, -1, 3, 1), RaSNavLine::A_BISECTS_B, 3, 0},
        {"this only", RaSNavLine(1, 1, 1, 2), RaSNavLine::B_BISECTS_A, 1, 0},
        {"neither", RaSNavLine(-1, 1, -1, 2), RaSNavLine::LINES_INTERSECT, -1, 0},
    };
    for (const Cross &c : crosses)
    {
        SCOPED_TRACE(c.what);
        float x = 99, z = 99;
        EXPECT_EQ(c.result, line.Intersection(c.other, &x, &z));
        // Parallel and collinear lines have no single crossing point, so x and z are not checked
        // for them.
        if (c.result != RaSNavLine::COLLINEAR && c.result != RaSNavLine::PARALLEL)
        {
            EXPECT_FLOAT_EQ(c.x, x);
            EXPECT_FLOAT_EQ(c.z, z);
        }
    }
}

TEST(RaCNavigationCell, PathClassificationHasThreeAnswers)
{
    // Seen from above, with the side normals of this winding, the inside is right of every side.
    auto *neighbour = Cell(v1, v0, {0, 0, -1});
    std::unique_ptr<RaCNavigationCell> cell(Cell(v0, v2, v1));
    // No mesh is built here, so the link that Build would make is set by hand.
    cell->m_apLink[2] = neighbour; // side 2 runs from (1, 0) to (0, 0)
    RaCNavigationCell *next = nullptr;
    int side = -1;
    float x = 0, z = 0;
    EXPECT_EQ(RaCNavigationCell::ENDING_CELL,
              cell->ClassifyPathToCell(RaSNavLine(0.1f, 0.1f, 0.2f, 0.3f), &next, &side, &x, &z));
    // The path starts inside and leaves downwards through z = 0 at x = 0.25. That is side 2, so
    // the call reports this side, its linked cell and the crossing point.
    EXPECT_EQ(RaCNavigationCell::EXITING_CELL,
              cell->ClassifyPathToCell(RaSNavLine(0.25f, 0.25f, 0.25f, -0.75f), &next, &side, &x, &z));
    EXPECT_EQ(neighbour, next);
    EXPECT_EQ(2, side);
    EXPECT_FLOAT_EQ(0.25f, x);
    EXPECT_FLOAT_EQ(0.0f, z);
    // The path extended backwards would run through the cell, but the segment itself starts beyond
    // it.
    EXPECT_EQ(RaCNavigationCell::NO_RELATIONSHIP,
              cell->ClassifyPathToCell(RaSNavLine(3, 3, 4, 4), &next, &side, &x, &z));
    // A link is not ownership: cell is freed by its unique_ptr, the neighbour has to be freed
    // here.
    delete neighbour;
}

TEST(RaCTrNavMesh, HeightsComeFromTheFirstListedCellHoldingThePoint)
{
    RaSMapNavFile file;
    file.meshes.resize(2);
    // Mesh 0: two cells sharing the edge (1, 0)-(0, 1), at heights 1 and 2, and one more at 3.
    file.meshes[0].cells = {Record({0, 1, 0}, {1, 1, 0}, {0, 1, 1}), Record({1, 2, 0}, {1, 2, 1}, {0, 2, 1}),
                            Record({1, 3, 1}, {2, 3, 1}, {1, 3, 2})};
    // Mesh 1: a vertical cell over (2, 0).
    file.meshes[1].cells = {Record({2, 0, 0.5f}, {3, 0, 0.5f}, {2, 1, 0.5f})};
    file.bHasGrid = 1;
    // Entry (0, 0) lists cell 1 before cell 0, so on the shared edge x + z = 1 the answer is 2,
    // not 1. In entry (1, 1) index 9 is past the three cells of mesh 0 and stops the search,
    // although cell 2, listed next, holds (1.2, 1.2). The second (0, 0) entry and the one without
    // pairs are dropped, leaving three of five.
    file.grid = {Entry(0, 0, {{0, 1}, {0, 0}}), Entry(2, 0, {{1, 0}}), Entry(1, 1, {{0, 9}, {0, 2}}),
                 Entry(0, 0, {{0, 0}}), Entry(3, 3, {})};
    RaCTrNavMesh nav;
    ASSERT_EQ(1, Load(nav, file));
    ASSERT_EQ(2u, nav.m_Meshes.size());
    EXPECT_EQ(3u, nav.m_Grid.size()); // the empty entry skipped, the first (0, 0) kept
    struct Case
    {
        const char *what;
        float x, z;
        int ok;
        float height;
    } cases[] = {
        {"on the shared edge: the first listed", 0.5f, 0.5f, 1, 2.0f},
        {"inside the second listed only", 0.25f, 0.25f, 1, 1.0f},
        {"inside the first listed only", 0.75f, 0.75f, 1, 2.0f},
        {"vertical cell", 2.5f, 0.5f, 0, 0},
        {"pair beyond the mesh ends the search", 1.2f, 1.2f, 0, 0},
        {"no grid entry", 5.5f, 5.5f, 0, 0},
        {"negative", -0.5f, 0.5f, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        float height = -7.0f;
        EXPECT_EQ(c.ok, nav.GetNavMeshHeight(c.x, c.z, height));
        // The height is compared only on success; a failed query promises nothing about it here.
        if (c.ok)
        {
            EXPECT_FLOAT_EQ(c.height, height);
        }
    }
    nav.ClearNavMesh();
    EXPECT_TRUE(nav.m_Meshes.empty());
    EXPECT_TRUE(nav.m_Grid.empty());
}

TEST(RaCTrNavMesh, GridPairsNamingAMissingMeshAreSkippedAndLoggedOnce)
{
    RaSMapNavFile file;
    file.meshes.resize(1);
    file.meshes[0].cells = {Record({0, 1, 0}, {1, 1, 0}, {0, 1, 1})};
    file.bHasGrid = 1;
    // Unlike a missing cell, a missing mesh doesn't end the search: {7, 0} is passed over and {0,
    // 0} still gives height 1. Entry (1, 1) has nothing else to offer, so it gives no height.
    file.grid = {Entry(0, 0, {{7, 0}, {0, 0}}), Entry(1, 1, {{9, 0}})};
    LogCapture log;
    RaCTrNavMesh nav;
    ASSERT_EQ(1, Load(nav, file));
    float height = 0;
    EXPECT_EQ(1, nav.GetNavMeshHeight(0.2f, 0.2f, height));
    EXPECT_FLOAT_EQ(1.0f, height);
    EXPECT_EQ(0, nav.GetNavMeshHeight(1.2f, 1.2f, height));
    const std::string text = log.Text();
    const std::string line = "[RaCTrNavMesh::LoadNNN] F\\f.nnn: the grid names mesh 7 of 1; such pairs are skipped.\n";
    ASSERT_NE(std::string::npos, text.find(line));
    // Two pairs are bad, but only the first is reported; the search starts behind that line to
    // catch a second message.
    EXPECT_EQ(std::string::npos, text.find("skipped", text.find(line) + line.size()));
}

TEST(RaCTrNavMesh, WithoutAGridMeshesPickButGiveNoHeight)
{
    RaSMapNavFile file;
    file.meshes.resize(2);
    // Together these two cells fill the unit square at height 1, while the mesh above covers only
    // the half with x + z <= 1. At (0.8, 0.8) the ray therefore meets the upper mesh's box but
    // none of its cells, and the lower mesh gives the hit.
    file.meshes[0].cells = {Record({0, 1, 0}, {1, 1, 0}, {0, 1, 1}), Record({1, 1, 0}, {1, 1, 1}, {0, 1, 1})};
    file.meshes[1].cells = {Record({0, 2, 0}, {1, 2, 0}, {0, 2, 1})}; // above the first
    RaCTrNavMesh nav;
    ASSERT_EQ(1, Load(nav, file));
    EXPECT_TRUE(nav.m_Grid.empty());
    float height = 0;
    EXPECT_EQ(0, nav.GetNavMeshHeight(0.2f, 0.2f, height));

    struct Case
    {
        const char *what;
        VaVector3 origin, direction;
        int hit;
        VaVector3 point;
    } cases[] = {
        {"nearest of two meshes", {0.2f, 10, 0.2f}, {0, -1, 0}, 1, {0.2f, 2, 0.2f}},
        {"from below, the lower mesh", {0.2f, -5, 0.2f}, {0, 1, 0}, 1, {0.2f, 1, 0.2f}},
        {"only the first mesh under it", {0.8f, 10, 0.8f}, {0, -1, 0}, 1, {0.8f, 1, 0.8f}},
        {"beside both", {3, 10, 3}, {0, -1, 0}, 0, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        VaVector3 hit(-9.0f);
        EXPECT_EQ(c.hit, nav.PickNavMesh(c.origin, c.direction, hit));
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(c.point.x, hit.x);
            EXPECT_FLOAT_EQ(c.point.y, hit.y);
            EXPECT_FLOAT_EQ(c.point.z, hit.z);
        }
    }
    // A mesh whose box the ray misses is not tested, whatever its cells.
    RaCNavigationMesh *upper = nav.m_Meshes[1];
    // Moves only the box planes away and leaves the cells in place. The same ray gave height 2
    // above; now the upper mesh is passed over and the lower one answers with 1.
    vaCalcBoundBoxPlanes(VaVector3(50, 50, 50), VaVector3(51, 51, 51), upper->m_aPlanes);
    VaVector3 hit;
    ASSERT_EQ(1, nav.PickNavMesh(VaVector3(0.2f, 10, 0.2f), VaVector3(0, -1, 0), hit));
    EXPECT_FLOAT_EQ(1.0f, hit.y);
}

TEST(RaCTrNavMesh, ShortFilesKeepTheMeshesReadBeforeAndBadNamesAreLogged)
{
    RaSMapNavFile file;
    file.meshes.resize(2);
    file.meshes[0].cells = {Record({0, 1, 0}, {1, 1, 0}, {0, 1, 1})};
    file.meshes[1].cells = {Record({0, 2, 0}, {1, 2, 0}, {0, 2, 1}), Record({1, 2, 0}, {1, 2, 1}, {0, 2, 1})};
    // The first 4 + 6 + 88 bytes reach the end of mesh 0 and its single cell. After the 6 bytes
    // that open mesh 1, its two cells need 2 * 88 = 176 bytes but only 100 are left. One whole
    // cell would fit, yet the mesh is dropped entirely.
    const Bytes cut = MapWriter::NNN(file).substr(0, 4 + 6 + 88 + 6 + 100);
    LogCapture log;
    RaCTrNavMesh nav;
    {
        TestArchive archive({{"F/cut.nnn", cut}});
        // A return of 0 doesn't mean an empty object: the mesh read before the cut stays usable.
        EXPECT_EQ(0, nav.LoadNNN(archive.Get(), "F\\cut.nnn"));
        ASSERT_EQ(1u, nav.m_Meshes.size());
        EXPECT_EQ(1, nav.m_Meshes[0]->m_nCellCount);
        EXPECT_EQ(100, nav.m_Meshes[0]->GetCell(0)->m_anAttribute[1]);
        EXPECT_TRUE(log.Has("F\\cut.nnn: 2 cells of mesh 1 do not fit in the file.\n"));

        // A load that can't open its file still clears the meshes of the load before it.
        EXPECT_EQ(0, nav.LoadNNN(archive.Get(), "F\\none.nnn"));
        EXPECT_TRUE(nav.m_Meshes.empty());
        EXPECT_TRUE(log.Has("[RaCTrNavMesh::LoadNNN] Failed to open F\\none.nnn file.\n"));
    }
    // A null archive is reported like a file that can't be opened; a null name has its own
    // message.
    EXPECT_EQ(0, nav.LoadNNN(nullptr, "a.nnn"));
    EXPECT_TRUE(log.Has("[RaCTrNavMesh::LoadNNN] Failed to open a.nnn file.\n"));
    EXPECT_EQ(0, nav.LoadNNN(nullptr, nullptr));
    // "[RaCTrNavMesh::LoadNNN] nnn 파일 이름이 널입니다.\n"
    EXPECT_TRUE(log.Has(
        "[RaCTrNavMesh::LoadNNN] nnn \xC6\xC4\xC0\xCF \xC0\xCC\xB8\xA7\xC0\xCC \xB3\xCE\xC0\xD4\xB4\xCF\xB4\xD9.\n"));
}
