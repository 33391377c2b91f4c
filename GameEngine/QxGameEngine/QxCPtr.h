// QxCPtr<T>: a weak pointer to an engine object. It registers itself with its target, and the
// target sets it to null when it dies, so reading it gives a live object or null. It owns nothing.
//
// QxCPtr<QxCObject> holds the pointer and the registration; QxCPtr<T> for a class derived from
// QxCObject builds on it, so that the target keeps one kind of registration for all of them.
#pragma once

#include "QxCObject.h"

template <class T> class QxCPtr;

template <> class QxCPtr<QxCObject>
{
  public:
    QxCPtr();
    QxCPtr(QxCObject *object);
    QxCPtr(const QxCPtr &other);
    ~QxCPtr(); // unregisters from the target
    QxCPtr &operator=(QxCObject *object);
    QxCPtr &operator=(const QxCPtr &other);

    QxCObject *Get() const;
    operator QxCObject *() const;
    QxCObject *operator->() const;

  protected:
    void Set(QxCObject *object); // moves the registration from the old target to the new one

    QxCObject *m_pObject;
};

template <class T> class QxCPtr : public QxCPtr<QxCObject>
{
  public:
    QxCPtr() = default;
    QxCPtr(T *object);
    QxCPtr(const QxCPtr &other);
    QxCPtr &operator=(T *object);
    QxCPtr &operator=(const QxCPtr &other);

    T *Get() const;
    operator T *() const;
    T *operator->() const;
};

// ---- QxCPtr<QxCObject> ---------------------------------------------------------------------------

inline QxCPtr<QxCObject>::QxCPtr() : m_pObject(nullptr)
{
}

inline QxCPtr<QxCObject>::QxCPtr(QxCObject *object) : m_pObject(nullptr)
{
    Set(object);
}

inline QxCPtr<QxCObject>::QxCPtr(const QxCPtr &other) : m_pObject(nullptr)
{
    Set(other.m_pObject);
}

inline QxCPtr<QxCObject>::~QxCPtr()
{
    if (m_pObject)
        m_pObject->RemoveObjectPtr(this);
}

inline QxCPtr<QxCObject> &QxCPtr<QxCObject>::operator=(QxCObject *object)
{
    Set(object);
    return *this;
}

inline QxCPtr<QxCObject> &QxCPtr<QxCObject>::operator=(const QxCPtr &other)
{
    Set(other.m_pObject);
    return *this;
}

inline QxCObject *QxCPtr<QxCObject>::Get() const
{
    return m_pObject;
}

inline QxCPtr<QxCObject>::operator QxCObject *() const
{
    return m_pObject;
}

inline QxCObject *QxCPtr<QxCObject>::operator->() const
{
    return m_pObject;
}

inline void QxCPtr<QxCObject>::Set(QxCObject *object)
{
    if (m_pObject)
        m_pObject->RemoveObjectPtr(this);
    m_pObject = object;
    if (m_pObject)
        m_pObject->AddObjectPtr(this);
}

// ---- QxCPtr<T> -----------------------------------------------------------------------------------

template <class T> QxCPtr<T>::QxCPtr(T *object) : QxCPtr<QxCObject>(object)
{
}

template <class T> QxCPtr<T>::QxCPtr(const QxCPtr &other) : QxCPtr<QxCObject>(other)
{
}

template <class T> QxCPtr<T> &QxCPtr<T>::operator=(T *object)
{
    Set(object);
    return *this;
}

template <class T> QxCPtr<T> &QxCPtr<T>::operator=(const QxCPtr &other)
{
    Set(other.m_pObject);
    return *this;
}

template <class T> T *QxCPtr<T>::Get() const
{
    return static_cast<T *>(m_pObject);
}

template <class T> QxCPtr<T>::operator T *() const
{
    return Get();
}

template <class T> T *QxCPtr<T>::operator->() const
{
    return Get();
}
