/*
 * Gives map readers one byte stream over an archive entry, a plain file or a memory block, told
 * apart by m_eKind. An opener closes the old source first and fills the members once nothing more
 * can fail, so a failed open leaves the source closed. The position lives here in m_nPos, not in
 * the entry or the stdio file: Seek just sets it, and Read goes there, reads and advances it by
 * the count delivered.
 */
#include "RaCMapSource.h"

#include "KoCIRD.h"
#include "KoCIRDFile.h"
#include "KoIRDFormat.h"
#include "Platform/Files/FileApi.h"

#include <cstring>

RaCMapSource::RaCMapSource()
    : m_eKind(KIND_NONE), m_pArchive(nullptr), m_pEntry(nullptr), m_fp(nullptr), m_pData(nullptr), m_nSize(0), m_nPos(0)
{
    m_szName[0] = '\0';
}

RaCMapSource::~RaCMapSource()
{
    Close();
}

static void CopyName(char *out, size_t size, const char *name)
{
    std::snprintf(out, size, "%s", name ? name : "");
}

int RaCMapSource::OpenIRD(KoCIRD *archive, const char *name)
{
    Close();
    if (!archive || !name)
        return 0;
    KoCIRDFile *entry = archive->OpenFile(name);
    if (!entry)
        return 0;
    KoIRDFILEINFO info;
    // The entry is already open but not yet a member, so Close would miss it; a failed query has
    // to give it back here.
    if (!entry->GetFileInfo(&info))
    {
        archive->CloseFile(entry);
        return 0;
    }
    m_eKind = KIND_IRD;
    m_pArchive = archive;
    m_pEntry = entry;
    m_nSize = info.dwLength;
    CopyName(m_szName, sizeof(m_szName), name);
    return 1;
}

int RaCMapSource::OpenFile(const char *path)
{
    Close();
    if (!path)
        return 0;
    FILE *fp = PlatformFOpen(path, "rb");
    if (!fp)
        return 0;
    // Map files are archive entries at heart, whose sizes are 32-bit; a larger file is refused.
    long size = -1;
    // A failed seek leaves size at -1, so the one test below covers seek, tell, range and rewind.
    if (!std::fseek(fp, 0, SEEK_END))
        size = std::ftell(fp);
    if (size < 0 || static_cast<unsigned long>(size) > UINT32_MAX || std::fseek(fp, 0, SEEK_SET))
    {
        std::fclose(fp);
        return 0;
    }
    m_eKind = KIND_FILE;
    m_fp = fp;
    m_nSize = static_cast<uint32_t>(size);
    CopyName(m_szName, sizeof(m_szName), path);
    return 1;
}

int RaCMapSource::OpenMemory(const void *data, size_t size, const char *name)
{
    Close();
    // A null block of size 0 passes and gives an open, empty source.
    if (!data && size)
        return 0;
    m_eKind = KIND_MEMORY;
    m_pData = static_cast<const uint8_t *>(data);
    // A block beyond the 32-bit range is cut to its first UINT32_MAX bytes, where OpenFile refuses
    // such a file.
    m_nSize = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    CopyName(m_szName, sizeof(m_szName), name);
    return 1;
}

void RaCMapSource::Close()
{
    if (m_pEntry)
        m_pArchive->CloseFile(m_pEntry);
    if (m_fp)
        std::fclose(m_fp);
    m_eKind = KIND_NONE;
    m_pArchive = nullptr;
    m_pEntry = nullptr;
    m_fp = nullptr;
    m_pData = nullptr;
    m_nSize = 0;
    m_nPos = 0;
    m_szName[0] = '\0';
}

int RaCMapSource::IsOpen() const
{
    return m_eKind != KIND_NONE;
}

unsigned RaCMapSource::Read(void *buffer, unsigned size)
{
    // With size 100 and position 90, a request for 16 bytes becomes 10. A closed source has 0 left
    // and returns before the switch.
    const uint32_t left = GetLeft();
    if (size > left)
        size = left;
    if (!size || !buffer)
        return 0;
    unsigned got = 0;
    switch (m_eKind)
    {
    case KIND_IRD:
        if (m_pEntry->fSeek(static_cast<LONG>(m_nPos), 0))
            got = m_pEntry->fRead(buffer, size);
        break;
    case KIND_FILE:
        if (!std::fseek(m_fp, static_cast<long>(m_nPos), SEEK_SET))
            got = static_cast<unsigned>(std::fread(buffer, 1, size, m_fp));
        break;
    case KIND_MEMORY:
        std::memcpy(buffer, m_pData + m_nPos, size);
        got = size;
        break;
    case KIND_NONE:
        break;
    }
    // Caps the count the entry reports, so that m_nPos cannot pass m_nSize.
    if (got > size)
        got = size;
    m_nPos += got;
    return got;
}

int RaCMapSource::ReadAll(void *buffer, unsigned size)
{
    // A short read still advances the position and leaves the bytes it got in the buffer.
    return Read(buffer, size) == size ? 1 : 0;
}

int RaCMapSource::Seek(uint32_t offset)
{
    if (m_eKind == KIND_NONE || offset > m_nSize)
        return 0;
    m_nPos = offset;
    return 1;
}

uint32_t RaCMapSource::GetSize() const
{
    return m_nSize;
}

uint32_t RaCMapSource::Tell() const
{
    return m_nPos;
}

uint32_t RaCMapSource::GetLeft() const
{
    return m_nPos < m_nSize ? m_nSize - m_nPos : 0;
}

const char *RaCMapSource::GetName() const
{
    return m_szName;
}
