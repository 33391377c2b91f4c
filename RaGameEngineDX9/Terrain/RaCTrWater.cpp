/*
 * Holds a map's water surfaces and a grid with one water height per map cell. A field message
 * loads the surface description and the height image, after which the render side is told to load.
 * Setters queue animations that Action advances; when a level reaches its target, the surface's
 * triangles are scanned back into the grid, where height queries find the new value. Animations
 * refer to surfaces by index, so they are valid only as long as the loaded description, and
 * unloading drops both.
 */
#include "RaCTrWater.h"

#include "ArCArchive.h"
#include "BMPImage.h"
#include "RaGameAPI.h"

#include "KoLogger3.h"
#include "KoStr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace
{
const char *const LOG_TAG = "RaGameEngineDX9\\RaCTrWater";

void TaggedLine(long line)
{
    g_Log.PrintErrTag(LOG_TAG, line);
}

// Vertices farther out than this lie far outside any map; such a triangle is not written.
const float FAR_COORDINATE = 1.0e6f;

struct Point
{
    float x, y, z;
};

// One side of a part of a triangle, from the part's bottom to its top.
struct Edge
{
    Point from, to;
    // The side at z; a side without height in z gives its top end at the part's top and its
    // bottom end at the bottom.
    Point At(float z, bool top) const
    {
        // A side with no height would divide by zero below, so the caller says which end it wants.
        const float dz = to.z - from.z;
        if (!(dz > 0.0f))
            return top ? to : from;
        // A side from x 0, z 2 to x 4, z 6 has t 0.25 and x 1 at z 3. The clamp keeps rounding
        // from carrying the point past an end.
        const float t = std::clamp((z - from.z) / dz, 0.0f, 1.0f);
        return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z)};
    }
};

// Both sides run between the same two z values, so ScanTriangle takes the part's bottom and top
// from side a alone.
struct Part
{
    Edge a, b;
    bool upper; // the part whose top is the apex
};
} // namespace

const KoCRTClass RaCTrWater::rtClass = {"RaCTrWater", 55, static_cast<int32_t>(sizeof(RaCTrWater)),
                                        &RaCObject::rtClass};

RaCTrWater::RaCTrWater() : m_bLoaded(0), m_bCameraInWater(0), m_bBadGeometrySaid(0)
{
    m_szLoadPath[0] = 0;
    // Done before any Load, whose Serialize reads the objects of the description.
    ZkCWaterInfo::RegisterClasses();
}

RaCTrWater::~RaCTrWater()
{
    // Frees the data without a message to the render side, which Unload would send.
    RaCTrWater::Clear();
}

const KoCRTClass *RaCTrWater::GetRTClass() const
{
    return &rtClass;
}

int RaCTrWater::GetClassType()
{
    return CLASS_TYPE;
}

int RaCTrWater::Init()
{
    RaCObject::Init();
    return 1;
}

void RaCTrWater::Finish()
{
}

DWORD_PTR RaCTrWater::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_LOAD_FIELD: {
        KoStr path;
        // Without a field path the water already loaded stays as it is.
        if (!GetCurFieldPath(path, 0))
            return 0;
        const std::string base = static_cast<const char *>(path);
        Load(GetIRD(ARCHIVE_MAP), (base + ".wtr").c_str(), (base + ".hwt").c_str());
        return 0;
    }
    case MSG_UNLOAD:
        Unload();
        return 0;
    case MSG_WATER_VALUE:
        SendMsgToRdr(RDR_WATER_VALUE, 0, DWORD_PTR(uint32_t(value1)), 0);
        return 0;
    default:
        RaCObject::MessageProc(sender, msg, param, value1, value2);
        return 0;
    }
}

// Remembers the path and marks the water as loaded before any file has been read, so the failure
// branches in Load call Clear to take that back. Load empties the stored path first, so any path
// that is not empty counts as new there.
int RaCTrWater::CheckLoadPath(const char *path)
{
    if (!path || !path[0])
        return 0;
    if (std::strcmp(path, m_szLoadPath) != 0)
    {
        std::strncpy(m_szLoadPath, path, PATH_SIZE - 1);
        // strncpy writes no terminator when the path fills the buffer.
        m_szLoadPath[PATH_SIZE - 1] = 0;
        m_bLoaded = 1;
    }
    return 1;
}

