// TrCHeightMap: the ground of a map as a grid of heights, one per grid point, read from the
// picture the map's level information names. It keeps a bounding sphere per cell for picking and
// tests a ray against one cell's two triangles. The owner (TrCTerrain) deletes it; it owns its
// three arrays.
#pragma once

#include "KoStr.h"
#include "VaVector3.h"

#include <cstdint>

class KoCIRD;
struct BMPImage;

class TrCHeightMap
{
  public:
    TrCHeightMap();
    ~TrCHeightMap();
    TrCHeightMap(const TrCHeightMap &) = delete;
    TrCHeightMap &operator=(const TrCHeightMap &) = delete;

    // 1 when the picture was read and is of 8 or 16 bits per pixel; 0 (logged) otherwise.
    int Load(KoCIRD *archive, const char *name);
    // The same from a picture already read; the image stays the caller's.
    int LoadImage(const BMPImage &image, const char *name);
    void GetCellMinMax(int x, int z, float &min, float &max) const;
    void BuildCellBounds();
    int PickCell(const VaVector3 &origin, const VaVector3 &direction, int x, int z, VaVector3 &hit) const;

    // The height of grid point (x, z), -1.0 outside the grid.
    float GetPointHeight(int x, int z) const;
    int GetWidth() const;
    int GetHeight() const;
    const char *GetName() const;
    // Cell (x, z)'s sphere, for x up to width - 2 and z up to height - 2.
    const VaVector3 &GetCellCenter(int x, int z) const;
    float GetCellRadius(int x, int z) const;

  private:
    void Free();

    KoStr m_strName;
    float *m_pHeights; // width x height, index x + z x width, row 0 the picture's top row
    int32_t m_nWidth;
    int32_t m_nHeight;
    float *m_pRadii;       // width x height, the last column and row unset
    VaVector3 *m_pCenters; // width x height, the last column and row unset
};
