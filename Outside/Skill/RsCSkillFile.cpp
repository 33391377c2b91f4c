/*
 * Turns the bytes of a skill file into the skill's fields, refusing the file at the first value
 * that does not fit. A bounded Reader takes the values in file order: header, timing, regions,
 * then entries, whose sound names and materials go into side lists that the entries refer to by
 * index. Counts are checked against the bytes left before memory is set aside for them. A final
 * sort by frame gives the player the order it searches and plays in.
 */
#include "RsCSkillFile.h"

#include "KoLogger3.h"
#include "RsRole.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Little-endian values from a bounded image; every read checks what is left first.
class Reader
{
  public:
    Reader(const void *data, size_t size) : m_pData(static_cast<const uint8_t *>(data)), m_nLeft(size)
    {
    }
    bool Bytes(void *out, size_t size)
    {
        // Compares sizes rather than pointers, so a large size cannot overflow. A read that fails
        // consumes nothing.
        if (size > m_nLeft)
            return false;
        // An empty image may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (size)
            memcpy(out, m_pData, size);
        m_pData += size;
        m_nLeft -= size;
        return true;
    }
    bool U8(uint8_t &out)
    {
        return Bytes(&out, 1);
    }
    bool U16(uint16_t &out)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        out = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool I32(int32_t &out)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Each byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24
        // would overflow a signed int.
        out = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return true;
    }
    // A float that is a number (no infinity or NaN).
    bool Float(float &out)
    {
        int32_t bits;
        if (!I32(bits))
            return false;
        memcpy(&out, &bits, 4);
        return std::isfinite(out);
    }
    size_t Left() const
    {
        return m_nLeft;
    }

  private:
    const uint8_t *m_pData;
    size_t m_nLeft;
};

bool Refuse(const char *name, const char *why)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RsCSkillFile: %s: %s\n", name, why);
    return false;
}

bool Role(Reader &in, uint16_t &role)
{
    // At least one role bit and no others: 0x0300 passes as actor and target together, while
    // 0x0101 is refused for its low bit.
    return in.U16(role) && role != 0 && (role & ~RSROLE_ALL) == 0;
}
} // namespace

// A refusal leaves the fields read so far in place, so the object must be dropped when this
// returns false, as LoadAnimation does.
bool RsCSkillFile::Parse(const void *data, size_t size, const char *name)
{
    if (!name)
        name = "";
    *this = RsCSkillFile();
    if (size > MAX_FILE_SIZE)
        return Refuse(name, "larger than 1 MiB");
    Reader in(data, size);
    char magic[4];
    int32_t version;
    if (!in.Bytes(magic, 4) || memcmp(magic, "RSKL", 4) != 0)
        return Refuse(name, "not a skill file");
    if (!in.I32(version) || version != VERSION)
        return Refuse(name, "a version this library does not read");
    // 0 has to stay out because LoadAnimation returns it for a refused file.
    if (!in.I32(m_nSkillID) || m_nSkillID <= 0)
        return Refuse(name, "no skill id above 0");
    if (!in.Float(m_fFPS) || m_fFPS <= 0.0f || m_fFPS > 1000.0f)
        return Refuse(name, "a frame rate outside 0 to 1000");
    if (!in.I32(m_nLastFrame) || m_nLastFrame < 0)
        return Refuse(name, "no last frame");
    // The last frame is read before these because it is their upper limit. Their order among
    // themselves is not checked.
    int32_t *const frames[] = {&m_nActivatingFrame, &m_nAttackFrame, &m_nNotifyingFrame};
    for (int32_t *frame : frames)
    {
        if (!in.I32(*frame) || *frame < 0 || *frame > m_nLastFrame)
            return Refuse(name, "a frame outside 0 to the last frame");
    }

    uint16_t count;
    // A region takes 40 bytes: two 16-bit values and nine floats, 4 + 36. A count of 3 thus needs
    // 120 bytes left.
    if (!in.U16(count) || count * size_t(40) > in.Left())
        return Refuse(name, "more regions than the file holds");
    m_Regions.resize(count);
    for (RsSRegion &region : m_Regions)
    {
        float v[9];
        bool ok = in.U16(region.wKind) && in.U16(region.wFlag);
        // Once a read has failed, the rest are skipped and ok stays false.
        for (float &f : v)
            ok = ok && in.Float(f);
        if (!ok)
            return Refuse(name, "a region that is not numbers");
        region.vCenter = VaVector3(v[0], v[1], v[2]);
        region.vSize = VaVector3(v[3], v[4], v[5]);
        region.vDirection = VaVector3(v[6], v[7], v[8]);
    }

    // Every entry takes at least its frame and type.
    if (!in.U16(count) || count * size_t(5) > in.Left())
        return Refuse(name, "more entries than the file holds");
    m_Entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        // Zeroed, so the fields an entry's type does not use are 0.
        Entry entry{};
        uint8_t type;
        if (!in.I32(entry.nFrame) || !in.U8(type))
            return Refuse(name, "an entry cut short");
        if (entry.nFrame < 0 || entry.nFrame > m_nLastFrame)
            return Refuse(name, "an entry's frame outside 0 to the last frame");
        // Any byte may be cast, as the enum's underlying type is uint8_t; values without a case
        // are refused by the default below.
        entry.eType = static_cast<EntryType>(type);
        bool ok = true;
        switch (entry.eType)
        {
        case ENTRY_MOTION:
            ok = Role(in, entry.wRole) && in.I32(entry.nValue);
            break;
        case ENTRY_STOP_MOTION:
            ok = Role(in, entry.wRole);
            break;
        case ENTRY_SOUND: {
            uint8_t length;
            char text[256];
            // A length of at most 255 fits the buffer. A zero byte inside is refused because the
            // name is later passed on as a C string and would end there.
            ok = in.U8(length) && length > 0 && in.Bytes(text, length) && !memchr(text, 0, length);
            if (ok)
            {
                // The size before the append is the new name's index, 0 for the first.
                entry.nIndex = m_Sounds.size();
                m_Sounds.emplace_back(text, length);
            }
            break;
        }
        case ENTRY_CAMERA_OFFSET:
            ok = in.I32(entry.nValue) && in.Float(entry.fFactor);
            break;
        case ENTRY_TRACE_FACTOR:
            ok = in.Float(entry.fFactor);
            break;
        case ENTRY_TRACE_BEGIN:
        case ENTRY_TRACE_END:
            break;
        case ENTRY_MATERIAL: {
            D3DCOLORVALUE colour;
            ok = Role(in, entry.wRole) && in.Float(colour.r) && in.Float(colour.g) && in.Float(colour.b) &&
                 in.Float(colour.a);
            if (ok)
            {
                // An index stays right while the list grows, whereas a pointer would not; Play
                // takes pointers only after parsing is done.
                entry.nIndex = m_Materials.size();
                m_Materials.emplace_back(colour);
            }
            break;
        }
        default:
            return Refuse(name, "an entry of an unknown type");
        }
        if (!ok)
            return Refuse(name, "an entry whose values are cut short or wrong");
        m_Entries.push_back(entry);
    }
    if (in.Left() != 0)
        return Refuse(name, "bytes after the last entry");
    // Play's binary search needs this order. The sort is stable, so entries at frames 5, 2, 5
    // become 2, 5, 5 with the two at 5 still in file order.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry &a, const Entry &b) { return a.nFrame < b.nFrame; });
    return true;
}
