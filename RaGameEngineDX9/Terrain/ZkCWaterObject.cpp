/*
 * Stores and loads one water surface, with both branches of Serialize keeping the same item order.
 * Loading starts from the defaults of Reset, so items that are not stored, or not reached after a
 * failure, keep them. Surfaces follow one another in the description's archive, so a branch that
 * handled a different number of bytes would misplace everything after it.
 */
#include "ZkCWaterObject.h"

#include "ArCArchive.h"
#include "ZkWaterArchiveItems.h"

#include <cstring>

const ArCRuntimeClass ZkCWaterObject::classZkCWaterObject = {"ZkCWaterObject", 540, SCHEMA,
                                                             &ZkCWaterObject::CreateObject, &ArCObject::classArCObject};

ZkCWaterObject::ZkCWaterObject()
{
    Reset();
}

ZkCWaterObject::~ZkCWaterObject() = default;

const ArCRuntimeClass *ZkCWaterObject::GetRuntimeClass() const
{
    return &classZkCWaterObject;
}

ArCObject *ZkCWaterObject::CreateObject()
{
    return new ZkCWaterObject;
}

void ZkCWaterObject::Reset()
{
    m_dwFlags = 0xFFFFFFFFu;
    m_fValue1 = 1.0f;
    m_fValue2 = 10.0f;
    m_nID = -1;
    std::memset(m_abyTexture, 255, sizeof(m_abyTexture));
    m_fBaseHeight = 0.0f;
    m_fLevel = 0.0f;
    m_bFlat = 1;
    m_StripIDs.clear();
    m_SecondIDs.clear();
    m_Work1.clear();
    m_Work2.clear();
    for (auto &vertices : m_Vertices)
        vertices.clear();
    for (ZkWaterLayer &layer : m_aLayer)
    {
        // Clears the whole record, including the bytes kept as read, before the one value that is
        // not zero is set.
        std::memset(&layer, 0, sizeof(layer));
        layer.fValue = 1.0f;
    }
    for (VaMatrix4 &matrix : m_aMatrix)
        matrix = VaMatrix4(_vaMat4Identity);
}

void ZkCWaterObject::Serialize(ArCArchive &archive)
{
    if (archive.IsStoring())
    {
        archive << (unsigned long)m_dwFlags << m_fValue1 << m_fValue2 << int(m_nID);
        for (uint8_t texture : m_abyTexture)
            archive << char(texture);
        archive << m_fBaseHeight << int(m_bFlat);
        archive << int(m_StripIDs.size());
        WriteRaw(archive, m_StripIDs);
        archive << int(m_SecondIDs.size());
        WriteRaw(archive, m_SecondIDs);
        // The first array's length is the only one stored and rules all three. Lengths 4, 2 and 6
        // are written as 4 each: the second gains two zero vectors, the third loses two.
        const size_t n = m_Vertices[0].size();
        archive << int(n);
        for (const auto &vertices : m_Vertices)
        {
            std::vector<VaVector3> same(vertices);
            same.resize(n, VaVector3(0.0f, 0.0f, 0.0f)); // the three arrays are n long each
            WriteRaw(archive, same);
        }
        archive.Write(m_aLayer, sizeof(m_aLayer));
        return;
    }

    Reset();
    unsigned long flags = 0;
    archive >> flags >> m_fValue1 >> m_fValue2;
    int id = 0;
    archive >> id;
    m_dwFlags = uint32_t(flags);
    m_nID = id;
    for (uint8_t &texture : m_abyTexture)
    {
        char byte = 0;
        archive >> byte;
        // The cast back undoes the one made when storing: 200 may pass through a signed char as
        // -56 and becomes 200 again.
        texture = uint8_t(byte);
    }
    int flat = 0;
    archive >> m_fBaseHeight >> flat;
    m_bFlat = flat;
    int count = ReadCount(archive, sizeof(int32_t), "a surface's strip ids run past the file");
    // The archive is already not OK here, which also ends the surface loop in
    // ZkCWaterInfo::Serialize.
    if (count < 0)
        return;
    ReadRaw(archive, m_StripIDs, count);
    count = ReadCount(archive, sizeof(int32_t), "a surface's second ids run past the file");
    if (count < 0)
        return;
    ReadRaw(archive, m_SecondIDs, count);
    m_Work1.assign(m_StripIDs.size(), 0);
    m_Work2.assign(m_SecondIDs.size(), 0);
    // Counting 36 bytes a vertex covers all three arrays at once, so the loop below needs no check
    // of its own: 10 vertices need 360 bytes.
    count = ReadCount(archive, 3 * sizeof(VaVector3), "a surface's vertices run past the file");
    if (count < 0)
        return;
    for (auto &vertices : m_Vertices)
        ReadRaw(archive, vertices, count);
    // Tested before the read so that a short archive leaves the default layers whole.
    if (!archive.CanRead(1, sizeof(m_aLayer), "a surface's layers run past the file"))
        return;
    archive.Read(m_aLayer, sizeof(m_aLayer));
}
