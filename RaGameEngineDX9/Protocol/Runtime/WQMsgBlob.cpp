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
        Clear();
        if (nSize == 0)
            return;
        m_pData = new (std::nothrow) uint8_t[nSize];
        if (!m_pData)
            return;
        m_nSize = nSize;
    }
    if (pSrc && nSize > 0)
        std::memcpy(m_pData, pSrc, nSize);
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
