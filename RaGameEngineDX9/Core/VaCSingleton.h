// VaCSingleton<T>: the single-instance base of the game's tables, its server connection and the
// managers that are scene objects. It never creates the instance: whoever constructs the one T
// (the engine's start-up or the object factory) owns it, and the base only records it in
// ms_Singleton while it lives. The base may sit at any position among T's bases: the pointer is
// always the whole T.
#pragma once

template <class T> class VaCSingleton
{
  public:
    VaCSingleton();
    virtual ~VaCSingleton();
    // A copy never registers itself; its destructor still clears the pointer, as any instance's.
    VaCSingleton(const VaCSingleton &);
    VaCSingleton &operator=(const VaCSingleton &);

    // The caller must know that the instance exists.
    static T &GetSingleton();
    // Null while no instance exists.
    static T *GetSingletonPtr();

    static T *ms_Singleton;

  private:
    static T *Whole(VaCSingleton *base);
};

template <class T> T *VaCSingleton<T>::ms_Singleton = nullptr;

template <class T> VaCSingleton<T>::VaCSingleton()
{
    ms_Singleton = Whole(this);
}

template <class T> VaCSingleton<T>::~VaCSingleton()
{
    ms_Singleton = nullptr;
}

template <class T> VaCSingleton<T>::VaCSingleton(const VaCSingleton &)
{
}

template <class T> VaCSingleton<T> &VaCSingleton<T>::operator=(const VaCSingleton &)
{
    return *this;
}

template <class T> T &VaCSingleton<T>::GetSingleton()
{
    return *ms_Singleton;
}

template <class T> T *VaCSingleton<T>::GetSingletonPtr()
{
    return ms_Singleton;
}

// The base is converted back to the T that holds it while T is still being built; the object's
// dynamic type is then this base's, which the vptr check would take for a wrong downcast.
template <class T> __attribute__((no_sanitize("vptr"))) T *VaCSingleton<T>::Whole(VaCSingleton *base)
{
    return static_cast<T *>(base);
}
