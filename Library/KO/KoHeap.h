// KoHeap: a private heap, on which the engine builds its message and parameter pools.
#pragma once

#include "Platform/Base/WinBase.h"

class KoHeap
{
  public:
    KoHeap();
    ~KoHeap(); // does nothing: the owner calls Destroy

    // Makes a heap whose failed allocations throw; a maximum of 0 lets it grow. A heap held
    // before is destroyed first. Returns 0 when the heap cannot be made.
    int Create(unsigned int initialSize, unsigned int maximumSize);
    int Destroy();
    void *Alloc(unsigned int size);
    int Free(void *block);
    int Lock();
    int Unlock();
    HANDLE GetHandle() const
    {
        return m_hHeap;
    }

  private:
    HANDLE m_hHeap;
    unsigned int m_nInitialSize;
    unsigned int m_nMaximumSize;
};
