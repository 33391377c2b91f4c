// ComObject<Interface>: the reference count and the interface answers every vendor object of the
// platform shares. An object lives until its last reference is released.
#pragma once

#include "Platform/Base/ComBase.h"

#include <atomic>

template <class Interface> class ComObject : public Interface
{
  public:
    ULONG AddRef() override
    {
        return ++m_nRef;
    }
    ULONG Release() override
    {
        const ULONG count = --m_nRef;
        if (count == 0)
            delete this;
        return count;
    }

  protected:
    virtual ~ComObject() = default;

    // Answers IUnknown and the object's own interface with a reference added.
    HRESULT Answer(REFIID riid, REFIID own, void **object)
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == own)
        {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

  private:
    std::atomic<ULONG> m_nRef{1};
};
