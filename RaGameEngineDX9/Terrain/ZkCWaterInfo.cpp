/*
 * Stores and loads the water description through one Serialize whose two branches must keep the
 * same order: four counts, vertices, strips, per-strip arrays, names, values, then the surfaces.
 * Loading frees the old contents, checks counts against the bytes left before sizing arrays from
 * them, and returns at the first failure. Each surface reads and writes itself through
 * ZkCWaterObject::Serialize in the same archive. The height grid is emptied by a load, so it has
 * to be filled after Serialize, not before.
 */
#include "ZkCWaterInfo.h"

#include "ArCArchive.h"
#include "ZkWaterArchiveItems.h"

#include <cstring>

namespace
{
// A per-strip array as long as its strip list, however long the caller made it.
template <class T> std::vector<T> AsLong(const std::vector<T> &items, size_t count, const T &fill)
{
    // Works on a copy, so storing leaves the caller's array as it was. With count 3 and fill 0,
    // {5} becomes {5, 0, 0} and {1, 2, 3, 4} is cut to {1, 2, 3}.
    std::vector<T> out(items);
    out.resize(count, fill);
    return out;
}
} // namespace

const ArCRuntimeClass ZkCWaterInfo::classZkCWaterInfo = {"ZkCWaterInfo", 112, SCHEMA, &ZkCWaterInfo::CreateObject,
                                                         &ArCObject::classArCObject};

ZkCWaterInfo::ZkCWaterInfo() : m_nGridWidth(0), m_nGridHeight(0)
{
    // Gives the plain values their first contents; the initialiser list covers only the grid size.
    Free();
}

ZkCWaterInfo::~ZkCWaterInfo() = default;

const ArCRuntimeClass *ZkCWaterInfo::GetRuntimeClass() const
{
    return &classZkCWaterInfo;
}

ArCObject *ZkCWaterInfo::CreateObject()
{
    return new ZkCWaterInfo;
}

void ZkCWaterInfo::RegisterClasses()
{
    ClassInit(&ZkCWaterObject::classZkCWaterObject);
    ClassInit(&classZkCWaterInfo);
}

// Pointers obtained from FindObject or CellAt must not be used after this, since the surfaces are
// destroyed and the heights cleared.
void ZkCWaterInfo::Free()
{
    for (int list = 0; list < 2; ++list)
    {
        m_Vertices[list].clear();
        m_Strips[list].clear();
        m_StripVectors[list].clear();
        m_StripValues[list].clear();
    }
    m_Names.clear();
    m_nValue1 = m_nValue2 = 0;
    std::memset(m_afValue, 0, sizeof(m_afValue));
    m_nValue3 = m_nValue4 = -1;
    m_Heights.clear();
    m_nGridWidth = m_nGridHeight = 0;
    m_Objects.clear();
}

// Searches in stored order, so the first surface wins when two share an id. The list keeps
// ownership of the result.
ZkCWaterObject *ZkCWaterInfo::FindObject(int id)
{
    for (auto &object : m_Objects)
        if (object->m_nID == id)
            return object.get();
    return nullptr;
}

float *ZkCWaterInfo::CellAt(int column, int row)
{
    if (column < 0 || row < 0 || column >= m_nGridWidth || row >= m_nGridHeight)
        return nullptr;
    // Row-major: in a grid 16 wide, column 3 of row 2 is 2 * 16 + 3 = 35. The size test that
    // follows is still needed because the grid's width, height and heights are public and set
    // separately, so they can disagree.
    const size_t index = size_t(row) * size_t(m_nGridWidth) + size_t(column);
    return index < m_Heights.size() ? &m_Heights[index] : nullptr;
}

