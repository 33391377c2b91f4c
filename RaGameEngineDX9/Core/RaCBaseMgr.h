// RaCBaseMgr<T>: the base of the game's singleton managers that are engine objects. Its bases are
// RaCAccessGameDetails, then QxCObject. The object factory or the engine creates the one T and the
// engine destroys it; the base only records the instance in ms_Singleton while it lives.
#pragma once

#include "RaCAccessGameDetails.h"

#include "QxCObject.h"

template <class T> class RaCBaseMgr : public RaCAccessGameDetails, public QxCObject
{
  public:
    RaCBaseMgr();
    ~RaCBaseMgr() override;
    // A copy takes the engine-object part only and never registers itself; its destructor still
    // clears the pointer, as any instance's.
    RaCBaseMgr(const RaCBaseMgr &other);
    RaCBaseMgr &operator=(const RaCBaseMgr &other);

    // The caller must know that the instance exists.
    static T &GetSingleton();
    // Null while no instance exists.
    static T *GetSingletonPtr();

    static T *ms_Singleton;

  private:
    static T *Whole(RaCBaseMgr *base);
};

template <class T> T *RaCBaseMgr<T>::ms_Singleton = nullptr;

template <class T> RaCBaseMgr<T>::RaCBaseMgr()
{
    ms_Singleton = Whole(this);
}

template <class T> RaCBaseMgr<T>::~RaCBaseMgr()
{
    ms_Singleton = nullptr;
}

template <class T> RaCBaseMgr<T>::RaCBaseMgr(const RaCBaseMgr &other) : RaCAccessGameDetails(other), QxCObject(other)
{
}

template <class T> RaCBaseMgr<T> &RaCBaseMgr<T>::operator=(const RaCBaseMgr &other)
{
    QxCObject::operator=(other);
    return *this;
}

template <class T> T &RaCBaseMgr<T>::GetSingleton()
{
    return *ms_Singleton;
}

template <class T> T *RaCBaseMgr<T>::GetSingletonPtr()
{
    return ms_Singleton;
}

// Converted while T is still being built, when the vptr check would take it for a wrong downcast.
template <class T> __attribute__((no_sanitize("vptr"))) T *RaCBaseMgr<T>::Whole(RaCBaseMgr *base)
{
    return static_cast<T *>(base);
}
