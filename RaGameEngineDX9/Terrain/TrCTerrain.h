// TrCTerrain: the height-field base of the loaded map. It owns the height map and answers the
// height of the ground under a point from the plane of the cell triangle that holds it. The map
// loader sets the map's width - 1, height - 1 and the tile size from the level information.
#pragma once

class TrCHeightMap;

class TrCTerrain
{
  public:
    TrCTerrain();
    virtual ~TrCTerrain();
    TrCTerrain(const TrCTerrain &) = delete;
    TrCTerrain &operator=(const TrCTerrain &) = delete;

    // 1 with the height when the point lies on the map; 0 (height 0) otherwise or without a height map.
    int GetHeight(float x, float z, float &height) const;
    // The grid point's height, -1.0 outside the grid or without a height map.
    float GetPointHeight(int x, int z) const;
    // Takes ownership; the height map held before is deleted.
    void SetHeightMap(TrCHeightMap *heightMap);
    TrCHeightMap *GetHeightMap() const;
    void SetSize(float width, float height, float tileSize);

  protected:
    TrCHeightMap *m_pHeightMap; // owned
    float m_fWidth;             // map width - 1 (cells along x)
    float m_fHeight;            // map height - 1 (cells along z)
    float m_fTileSize;
};