// wtrPath must not be the pointer from GetLoadPath, because Unload empties that buffer before the
// path is read.
int RaCTrWater::Load(KoCIRD *archive, const char *wtrPath, const char *hwtPath)
{
    Unload();
    if (!CheckLoadPath(wtrPath))
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrWater::Load] No water file to load.\n");
        return 0;
    }
    if (!archive)
    {
        TaggedLine(__LINE__);
        g_Log.Print("[RaCTrWater::Load] No map archive to load %s from.\n", wtrPath);
        Clear();
        return 0;
    }
    {
        ArCArchive file(wtrPath, ArCArchive::MODE_READ_IRD, archive);
        if (!file.IsOK())
        {
            TaggedLine(__LINE__);
            g_Log.Print("[RaCTrWater::Load] Failed to open %s.\n", wtrPath);
            Clear();
            return 0;
        }
        m_Info.Serialize(file);
        if (!file.IsOK())
        {
            // A cut or broken description is not used at all.
            TaggedLine(__LINE__);
            g_Log.Print("[RaCTrWater::Load] %s is not a valid water description.\n", wtrPath);
            Clear();
            return 0;
        }
    }

    // The water heights: one byte per cell, 0.1 per step from -10 (no water).
    BMPImage image;
    // The height image is optional: when it cannot be read the load still succeeds, and m_Info
    // keeps the heights it has.
    if (hwtPath && ReadBMPFromIRD(archive, hwtPath, image))
    {
        const size_t cells = size_t(image.nWidth) * size_t(image.nHeight);
        m_Info.m_Heights.resize(cells);
        // Byte 0 gives -10, 100 gives 0 and 125 gives 2.5.
        for (size_t i = 0; i < cells; ++i)
            m_Info.m_Heights[i] = float(image.pData[i]) * 0.1f - 10.0f;
        m_Info.m_nGridWidth = image.nWidth;
        m_Info.m_nGridHeight = image.nHeight;
        FreeBMP(image);
    }
    // Sent last, when description and heights are complete.
    SendMsgToRdr(RDR_LOAD, 0, 0, 0);
    return 1;
}

void RaCTrWater::Unload()
{
    // The render side is told before the data is freed.
    SendMsgToRdr(RDR_UNLOAD, 0, 0, 0);
    Clear();
}

void RaCTrWater::Clear()
{
    m_bCameraInWater = 0;
    m_bLoaded = 0;
    m_szLoadPath[0] = 0;
    // The animation lists below hold indices into the objects freed here, so they have to be
    // emptied in the same call.
    m_Info.Free();
    m_HeightAnims.clear();
    m_MatAnims.clear();
    m_bBadGeometrySaid = 0;
}

int RaCTrWater::FindObjectIndex(int surfaceId) const
{
    for (size_t i = 0; i < m_Info.m_Objects.size(); ++i)
        if (m_Info.m_Objects[i]->m_nID == surfaceId)
            return int(i);
    return -1;
}

// Starts a move at constant speed towards a level given in thousandths. From level 1.0, a value of
// 1500 over 2 seconds gives target 1.5 and speed 0.25 per second. A duration that is not positive
// becomes 0.001, which avoids dividing by zero.
int RaCTrWater::SetWaterHeight(int surfaceId, int levelMillimetres, float seconds)
{
    const int index = FindObjectIndex(surfaceId);
    if (index < 0)
        return 0;
    const ZkCWaterObject &object = *m_Info.m_Objects[size_t(index)];
    const float target = float(levelMillimetres) * 0.001f;
    const float duration = seconds > 0.0f ? seconds : 0.001f;
    const float speed = (target - object.m_fLevel) / duration;
    // A surface has at most one height animation: a running one is redirected from the present
    // level. If the new target equals that level its speed is 0, and the next Action ends it.
    for (RaSWaterHeightAnim &anim : m_HeightAnims)
        if (anim.nObject == index)
        {
            anim.fTarget = target;
            anim.fSpeed = speed;
            return 1;
        }
    if (target != object.m_fLevel)
        m_HeightAnims.push_back({index, target, speed});
    return 1;
}

