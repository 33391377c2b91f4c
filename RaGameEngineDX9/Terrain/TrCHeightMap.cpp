/*
 * Turns an 8- or 16-bit picture into ground heights and answers height and ray queries on them.
 * Load reads the picture and hands it to LoadImage, which drops the old map, allocates three
 * arrays of equal size, fills the heights and then has BuildCellBounds derive the cell spheres
 * from them. Positions are in grid units, one cell being 1 x 1.
 */
#include "TrCHeightMap.h"

#include "BMPImage.h"
#include "KoLogger3.h"
#include "VaCollision.h"

#include <algorithm>
#include <cmath>
#include <new>

TrCHeightMap::TrCHeightMap() : m_pHeights(nullptr), m_nWidth(0), m_nHeight(0), m_pRadii(nullptr), m_pCenters(nullptr)
{
}

TrCHeightMap::~TrCHeightMap()
{
    Free();
}

void TrCHeightMap::Free()
{
    delete[] m_pHeights;
    delete[] m_pRadii;
    delete[] m_pCenters;
    m_pHeights = nullptr;
    m_pRadii = nullptr;
    m_pCenters = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
}

int TrCHeightMap::Load(KoCIRD *archive, const char *name)
{
    BMPImage image;
    // A picture that cannot be read returns before LoadImage, so the present map stays; one that
    // LoadImage refuses leaves the map empty.
    if (!ReadBMPFromIRD(archive, name, image))
        return 0;
    const int result = LoadImage(image, name);
    FreeBMP(image);
    return result;
}

int TrCHeightMap::LoadImage(const BMPImage &image, const char *name)
{
    Free();
    // Other depths would leave the heights unset.
    if ((image.nBitsPerPixel != 8 && image.nBitsPerPixel != 16) || image.nWidth <= 0 || image.nHeight <= 0 ||
        !image.pData)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[TrCHeightMap::Load] %s: a height map of %d bits per pixel is not supported.\n", name ? name : "",
                    image.nBitsPerPixel);
        return 0;
    }
    const size_t points = size_t(image.nWidth) * size_t(image.nHeight);
    m_pHeights = new (std::nothrow) float[points];
    m_pRadii = new (std::nothrow) float[points]();
    m_pCenters = new (std::nothrow) VaVector3[points];
    if (!m_pHeights || !m_pRadii || !m_pCenters)
    {
        Free();
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[TrCHeightMap::Load] %s: no memory for %d x %d heights.\n", name ? name : "", image.nWidth,
                    image.nHeight);
        return 0;
    }
    m_strName = name ? name : "";
    m_nWidth = image.nWidth;
    m_nHeight = image.nHeight;
    const float scale = 0.1f;
    for (size_t i = 0; i < points; ++i)
    {
        // 16-bit samples are read high byte first. Bytes 1 and 44 give 300 and so height 20.0; an
        // 8-bit sample of 150 gives 5.0, and 0 gives the lowest height, -10.0.
        int v = image.nBitsPerPixel == 8 ? image.pData[i] : image.pData[i * 2] * 256 + image.pData[i * 2 + 1];
        m_pHeights[i] = static_cast<float>(v) * scale - 10.0f;
        m_pCenters[i] = VaVector3(0.0f);
    }
    BuildCellBounds();
    return 1;
}

float TrCHeightMap::GetPointHeight(int x, int z) const
{
    // -1.0 lies within the range of real heights, so it does not by itself prove that a point is
    // outside.
    if (x < 0 || z < 0 || x >= m_nWidth || z >= m_nHeight)
        return -1.0f;
    return m_pHeights[size_t(x) + size_t(z) * size_t(m_nWidth)];
}

void TrCHeightMap::GetCellMinMax(int x, int z, float &min, float &max) const
{
    const float h[4] = {GetPointHeight(x, z), GetPointHeight(x + 1, z), GetPointHeight(x, z + 1),
                        GetPointHeight(x + 1, z + 1)};
    min = *std::min_element(h, h + 4);
    max = *std::max_element(h, h + 4);
}

void TrCHeightMap::BuildCellBounds()
{
    for (int z = 0; z <= m_nHeight - 2; ++z)
    {
        for (int x = 0; x <= m_nWidth - 2; ++x)
        {
            float min, max;
            GetCellMinMax(x, z, min, max);
            const size_t i = size_t(x) + size_t(z) * size_t(m_nWidth);
            m_pCenters[i].Set(x + 0.5f, (min + max) / 2.0f, z + 0.5f);
            // Distance from the centre to a corner of the cell's box: 0.5 is its squared part in x
            // and z, the rest is half the height range squared. Heights from 2 to 6 give centre
            // height 4 and radius sqrt(4.5), about 2.12.
            m_pRadii[i] = std::sqrt(0.25f * (max - min) * (max - min) + 0.5f);
        }
    }
}

int TrCHeightMap::PickCell(const VaVector3 &origin, const VaVector3 &direction, int x, int z, VaVector3 &hit) const
{
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    const VaVector3 p00(fx, GetPointHeight(x, z), fz);
    const VaVector3 p01(fx, GetPointHeight(x, z + 1), fz + 1.0f);
    const VaVector3 p11(fx + 1.0f, GetPointHeight(x + 1, z + 1), fz + 1.0f);
    const VaVector3 p10(fx + 1.0f, GetPointHeight(x + 1, z), fz);
    // Both triangles share the diagonal p00-p11, the same split TrCTerrain::GetHeight uses. The
    // first triangle wins if both are struck, and hit is written only on success.
    const VaVector3 first[3] = {p00, p01, p11};
    const VaVector3 second[3] = {p11, p10, p00};
    VaVector3 point;
    if (vaIsCollide(origin, direction, first, 3, &point, 0) == 1 ||
        vaIsCollide(origin, direction, second, 3, &point, 0) == 1)
    {
        hit = point;
        return 1;
    }
    return 0;
}

int TrCHeightMap::GetWidth() const
{
    return m_nWidth;
}

int TrCHeightMap::GetHeight() const
{
    return m_nHeight;
}

const char *TrCHeightMap::GetName() const
{
    return m_strName.CStr();
}

const VaVector3 &TrCHeightMap::GetCellCenter(int x, int z) const
{
    // Unlike GetPointHeight, this does not check the range; the caller must stay within the cells
    // of a loaded map.
    return m_pCenters[size_t(x) + size_t(z) * size_t(m_nWidth)];
}

float TrCHeightMap::GetCellRadius(int x, int z) const
{
    return m_pRadii[size_t(x) + size_t(z) * size_t(m_nWidth)];
}
