/*
 * Builds navigation meshes from a map's file and answers height and ray queries on them. Loading
 * copies each cell record into a heap cell handed to its mesh, then fills a grid that names meshes
 * by their position in the file. Height queries go through that grid and so test a few cells,
 * while ray picks ignore it and walk the cells of each mesh whose bounding box is hit. Meshes and
 * grid depend on each other and are cleared together.
 */
#include "RaCTrNavMesh.h"

#include "KoLogger3.h"
#include "RaCMapSource.h"
#include "RaCNavigationMesh.h"
#include "RaMapFile.h"
#include "VaCollision.h"

#include <cfloat>
#include <cstring>

RaCTrNavMesh::RaCTrNavMesh() = default;

RaCTrNavMesh::~RaCTrNavMesh()
{
    ClearNavMesh();
}

// The grid has to go with the meshes, since its pairs are indices that would otherwise refer to
// the meshes of the next map.
void RaCTrNavMesh::ClearNavMesh()
{
    for (auto &[index, mesh] : m_Meshes)
        delete mesh;
    m_Meshes.clear();
    m_Grid.clear();
}

int RaCTrNavMesh::LoadNNN(KoCIRD *archive, const char *name)
{
    // Clearing comes before the checks, so a failed load leaves no meshes of the previous map
    // behind.
    ClearNavMesh();
    if (!name)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "[RaCTrNavMesh::LoadNNN] nnn 파일 이름이 널입니다.\n"
        g_Log.Print("[RaCTrNavMesh::LoadNNN] nnn \xC6\xC4\xC0\xCF \xC0\xCC\xB8\xA7\xC0\xCC "
                    "\xB3\xCE\xC0\xD4\xB4\xCF\xB4\xD9.\n");
        return 0;
    }
    RaCMapSource source;
    if (!source.OpenIRD(archive, name))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCTrNavMesh::LoadNNN] Failed to open %s file.\n", name);
        return 0;
    }
    return LoadNNNFrom(source);
}

int RaCTrNavMesh::LoadNNNFrom(RaCMapSource &source)
{
    ClearNavMesh();
    RaSMapNavFile file;
    // A cut file keeps what was read whole before the cut; the reader has logged it.
    const int whole = RaMapReadNNN(source, file);
    for (size_t m = 0; m < file.meshes.size(); ++m)
    {
        auto *mesh = new RaCNavigationMesh;
        for (const RaSNavCellRecord &record : file.meshes[m].cells)
        {
            auto *cell = new RaCNavigationCell;
            // The size comes from the destination, so the record's array must be at least as large
            // as the cell's.
            std::memcpy(cell->m_anAttribute, record.anAttribute, sizeof(cell->m_anAttribute));
            for (int i = 0; i < 3; ++i)
                cell->m_avVertex[i].Set(record.afVertex[i][0], record.afVertex[i][1], record.afVertex[i][2]);
            cell->m_Plane.a = record.afNormal[0];
            cell->m_Plane.b = record.afNormal[1];
            cell->m_Plane.c = record.afNormal[2];
            cell->m_Plane.d = record.fDistance;
            cell->m_nNumber = record.nNumber;
            mesh->AddCell(cell);
        }
        // Runs after the last cell is added, because PickNavMesh walks the built list and first
        // tests the bounding box.
        mesh->Build();
        mesh->CalcBoundingBox();
        // The key is the mesh's position in the file, the number by which the grid pairs name it.
        m_Meshes[int32_t(m)] = mesh;
    }
    bool loggedMesh = false;
    for (const RaSMapNavGridEntry &entry : file.grid)
    {
        std::vector<GridPair> pairs;
        for (const RaSNavGridPair &pair : entry.pairs)
        {
            // A mesh the file does not have would be looked up at every height query.
            if (!m_Meshes.count(pair.wMesh))
            {
                if (!loggedMesh)
                {
                    g_Log.PrintErrTag(__FILE__, __LINE__);
                    g_Log.Print("[RaCTrNavMesh::LoadNNN] %s: the grid names mesh %u of %u; such pairs are skipped.\n",
                                source.GetName(), unsigned(pair.wMesh), unsigned(m_Meshes.size()));
                    loggedMesh = true;
                }
                continue;
            }
            pairs.push_back({pair.wMesh, pair.wCell});
        }
        // Tests the pairs as read, not as filtered: an entry whose pairs were all skipped is
        // stored with an empty list, and a height query there gives 0. If a map cell occurs twice,
        // emplace keeps the first entry.
        if (!entry.pairs.empty())
            m_Grid.emplace(std::make_pair(int32_t(entry.wX), int32_t(entry.wZ)), std::move(pairs));
    }
    return whole;
}

int RaCTrNavMesh::GetNavMeshHeight(float x, float z, float &height) const
{
    // Truncation toward zero, for points the integer range holds.
    if (!(x > -2147483520.0f && x < 2147483520.0f && z > -2147483520.0f && z < 2147483520.0f))
        return 0;
    // The point (12.7, 3.2) looks up map cell (12, 3).
    const auto found = m_Grid.find(std::make_pair(int32_t(x), int32_t(z)));
    if (found == m_Grid.end())
        return 0;
    for (const GridPair &pair : found->second)
    {
        const auto mesh = m_Meshes.find(pair.nMesh);
        const RaCNavigationCell *cell = mesh == m_Meshes.end() ? nullptr : mesh->second->GetCell(pair.nCell);
        if (!cell)
            return 0;
        // The first cell that holds the point wins, so where surfaces overlap the order of the
        // pairs in the file decides. On a return of 0 height is left as it was.
        if (cell->IsPointInCell(x, z))
        {
            height = cell->GetPlaneHeight(x, z);
            return 1;
        }
    }
    return 0;
}

int RaCTrNavMesh::PickNavMesh(const VaVector3 &origin, const VaVector3 &direction, VaVector3 &hit) const
{
    std::vector<const RaCNavigationMesh *> candidates;
    for (const auto &[index, mesh] : m_Meshes)
        if (mesh->IsHitBoundingBox(origin, direction))
            candidates.push_back(mesh);
    // Squared distances are enough for finding the nearest point and save a root per cell. hit is
    // written only when a nearer point turns up, so it is unchanged when nothing is found.
    float best = FLT_MAX;
    int found = 0;
    for (const RaCNavigationMesh *mesh : candidates)
    {
        for (const RaCNavigationCell *cell = mesh->m_Built.m_pHead; cell; cell = cell->m_pNext)
        {
            VaVector3 point;
            if (vaIsCollide(origin, direction, cell->m_avVertex, 3, &point, 0) != 1)
                continue;
            const float dx = point.x - origin.x, dy = point.y - origin.y, dz = point.z - origin.z;
            const float distance = dx * dx + dy * dy + dz * dz;
            if (distance < best)
            {
                best = distance;
                hit = point;
                found = 1;
            }
        }
    }
    return found;
}
