#include "RaCUIObject.h"

void RaCUIObject::AddRef()
{
    ++m_nRefCount;
}

int RaCUIObject::GetRefCount() const
{
    return m_nRefCount;
}

void RaCUIObject::SetObserver(RaIUIObjectObserver *observer)
{
    m_pObserver = observer;
}

RaIUIObjectObserver *RaCUIObject::GetObserver() const
{
    return m_pObserver;
}

void RaCUIObject::Destroy()
{
    if (m_pObserver)
        m_pObserver->Release();
    m_pObserver = nullptr;
    delete this;
}

void ReleaseUIObject(RaCUIObject *object)
{
    if (!object)
        return;
    // The observer hears the release's end before Destroy releases it, so it is never told
    // anything once it may be gone.
    RaIUIObjectObserver *observer = object->m_pObserver;
    if (observer)
        observer->OnBeforeRelease(object, object->m_nRefCount);
    const int count = --object->m_nRefCount;
    if (observer)
        observer->OnAfterRelease(object, count);
    if (count < 1)
        object->Destroy();
}
