// MCandidateList: the IME object's candidate list (MICandidateList), one list as the input method
// manager hands it out, in a buffer the object owns. The IME object keeps one and refills it on
// every read, so a reference taken earlier shows the latest list. The list is read in two steps:
// Prepare gives a buffer for a size, Filled or FreeBuffer ends the read.
#pragma once

#include "MICandidateList.h"

#include <cstdint>

class MCandidateList : public MUnknown, public MICandidateList
{
  public:
    MCandidateList();
    ~MCandidateList() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;

    uint32_t GetCount() override;
    uint32_t GetPageSize() override;
    uint32_t GetPageStart() override;
    uint32_t GetSelection() override;
    // Null outside 0 to count - 1, and for a text that does not lie whole in the list.
    const char *GetCandidate(int32_t index) override;

    // A buffer of at least size bytes: the one held when the list in it recorded at least that
    // size, else a new one. Null when none can be had.
    uint8_t *Prepare(uint32_t size);
    // The prepared buffer now holds a list of size bytes.
    void Filled(uint32_t size);
    void FreeBuffer();

  private:
    uint32_t Word(uint32_t offset) const;

    uint8_t *m_pBuffer;
    uint32_t m_nCapacity; // bytes allocated
    uint32_t m_nSize;     // bytes of the list read, 0 for none
};