void ZkCWaterInfo::Serialize(ArCArchive &archive)
{
    if (archive.IsStoring())
    {
        // All four counts lead the data, so that the reader can check them before it allocates
        // anything.
        for (int list = 0; list < 2; ++list)
            archive << int(m_Vertices[list].size());
        for (int list = 0; list < 2; ++list)
            archive << int(m_Strips[list].size());
        for (int list = 0; list < 2; ++list)
            WriteRaw(archive, m_Vertices[list]);
        for (int list = 0; list < 2; ++list)
            for (const ZkWaterStrip &strip : m_Strips[list])
            {
                // Each strip holds exactly n + 2 indices, whatever the caller left in it.
                archive << int(strip.nTriangles);
                WriteRaw(archive,
                         AsLong(strip.indices, size_t(strip.nTriangles < 0 ? 0 : strip.nTriangles) + 2, uint16_t(0)));
            }
        for (int list = 0; list < 2; ++list)
        {
            // No length is stored for these two arrays; the reader takes it from the strip count,
            // so exactly that many items must be written.
            const size_t count = m_Strips[list].size();
            WriteRaw(archive, AsLong(m_StripVectors[list], count, VaVector3(0.0f, 0.0f, 0.0f)));
            WriteRaw(archive, AsLong(m_StripValues[list], count, 0u));
        }
        archive << int(m_Names.size());
        for (const std::string &name : m_Names)
            archive << name.c_str();
        archive << int(m_nValue1) << int(m_nValue2);
        for (float value : m_afValue)
            archive << value;
        archive << int(m_nValue3) << int(m_nValue4);
        archive << int(m_Objects.size());
        for (auto &object : m_Objects)
            object->Serialize(archive);
        return;
    }

    Free();
    int counts[4] = {};
    for (int &count : counts)
        archive >> count;
    // Each vertex takes 44 bytes and each strip at least its 4-byte count.
    for (int i = 0; i < 4; ++i)
    {
        // The first two counts are of vertices, the last two of strips. A negative count is passed
        // on as the largest 64-bit value, so that it counts as too long.
        const uint64_t size = i < 2 ? sizeof(ZkWaterVertex) : sizeof(int32_t);
        if (!archive.IsOK() || !archive.CanRead(counts[i] < 0 ? ~0ull : uint64_t(counts[i]), size,
                                                "a count of the water description runs past the file"))
            return;
    }
    for (int list = 0; list < 2; ++list)
    {
        // Checked again because the first test measured each count alone, and the list read before
        // has used up bytes since.
        if (!archive.CanRead(uint64_t(counts[list]), sizeof(ZkWaterVertex), "the vertices run past the file"))
            return;
        ReadRaw(archive, m_Vertices[list], counts[list]);
    }
    for (int list = 0; list < 2; ++list)
    {
        m_Strips[list].reserve(size_t(counts[2 + list]));
        for (int s = 0; s < counts[2 + list]; ++s)
        {
            int n = 0;
            archive >> n;
            // The 2 is added in 64 bits, so a count near the int limit cannot wrap before the
            // check. For n = 2 the strip needs 4 indices, 8 bytes; n = 0 still reads two.
            if (!archive.IsOK() ||
                !archive.CanRead(n < 0 ? ~0ull : uint64_t(n) + 2, sizeof(uint16_t), "a strip runs past the file"))
                return;
            ZkWaterStrip strip;
            strip.nTriangles = n;
            ReadRaw(archive, strip.indices, n + 2);
            m_Strips[list].push_back(std::move(strip));
        }
    }
    for (int list = 0; list < 2; ++list)
    {
        const int count = counts[2 + list];
        // One check covers both arrays at 12 + 4 bytes a strip: 10 strips need 160 bytes.
        if (!archive.CanRead(uint64_t(count), sizeof(VaVector3) + sizeof(uint32_t),
                             "the strip values run past the file"))
            return;
        ReadRaw(archive, m_StripVectors[list], count);
        ReadRaw(archive, m_StripValues[list], count);
    }
    const int names = ReadCount(archive, sizeof(int32_t), "the names run past the file");
    if (names < 0)
        return;
    for (int i = 0; i < names; ++i)
    {
        char name[NAME_SIZE];
        if (!archive.ReadString(name, sizeof(name)))
            return;
        m_Names.emplace_back(name);
    }
    int v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    archive >> v1 >> v2;
    for (float &value : m_afValue)
        archive >> value;
    archive >> v3 >> v4;
    // Assigned only here, so a load that stopped earlier leaves the defaults set by Free.
    m_nValue1 = v1;
    m_nValue2 = v2;
    m_nValue3 = v3;
    m_nValue4 = v4;
    // A surface takes at least the 236 bytes of its fixed items.
    const int objects = ReadCount(archive, 236, "the surfaces run past the file");
    if (objects < 0)
        return;
    for (int i = 0; i < objects && archive.IsOK(); ++i)
    {
        auto object = std::make_unique<ZkCWaterObject>();
        object->Serialize(archive);
        // A surface whose reading failed is appended too, partly filled, before the loop ends.
        // Callers have to test the archive, not the number of surfaces.
        m_Objects.push_back(std::move(object));
    }
}
