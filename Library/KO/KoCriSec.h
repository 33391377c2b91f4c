// The system's locks over the platform critical section: KoCriSec (the section itself) with its
// scoped guard KoCSMan, and KoCriticalSection, which owns or borrows a section and counts its own
// entries so that its destructor leaves on every way out.
#pragma once

#include "Platform/Base/WinBase.h"

extern "C"
{
    // Each does nothing when given null.
    void INITCS(CRITICAL_SECTION *cs);
    void ENTERCS(CRITICAL_SECTION *cs);
    void LEAVECS(CRITICAL_SECTION *cs);
    void DELETECS(CRITICAL_SECTION *cs);
}

class KoCriSec
{
  public:
    KoCriSec();
    ~KoCriSec();
    KoCriSec(const KoCriSec &) = delete;
    KoCriSec &operator=(const KoCriSec &) = delete;

    void Enter();
    void Leave();

  private:
    CRITICAL_SECTION m_cs;
};

class KoCSMan
{
  public:
    explicit KoCSMan(KoCriSec &cs);
    ~KoCSMan();
    KoCSMan(const KoCSMan &) = delete;
    KoCSMan &operator=(const KoCSMan &) = delete;

  private:
    KoCriSec &m_cs;
};

class KoCriticalSection
{
  public:
    KoCriticalSection();
    explicit KoCriticalSection(CRITICAL_SECTION *borrowed);
    ~KoCriticalSection();
    KoCriticalSection(const KoCriticalSection &) = delete;
    KoCriticalSection &operator=(const KoCriticalSection &) = delete;

    void Clear();
    void CreateCS();
    void DeleteCS();
    // Borrows another section. A section this wrapper owned is deleted first, so the wrapper
    // never deletes a section it did not allocate.
    void SetCS(CRITICAL_SECTION *cs);
    CRITICAL_SECTION *GetCS() const
    {
        return m_pCS;
    }
    void EnterCS();
    void LeaveCS();

    int GetEntryCount() const
    {
        return m_nEntry;
    }
    bool IsOwner() const
    {
        return m_bOwned != 0;
    }

  private:
    int m_nEntry;
    CRITICAL_SECTION *m_pCS;
    int m_bOwned;
};
