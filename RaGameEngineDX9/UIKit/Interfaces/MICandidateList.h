// MICandidateList: the IME's candidate list (MIID_CANDIDATE_LIST), made and refilled by the IME
// object, so a reference taken earlier shows the latest list. Texts are in the system code page.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MICandidateList : public MIUnknown
{
  public:
    virtual uint32_t GetCount() = 0;
    virtual uint32_t GetPageSize() = 0;
    virtual uint32_t GetPageStart() = 0;
    virtual uint32_t GetSelection() = 0;
    // Index 0 to count - 1; null outside.
    virtual const char *GetCandidate(int32_t index) = 0;

  protected:
    ~MICandidateList() = default;
};
