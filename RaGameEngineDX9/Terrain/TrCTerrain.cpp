/*
 * Finds the ground height under a position by interpolating between grid points of the height map.
 * The terrain owns the map given to SetHeightMap. GetHeight needs both that map and a tile size of
 * at least 1 from SetSize; until then it answers 0 with height 0.0.
 */
#include "TrCTerrain.h"

#include "TrCHeightMap.h"
#include "VaPlane.h"

TrCTerrain::TrCTerrain() : m_pHeightMap(nullptr), m_fWidth(0.0f), m_fHeight(0.0f), m_fTileSize(0.0f)
{
}

TrCTerrain::~TrCTerrain()
{
    delete m_pHeightMap;
}

void TrCTerrain::SetHeightMap(TrCHeightMap *heightMap)
{
    // Setting the map already held must not delete it, or the pointer kept would dangle.
    if (heightMap != m_pHeightMap)
        delete m_pHeightMap;
    m_pHeightMap = heightMap;
}

TrCHeightMap *TrCTerrain::GetHeightMap() const
{
    return m_pHeightMap;
}

void TrCTerrain::SetSize(float width, float height, float tileSize)
{
    m_fWidth = width;
    m_fHeight = height;
    m_fTileSize = tileSize;
}

float TrCTerrain::GetPointHeight(int x, int z) const
{
    return m_pHeightMap ? m_pHeightMap->GetPointHeight(x, z) : -1.0f;
}

int TrCTerrain::GetHeight(float x, float z, float &height) const
{
    height = 0.0f;
    // Tile sizes below 1 have no integer part to divide by; points left of or above the map (which
    // truncation would fold into column or row 0) and beyond the integer range have no cell.
    const float limit = 2147483520.0f; // the largest float below 2^31
    // The negated comparisons also refuse NaN, which fails every ordering test and has no integer
    // conversion.
    if (!m_pHeightMap || !(m_fTileSize >= 1.0f && m_fTileSize <= limit) || !(x >= 0.0f && x <= limit) ||
        !(z >= 0.0f && z <= limit))
        return 0;
    const int tile = static_cast<int>(m_fTileSize);
    const int column = static_cast<int>(x) / tile;
    const int row = static_cast<int>(z) / tile;
    if (!(static_cast<float>(column) < m_fWidth) || !(static_cast<float>(row) < m_fHeight))
        return 0;

    const float x0 = column * m_fTileSize, z0 = row * m_fTileSize;
    const float x1 = x0 + m_fTileSize, z1 = z0 + m_fTileSize;
    if (!(x1 <= limit) || !(z1 <= limit))
        return 0;
    const float h00 = GetPointHeight(static_cast<int>(x0), static_cast<int>(z0));
    const float h10 = GetPointHeight(static_cast<int>(x1), static_cast<int>(z0));
    const float h01 = GetPointHeight(static_cast<int>(x0), static_cast<int>(z1));
    const float h11 = GetPointHeight(static_cast<int>(x1), static_cast<int>(z1));

    VaPlane plane;
    // The cell is split along its (x0,z0)-(x1,z1) diagonal. With tile size 4, point (6,5) falls in
    // cell (1,1), 2 along x and 1 along z, so it takes the h10 triangle.
    if (x - x0 > z - z0)
        plane.Make(VaVector3(x0, h00, z0), VaVector3(x1, h11, z1), VaVector3(x1, h10, z0));
    else
        plane.Make(VaVector3(x0, h00, z0), VaVector3(x0, h01, z1), VaVector3(x1, h11, z1));
    if (plane.b == 0.0f)
        return 0;
    // The plane equation ax + by + cz + d = 0 solved for y, which has no solution when b is 0.
    height = (-plane.d - plane.a * x - plane.c * z) / plane.b;
    return 1;
}
