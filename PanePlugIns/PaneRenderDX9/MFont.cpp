/*
 * Keeps a font's description and moves it between a stream, the property interface and memory,
 * leaving the drawable font to a subclass. ReadChildren and WritePayload share one layout: two
 * NUL-ended strings, then three 32-bit little-endian integers. Loading only stores the values,
 * while a set through AccessProperty goes to SetFont, which decides whether the new description is
 * taken.
 */
#include "MFont.h"

#include "KoLogger3.h"
#include "MChunkReader.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"

#include <cstring>
#include <string>

namespace
{
// A NUL-ended name within the bytes left of the payload; false when it does not end there.
bool ReadName(MStream *stream, int32_t &left, MString &out)
{
    // The bytes gather in a local, so out changes only once the NUL is found. The NUL counts
    // against left too: "ab" takes 3.
    std::string name;
    char c = 0;
    while (left > 0 && stream->Read(&c, 1) == 1)
    {
        --left;
        if (c == '\0')
        {
            out = name.c_str();
            return true;
        }
        name.push_back(c);
    }
    return false;
}

bool ReadInt(MStream *stream, int32_t &left, int32_t &out)
{
    uint8_t bytes[4];
    if (left < 4 || stream->Read(bytes, 4) != 4)
        return false;
    left -= 4;
    // Built byte by byte, so the result does not depend on the machine's byte order: hex 10 01 00
    // 00 gives 272.
    out = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

bool WriteInt(MFileDescriptorStream *stream, int32_t value)
{
    const uint32_t v = uint32_t(value);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return stream->Write(bytes, 4) == 4;
}
} // namespace

MClassRecord MFont::s_Class("MFont", &MResource::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

MFont::MFont() : m_Desc{MString(), 0, 0}
{
}

MFont::~MFont() = default;

int32_t MFont::AddRef()
{
    return MResource::AddRef();
}

int32_t MFont::Release()
{
    return MResource::Release();
}

bool MFont::QueryInterface(const MInterfaceID *id, void **out)
{
    static constexpr MInterfaceID MIID_FONT_OLD = {0x461b23ed, 0x13da44da};
    if (MResource::QueryInterface(id, out))
        return true;
    // The casts matter: each base has its own place within the object, so the caller must get the
    // address of the one it asked for.
    if (id && (*id == MIID_FONT || *id == MIID_FONT_OLD))
        return Answer(static_cast<MIFont *>(this), out);
    if (id && *id == MIID_PROPERTIES)
        return Answer(static_cast<MIProperties *>(this), out);
    return false;
}

const MClassRecord *MFont::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MFont::ReadChildren(MStream *stream, int32_t size)
{
    // A negative size reads up to the end of the stream.
    int32_t left = size < 0 ? INT32_MAX : size;
    // Locals take the fields first, so a payload cut off among them leaves the old description
    // whole.
    MString name, face;
    int32_t height = 0, width = 0, reserved = 0;
    if (!stream || !ReadName(stream, left, name) || !ReadName(stream, left, face) || !ReadInt(stream, left, height) ||
        !ReadInt(stream, left, width) || !ReadInt(stream, left, reserved))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: a font of %d bytes is cut off\n", GetClassID(), size);
        return -1;
    }
    m_Name = name;
    m_Desc.face = face;
    m_Desc.height = height;
    m_Desc.width = width;
    m_nReserved = reserved;
    // With no stated size, the bytes used are what left has lost: name "a" and face "Arial" give 2
    // + 6 + 12 = 20.
    if (size < 0)
        return INT32_MAX - left;
    // Bytes beyond the known fields are passed over so the stream stands at the payload's end.
    if (!MSkipBytes(stream, left))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Chunk 0x%08x: a font of %d bytes is cut off\n", GetClassID(), size);
        return -1;
    }
    return size;
}

int32_t MFont::WritePayload(MFileDescriptorStream *stream)
{
    const int32_t nameLength = m_Name.GetLength() + 1, faceLength = m_Desc.face.GetLength() + 1;
    if (!stream || stream->Write(static_cast<const char *>(m_Name), nameLength) != nameLength ||
        stream->Write(static_cast<const char *>(m_Desc.face), faceLength) != faceLength ||
        !WriteInt(stream, m_Desc.height) || !WriteInt(stream, m_Desc.width) || !WriteInt(stream, m_nReserved))
        return -1;
    return nameLength + faceLength + 12;
}

void MFont::GetName(MString *out)
{
    MResource::GetName(out);
}

void MFont::SetName(const char *name)
{
    MResource::SetName(name);
}

// Gives the live description: a write through it changes what is saved or attached later, but does
// not remake a font that already exists.
MFontDesc *MFont::GetDesc()
{
    return &m_Desc;
}

int32_t MFont::GetPropertyCount()
{
    return 1;
}

bool MFont::GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags)
{
    if (index != 0)
        return false;
    if (name)
        *name = "Font";
    if (type)
        *type = DESC_PROPERTY_TYPE;
    if (flags)
        *flags = 0;
    return true;
}

bool MFont::AccessProperty(int32_t index, int32_t op, int32_t size, void *value)
{
    if (index != 0 || size != DESC_PROPERTY_SIZE || !value)
        return false;
    MFontDesc *desc = static_cast<MFontDesc *>(value);
    if (op == ACCESS_GET)
    {
        *desc = m_Desc;
        return true;
    }
    return op == ACCESS_SET && SetFont(desc);
}