// Takes effect at once, without an animation. The cast turns a negative char into its byte value,
// so -1 is stored as 255.
int RaCTrWater::SetWaterTexture(int surfaceId, char texture0, char texture1)
{
    ZkCWaterObject *object = m_Info.FindObject(surfaceId);
    if (!object)
        return 0;
    object->m_abyTexture[0] = uint8_t(texture0);
    object->m_abyTexture[1] = uint8_t(texture1);
    return 1;
}

int RaCTrWater::SetWaterMatInfo(int surfaceId, int layer0Thousandths, int layer1Thousandths, float seconds0,
                                float seconds1)
{
    const int index = FindObjectIndex(surfaceId);
    if (index < 0)
        return 0;
    const ZkCWaterObject &object = *m_Info.m_Objects[size_t(index)];
    const int values[2] = {layer0Thousandths, layer1Thousandths};
    const float durations[2] = {seconds0, seconds1};
    for (int layer = 0; layer < 2; ++layer)
    {
        const float target = float(values[layer]) * 0.001f;
        const float current = object.m_aLayer[layer].fValue;
        if (target == current)
            continue;
        const float duration = durations[layer] > 0.0f ? durations[layer] : 0.001f;
        // Stores the start value and the inverse of the duration, so that elapsed time times rate
        // is the finished share. From 0 to 0.5 over 4 seconds the rate is 0.25, and after 1 second
        // the value is 0.125.
        m_MatAnims.push_back({index, layer, current, target, 1.0f / duration, 0.0f});
    }
    return 1;
}

int RaCTrWater::GetWaterHeight(int column, int row, float &height)
{
    const float *cell = m_Info.CellAt(column, row);
    // The exact comparison works because a zero byte is stored as exactly -10, without rounding.
    // height is left alone when there is no water.
    if (!cell || *cell == float(ZkCWaterInfo::NO_WATER))
        return 0;
    height = *cell;
    return 1;
}

void RaCTrWater::SetCameraInWater(int inWater)
{
    m_bCameraInWater = inWater;
}

void RaCTrWater::RenderWater()
{
    SendMsgToRdr(RDR_RENDER, 0, 0, 0);
}

void RaCTrWater::Action(float elapsedSeconds)
{
    // Without loaded water the base class's Action is skipped as well.
    if (!m_bLoaded)
        return;
    // The index advances only when nothing is erased, since erasing moves the next animation into
    // the same slot.
    for (size_t i = 0; i < m_HeightAnims.size();)
    {
        RaSWaterHeightAnim &anim = m_HeightAnims[i];
        ZkCWaterObject &object = *m_Info.m_Objects[size_t(anim.nObject)];
        const float step = elapsedSeconds * anim.fSpeed;
        const bool down = step < 0.0f;
        // The test comes before the step, so the end is noticed one call after the level reaches
        // or passes the target, and the level is then set to it exactly. At speed 0.25 with steps
        // of 1 second, 1.0 goes to 1.25 and 1.5, and the third call finishes.
        if ((!down && anim.fTarget <= object.m_fLevel) || (down && anim.fTarget >= object.m_fLevel))
        {
            object.m_fLevel = anim.fTarget;
            // Copied because erase invalidates the reference anim.
            const int index = anim.nObject;
            m_HeightAnims.erase(m_HeightAnims.begin() + std::ptrdiff_t(i));
            // The grid is rewritten only here, so GetWaterHeight keeps giving the old height while
            // the surface moves.
            WriteObjectToGrid(index);
        }
        else
        {
            object.m_fLevel += step;
            ++i;
        }
    }
    for (size_t i = 0; i < m_MatAnims.size();)
    {
        RaSWaterMatAnim &anim = m_MatAnims[i];
        float &value = m_Info.m_Objects[size_t(anim.nObject)]->m_aLayer[anim.nLayer].fValue;
        anim.fElapsed += elapsedSeconds;
        const float f = anim.fElapsed * anim.fRate;
        if (f >= 1.0f)
        {
            value = anim.fEnd;
            m_MatAnims.erase(m_MatAnims.begin() + std::ptrdiff_t(i));
        }
        else
        {
            value = anim.fStart + f * (anim.fEnd - anim.fStart);
            ++i;
        }
    }
    RaCObject::Action(elapsedSeconds);
}

