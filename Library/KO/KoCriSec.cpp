/*
 * Wraps platform critical sections: a plain lock with a scoped guard, and a wrapper that either
 * owns its section or borrows one. The wrapper changes its entry count while it holds the section,
 * and its destructor leaves once for each counted entry before it deletes.
 */
#include "KoCriSec.h"

extern "C"
{
    void INITCS(CRITICAL_SECTION *cs)
    {
        if (cs)
            InitializeCriticalSection(cs);
    }
    void ENTERCS(CRITICAL_SECTION *cs)
    {
        if (cs)
            EnterCriticalSection(cs);
    }
    void LEAVECS(CRITICAL_SECTION *cs)
    {
        if (cs)
            LeaveCriticalSection(cs);
    }
    void DELETECS(CRITICAL_SECTION *cs)
    {
        if (cs)
            DeleteCriticalSection(cs);
    }
}

KoCriSec::KoCriSec()
{
    InitializeCriticalSection(&m_cs);
}

KoCriSec::~KoCriSec()
{
    DeleteCriticalSection(&m_cs);
}

void KoCriSec::Enter()
{
    EnterCriticalSection(&m_cs);
}

void KoCriSec::Leave()
{
    LeaveCriticalSection(&m_cs);
}

KoCSMan::KoCSMan(KoCriSec &cs) : m_cs(cs)
{
    m_cs.Enter();
}

KoCSMan::~KoCSMan()
{
    m_cs.Leave();
}

KoCriticalSection::KoCriticalSection() : m_nEntry(0), m_pCS(nullptr), m_bOwned(0)
{
}

KoCriticalSection::KoCriticalSection(CRITICAL_SECTION *borrowed) : m_nEntry(0), m_pCS(borrowed), m_bOwned(0)
{
}

KoCriticalSection::~KoCriticalSection()
{
    // LeaveCS lowers m_nEntry, so the loop runs on a copy: comparing with the field itself would
    // stop after two of four entries.
    const int entries = m_nEntry;
    for (int i = 0; i < entries; ++i)
        LeaveCS();
    DeleteCS();
}

// Forgets the section without leaving or deleting it; an owned one goes through DeleteCS, which
// releases it first.
void KoCriticalSection::Clear()
{
    m_nEntry = 0;
    m_pCS = nullptr;
    m_bOwned = 0;
}

void KoCriticalSection::CreateCS()
{
    DeleteCS();
    m_pCS = new CRITICAL_SECTION;
    m_bOwned = 1;
    INITCS(m_pCS);
}

void KoCriticalSection::DeleteCS()
{
    if (m_bOwned && m_pCS)
    {
        DELETECS(m_pCS);
        delete m_pCS;
    }
    Clear();
}

void KoCriticalSection::SetCS(CRITICAL_SECTION *cs)
{
    if (m_bOwned)
        DeleteCS();
    m_pCS = cs;
}

void KoCriticalSection::EnterCS()
{
    if (!m_pCS)
        return;
    ENTERCS(m_pCS);
    ++m_nEntry;
}

void KoCriticalSection::LeaveCS()
{
    if (!m_pCS)
        return;
    --m_nEntry;
    LEAVECS(m_pCS);
}
