/*
 * Keeps one count per object: Release deletes the object at zero, so it must come from new, and
 * interfaces are handed out through Answer, which adds the caller's reference.
 */
#include "MUnknown.h"

MUnknown::MUnknown() : m_nRefCount(1)
{
}

MUnknown::~MUnknown() = default;

int32_t MUnknown::AddRef()
{
    return ++m_nRefCount;
}

int32_t MUnknown::Release()
{
    int32_t count = --m_nRefCount;
    if (count > 0)
        return count;
    delete this;
    // The count went with the object, so the result is a literal.
    return 0;
}

bool MUnknown::QueryInterface(const MInterfaceID *id, void **out)
{
    if (!id || !(*id == MIID_NULL))
        return false;
    return Answer(static_cast<MUnknown *>(this), out);
}

bool MUnknown::Answer(void *itf, void **out)
{
    if (!out)
        return false;
    AddRef();
    *out = itf;
    return true;
}
