#include "MCandidateList.h"

#include "Platform/Window/Imm.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace
{
const uint32_t OFFSETS = offsetof(CANDIDATELIST, dwOffset);
}

MCandidateList::MCandidateList() : m_pBuffer(nullptr), m_nCapacity(0), m_nSize(0)
{
}

MCandidateList::~MCandidateList()
{
    FreeBuffer();
}

int32_t MCandidateList::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MCandidateList::Release()
{
    return MUnknown::Release();
}

bool MCandidateList::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_CANDIDATE_LIST)
        return Answer(static_cast<MICandidateList *>(this), out);
    return false;
}

// The list's words are read by value: the buffer holds bytes from the input method manager.
uint32_t MCandidateList::Word(uint32_t offset) const
{
    if (offset + 4 > m_nSize)
        return 0;
    uint32_t word = 0;
    std::memcpy(&word, m_pBuffer + offset, sizeof(word));
    return word;
}

uint32_t MCandidateList::GetCount()
{
    return Word(offsetof(CANDIDATELIST, dwCount));
}

uint32_t MCandidateList::GetPageSize()
{
    return Word(offsetof(CANDIDATELIST, dwPageSize));
}

uint32_t MCandidateList::GetPageStart()
{
    return Word(offsetof(CANDIDATELIST, dwPageStart));
}

uint32_t MCandidateList::GetSelection()
{
    return Word(offsetof(CANDIDATELIST, dwSelection));
}

const char *MCandidateList::GetCandidate(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= GetCount())
        return nullptr;
    const uint64_t entry = OFFSETS + 4ull * static_cast<uint32_t>(index);
    if (entry + 4 > m_nSize)
        return nullptr;
    const uint32_t offset = Word(static_cast<uint32_t>(entry));
    // The text and its terminating zero lie inside the list.
    if (offset >= m_nSize || !std::memchr(m_pBuffer + offset, 0, m_nSize - offset))
        return nullptr;
    return reinterpret_cast<const char *>(m_pBuffer + offset);
}

uint8_t *MCandidateList::Prepare(uint32_t size)
{
    // The size word of the last list says how much its buffer holds; the allocation is checked
    // too, since that word came from outside.
    uint32_t recorded = 0;
    if (m_pBuffer && m_nCapacity >= 4)
        std::memcpy(&recorded, m_pBuffer, sizeof(recorded));
    if (m_pBuffer && recorded >= size && m_nCapacity >= size)
        return m_pBuffer;
    FreeBuffer();
    m_pBuffer = new (std::nothrow) uint8_t[size];
    m_nCapacity = m_pBuffer ? size : 0;
    return m_pBuffer;
}

void MCandidateList::Filled(uint32_t size)
{
    m_nSize = size <= m_nCapacity ? size : 0;
}

void MCandidateList::FreeBuffer()
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nCapacity = 0;
    m_nSize = 0;
}