// Logs the first problem of a loaded map and stays silent until Clear resets the flag, since one
// broken description could otherwise fill the log.
void RaCTrWater::BadGeometry(const char *what)
{
    if (m_bBadGeometrySaid)
        return;
    m_bBadGeometrySaid = 1;
    TaggedLine(__LINE__);
    g_Log.Print("[RaCTrWater::WriteObjectToGrid] %s: %s; such parts are skipped.\n", m_szLoadPath, what);
}

// Rewrites the grid cells under one surface. A level change moves only heights and not outlines,
// so the same cells are covered each time and none has to be reset. The size check at the top is
// what keeps the writes in ScanTriangle inside the array.
void RaCTrWater::WriteObjectToGrid(int objectIndex)
{
    if (objectIndex < 0 || size_t(objectIndex) >= m_Info.m_Objects.size() || m_Info.m_Heights.empty() ||
        m_Info.m_Heights.size() < size_t(m_Info.m_nGridWidth) * size_t(m_Info.m_nGridHeight))
        return;
    const ZkCWaterObject &object = *m_Info.m_Objects[size_t(objectIndex)];
    const std::vector<ZkWaterStrip> &strips = m_Info.m_Strips[0];
    const std::vector<ZkWaterVertex> &vertices = m_Info.m_Vertices[0];
    for (int32_t id : object.m_StripIDs)
    {
        if (id < 0 || size_t(id) >= strips.size())
        {
            BadGeometry("a surface names a strip the description does not have");
            continue;
        }
        const ZkWaterStrip &strip = strips[size_t(id)];
        // In a strip each triangle shares two indices with the one before, so n triangles need n +
        // 2 indices. The loop stops at whichever runs out first, and the negative count is treated
        // as zero.
        for (size_t j = 0; j < size_t(std::max(strip.nTriangles, 0)) && j + 2 < strip.indices.size(); ++j)
        {
            const uint16_t i0 = strip.indices[j], i1 = strip.indices[j + 1], i2 = strip.indices[j + 2];
            if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size())
            {
                BadGeometry("a strip names a vertex the description does not have");
                continue;
            }
            ScanTriangle(object, vertices[i0].vPosition, vertices[i1].vPosition, vertices[i2].vPosition);
        }
    }
}

