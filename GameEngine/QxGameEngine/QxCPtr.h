// QxCPtr<T>: a weak pointer to an engine object. It registers itself with its target, and the
// target sets it to null when it dies, so reading it gives a live object or null.
//
// QxCPtr<QxCObject> holds the pointer and the registration; QxCPtr<T> for a class derived from
// QxCObject builds on it, so that the target keeps one kind of registration for all of them.
#pragma once

#include "QxCObject.h"

template <class T> class QxCPtr;

template <> class QxCPtr<QxCObject>
{
  public:
    QxCPtr() : m_pObject(nullptr)
    {
    }
    QxCPtr(QxCObject *object) : m_pObject(nullptr)
    {
        Set(object);
    }
    QxCPtr(const QxCPtr &other) : m_pObject(nullptr)
    {
        Set(other.m_pObject);
    }
    ~QxCPtr()
    {
        if (m_pObject)
            m_pObject->RemoveObjectPtr(this);
    }
    QxCPtr &operator=(QxCObject *object)
    {
        Set(object);
        return *this;
    }
    QxCPtr &operator=(const QxCPtr &other)
    {
        Set(other.m_pObject);
        return *this;
    }

    QxCObject *Get() const
    {
        return m_pObject;
    }
    operator QxCObject *() const
    {
        return m_pObject;
    }
    QxCObject *operator->() const
    {
        return m_pObject;
    }

  protected:
    // Moves the registration from the old target to the new one.
    void Set(QxCObject *object)
    {
        if (m_pObject)
            m_pObject->RemoveObjectPtr(this);
        m_pObject = object;
        if (m_pObject)
            m_pObject->AddObjectPtr(this);
    }

    QxCObject *m_pObject;
};

template <class T> class QxCPtr : public QxCPtr<QxCObject>
{
  public:
    QxCPtr() = default;
    QxCPtr(T *object) : QxCPtr<QxCObject>(object)
    {
    }
    QxCPtr(const QxCPtr &other) : QxCPtr<QxCObject>(other)
    {
    }
    QxCPtr &operator=(T *object)
    {
        Set(object);
        return *this;
    }
    QxCPtr &operator=(const QxCPtr &other)
    {
        Set(other.m_pObject);
        return *this;
    }

    T *Get() const
    {
        return static_cast<T *>(m_pObject);
    }
    operator T *() const
    {
        return Get();
    }
    T *operator->() const
    {
        return Get();
    }
};
