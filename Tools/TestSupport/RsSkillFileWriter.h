// Writes skill files for the tests and the fuzz seeds of the skill library, in the format its
// README describes: the header's values, regions and entries as given, in the given order, so a
// test can also write what the reader must refuse (Raw appends any bytes). Header only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Region and entry calls append encoded bytes to two separate strings and raise the matching
// count. Bytes joins them behind the header, so the two kinds of call may be interleaved and the
// public header values may change until then.
class RsSkillFileWriter
{
  public:
    enum : uint8_t
    {
        MOTION = 1,
        STOP_MOTION = 2,
        SOUND = 3,
        CAMERA_OFFSET = 4,
        TRACE_FACTOR = 5,
        TRACE_BEGIN = 6,
        TRACE_END = 7,
        MATERIAL = 8,
    };

    int32_t nSkillID = 1;
    float fFPS = 10.0f;
    int32_t nLastFrame = 10;
    int32_t nActivatingFrame = 0;
    int32_t nAttackFrame = 0;
    int32_t nNotifyingFrame = 0;

    // The array reference makes the compiler insist on exactly nine floats, so a region always
    // takes 40 bytes: two 16-bit values and nine 32-bit ones.
    void Region(uint16_t kind, uint16_t flag, const float (&values)[9])
    {
        U16(m_regions, kind);
        U16(m_regions, flag);
        for (float v : values)
            F32(m_regions, v);
        ++m_nRegions;
    }
    void Motion(int32_t frame, uint16_t role, int32_t motion)
    {
        Head(frame, MOTION);
        U16(m_entries, role);
        I32(m_entries, motion);
    }
    void StopMotion(int32_t frame, uint16_t role)
    {
        Head(frame, STOP_MOTION);
        U16(m_entries, role);
    }
    void Sound(int32_t frame, const std::string &name)
    {
        Head(frame, SOUND);
        // A single length byte precedes the name and no terminator follows, so it can describe at
        // most 255 characters.
        m_entries += static_cast<char>(name.size());
        m_entries += name;
    }
    void CameraOffset(int32_t frame, int32_t value, float factor)
    {
        Head(frame, CAMERA_OFFSET);
        I32(m_entries, value);
        F32(m_entries, factor);
    }
    void TraceFactor(int32_t frame, float factor)
    {
        Head(frame, TRACE_FACTOR);
        F32(m_entries, factor);
    }
    void TraceBegin(int32_t frame)
    {
        Head(frame, TRACE_BEGIN);
    }
    void TraceEnd(int32_t frame)
    {
        Head(frame, TRACE_END);
    }
    void Material(int32_t frame, uint16_t role, float r, float g, float b, float a)
    {
        Head(frame, MATERIAL);
        U16(m_entries, role);
        for (float v : {r, g, b, a})
            F32(m_entries, v);
    }
    // An entry of any type with the given bytes after its type.
    void Raw(int32_t frame, uint8_t type, const std::string &payload)
    {
        // The type isn't checked, and the payload gets no length of its own.
        Head(frame, type);
        m_entries += payload;
    }

    // Changes no state, so it can be called again after more entries. Each count stands directly
    // before its block.
    std::string Bytes() const
    {
        std::string out("RSKL", 4);
        I32(out, 1);
        I32(out, nSkillID);
        F32(out, fFPS);
        I32(out, nLastFrame);
        I32(out, nActivatingFrame);
        I32(out, nAttackFrame);
        I32(out, nNotifyingFrame);
        U16(out, m_nRegions);
        out += m_regions;
        U16(out, m_nEntries);
        out += m_entries;
        return out;
    }

    // Low byte first: 0x1234 becomes 34 12.
    static void U16(std::string &out, uint16_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    static void I32(std::string &out, int32_t v)
    {
        // Shifting the unsigned copy keeps negative values well defined: -2 is written as FE FF FF
        // FF.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((u >> shift) & 0xFF);
    }
    static void F32(std::string &out, float v)
    {
        int32_t bits;
        // Copies the bit pattern instead of converting the value: 10.0f is 0x41200000 and comes
        // out as 00 00 20 41.
        memcpy(&bits, &v, 4);
        I32(out, bits);
    }

  private:
    // Has to come before the entry's own fields, since it writes the frame and type that open the
    // entry and counts it.
    void Head(int32_t frame, uint8_t type)
    {
        I32(m_entries, frame);
        m_entries += static_cast<char>(type);
        ++m_nEntries;
    }

    uint16_t m_nRegions = 0;
    uint16_t m_nEntries = 0;
    std::string m_regions;
    std::string m_entries;
};
