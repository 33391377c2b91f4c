/*
 * Owns a block of bytes whose length is kept in step with it, and carries both through a stream.
 * Read empties the field, checks the announced size, has Assign make the block and then fills it
 * from the stream.
 */
#include "WQMsgBlob.h"
#include "WQDump.h"

#include <cstring>
#include <new>

WQMsgBlob::WQMsgBlob() : m_pData(nullptr), m_nSize(0)
{
}

WQMsgBlob::~WQMsgBlob()
{
    Clear();
}

void WQMsgBlob::Clear()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = 0;
}

void WQMsgBlob::Assign(const void *pSrc, uint32_t nSize)
{
    if (nSize != m_nSize)
    {
        // The source may lie in the block this replaces: it is copied before that block goes.
        uint8_t *pData = nSize > 0 ? new (std::nothrow) uint8_t[nSize] : nullptr;
        if (pData && pSrc)
            std::memcpy(pData, pSrc, nSize);
        Clear();
        if (!pData)
            return;
        m_pData = pData;
        m_nSize = nSize;
        return;
    }
    // Same size: the block is reused, so pointers from GetData stay valid, and a null source
    // leaves the old bytes.
    if (pSrc && nSize > 0 && pSrc != m_pData)
        std::memmove(m_pData, pSrc, nSize);
}

int WQMsgBlob::Write(IWQStream *pStream) const
{
    if (!WQWriteRaw(pStream, m_nSize))
        return 0;
    if (m_nSize == 0)
        return 1;
    return pStream->Write(m_pData, m_nSize) ? 1 : 0;
}

int WQMsgBlob::Read(IWQStream *pStream)
{
    Clear();
    uint32_t nSize = 0;
    if (!WQReadRaw(pStream, nSize))
        return 0;
    if (nSize > pStream->GetSize())
        return 0;
    if (nSize == 0)
        return 1;
    Assign(nullptr, nSize);
    // Assign returns nothing, so a failed allocation shows only as a size that is still 0.
    if (m_nSize != nSize)
        return 0;
    return pStream->Read(m_pData, nSize) ? 1 : 0;
}

void WQMsgBlob::Dump() const
{
    SBMSG::DumpPrint("{ size=%d [", static_cast<int>(m_nSize));
    for (uint32_t i = 0; i < m_nSize; ++i)
        SBMSG::DumpPrint(" %02x", m_pData[i]);
    SBMSG::DumpPrint(" ] }");
}