// Sorts the corners by z, cuts the triangle into at most two parts with one level side each, and
// goes through each part row by row, writing every cell its span touches. Sorting makes the
// winding of the strip irrelevant.
void RaCTrWater::ScanTriangle(const ZkCWaterObject &object, const VaVector3 &a, const VaVector3 &b, const VaVector3 &c)
{
    Point v[3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    // The limit on x and z also keeps the later casts to int within range; y only has to be finite
    // because it is stored and not used as an index.
    for (const Point &p : v)
        if (!(std::fabs(p.x) < FAR_COORDINATE && std::fabs(p.z) < FAR_COORDINATE && std::isfinite(p.y)))
        {
            BadGeometry("a vertex lies far outside the map");
            return;
        }
    auto order = [](Point &p, Point &q) {
        if (q.z < p.z)
            std::swap(p, q);
    };
    order(v[0], v[1]);
    order(v[1], v[2]);
    order(v[0], v[1]);

    // Split at the middle vertex's z; the point on the long edge there takes the middle height.
    Part parts[2];
    int count = 0;
    if (v[0].z == v[1].z)
        parts[count++] = {{v[0], v[2]}, {v[1], v[2]}, true};
    else if (v[1].z == v[2].z)
        parts[count++] = {{v[0], v[1]}, {v[0], v[2]}, false};
    else
    {
        // The divisor is above zero, as the equal cases were handled before. Corners at z 0, 2 and
        // 8 give t 0.25, so the split point lies a quarter of the way along the long edge.
        const float t = (v[1].z - v[0].z) / (v[2].z - v[0].z);
        const Point split = {v[0].x + t * (v[2].x - v[0].x), v[1].y, v[1].z};
        parts[count++] = {{v[0], v[1]}, {v[0], split}, false};
        parts[count++] = {{v[1], v[2]}, {split, v[2]}, true};
    }

    const float level = object.m_fLevel;
    const float flatHeight = object.m_fBaseHeight + level;
    const int width = m_Info.m_nGridWidth, height = m_Info.m_nGridHeight;
    for (int k = 0; k < count; ++k)
    {
        const Part &part = parts[k];
        const float bottom = part.a.from.z, top = part.a.to.z;
        // A part from z 2.4 to 4.1 covers rows 2, 3 and 4. The limits 0 and height clip it to the
        // grid.
        for (int row = std::max(int(bottom), 0); float(row) < top && row < height; ++row)
        {
            const float zTop = std::min(float(row + 1), top), zBottom = std::max(float(row), bottom);
            Point left = part.a.At(zTop, true), right = part.b.At(zTop, true);
            // Either side may be the left one, depending on the triangle. These two points also
            // carry the heights for the interpolation, so the span is widened separately below.
            if (right.x < left.x)
                std::swap(left, right);
            float spanLeft = left.x, spanRight = right.x;
            if (part.upper && float(row + 1) >= top)
            {
                // Both sides end at the apex: a whole-number apex still covers its own cell.
                const Point &apex = part.a.to;
                spanLeft = apex.x;
                // An apex at x 7.3 reaches cell 7 by itself, because 7 is less than 7.3. An apex
                // at exactly 7 would give an empty span, so its end is moved to 8.
                spanRight = apex.x == std::floor(apex.x) ? apex.x + 1.0f : apex.x;
                right.y = apex.y;
            }
            const float lowA = part.a.At(zBottom, false).x, lowB = part.b.At(zBottom, false).x;
            // The sides slant within a row, so the bottom of the slice can reach farther out than
            // its top.
            spanLeft = std::min({spanLeft, lowA, lowB});
            spanRight = std::max({spanRight, lowA, lowB});
            const float across = right.x - left.x;
            for (int x = std::max(int(spanLeft), 0); float(x) < spanRight && x < width; ++x)
            {
                float value = flatHeight;
                // A flat surface has one height throughout. Otherwise the height is interpolated
                // at the cell's lower x edge: between x 2 with height 1 and x 6 with height 3,
                // cell 3 gets 1.5 plus the level. When both sides meet, the left height is used
                // and nothing is divided by zero.
                if (!object.m_bFlat)
                    value =
                        (across > 0.0f ? left.y + (right.y - left.y) * ((float(x) - left.x) / across) : left.y) + level;
                m_Info.m_Heights[size_t(row) * size_t(width) + size_t(x)] = value;
            }
        }
    }
}

int RaCTrWater::IsLoaded() const
{
    return m_bLoaded;
}

const char *RaCTrWater::GetLoadPath() const
{
    return m_szLoadPath;
}

int RaCTrWater::GetCameraInWater() const
{
    return m_bCameraInWater;
}

// Gives write access to the live data. Objects must not be removed while animations run, because
// Action uses their stored indices without checking them.
ZkCWaterInfo &RaCTrWater::GetInfo()
{
    return m_Info;
}

const std::vector<RaSWaterHeightAnim> &RaCTrWater::GetHeightAnims() const
{
    return m_HeightAnims;
}

const std::vector<RaSWaterMatAnim> &RaCTrWater::GetMatAnims() const
{
    return m_MatAnims;
}
