// RaCPooledEvent<TSelf, KIND, TBase>: what every pooled event class has besides its own work - its
// type id and name from the table of event classes (RaEventClasses.h), its pool, the New, Free and
// ShrinkPool operations on it, the create and free functions of its registration and its pool
// creator. A class derives from it with itself, its type id and the family base it extends:
//
//     class RaCDie : public RaCPooledEvent<RaCDie, RaEventTypeID("RaCDie")> { ... };
//
// The pool belongs to the pool registry (CStorageList), which deletes it at shutdown and then
// clears s_pStorage, so a late Create or Free takes its logged no-pool path.
#pragma once

#include "RaCEvent.h"
#include "RaCEventFactoryRegistry.h"
#include "RaEventClasses.h"

#include "CStorage.h"
#include "CStorageList.h"
#include "KoLogger3.h"
#include "KoStr.h"

#include <new>

template <class TSelf, int KIND, class TBase = RaCEvent> class RaCPooledEvent : public TBase
{
    static_assert(KIND >= 0 && KIND < RA_EVENT_CLASS_COUNT, "the type id of a class of the event table");

  public:
    static constexpr int TYPE_ID = KIND;

    int GetKind() override;
    KoStr *GetName(KoStr *name) override;
    RaCEvent *New() override;
    void Free() override;
    int ShrinkPool() override;

    // A constructed event from the pool; null (logged) without a pool.
    static RaCEvent *Create();
    // Destroys the event into the pool; an event of another class, or none, is left alone.
    static void FreeEvent(RaCEvent *event);
    // A pool of 100 events growing by 10000, shrinking above 100 events' bytes, in the registry;
    // nothing while the class has a pool.
    static void CreatePool();
    // The class's row in the library's table of event classes.
    static constexpr RaEVENTCLASS Row();

    static inline CStorage<TSelf> *s_pStorage = nullptr;

  private:
    // Into the pool, or logged without one.
    static void FreeInto(TSelf *event);
};

// ---- bodies ---------------------------------------------------------------------------------------

template <class TSelf, int KIND, class TBase> int RaCPooledEvent<TSelf, KIND, TBase>::GetKind()
{
    return KIND;
}

template <class TSelf, int KIND, class TBase> KoStr *RaCPooledEvent<TSelf, KIND, TBase>::GetName(KoStr *name)
{
    if (name)
        *name = RA_EVENT_CLASS_NAMES[KIND];
    return name;
}

template <class TSelf, int KIND, class TBase> RaCEvent *RaCPooledEvent<TSelf, KIND, TBase>::New()
{
    return Create();
}

// The event is a TSelf (an object of a class derived from it would not lie in this pool, which
// then logs and keeps it), so it skips FreeEvent's test of its kind.
template <class TSelf, int KIND, class TBase> void RaCPooledEvent<TSelf, KIND, TBase>::Free()
{
    FreeInto(static_cast<TSelf *>(this));
}

template <class TSelf, int KIND, class TBase> int RaCPooledEvent<TSelf, KIND, TBase>::ShrinkPool()
{
    if (!s_pStorage)
        return 0;
    s_pStorage->Shrink();
    return 1;
}

template <class TSelf, int KIND, class TBase> RaCEvent *RaCPooledEvent<TSelf, KIND, TBase>::Create()
{
    if (!s_pStorage)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s: no pool\n", RA_EVENT_CLASS_NAMES[KIND]);
        g_Log.LineSkip(1);
        return nullptr;
    }
    return s_pStorage->Allocate();
}

template <class TSelf, int KIND, class TBase> void RaCPooledEvent<TSelf, KIND, TBase>::FreeEvent(RaCEvent *event)
{
    if (!event || event->GetKind() != KIND)
        return;
    FreeInto(static_cast<TSelf *>(event));
}

template <class TSelf, int KIND, class TBase> void RaCPooledEvent<TSelf, KIND, TBase>::FreeInto(TSelf *event)
{
    if (!s_pStorage)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s: no pool to free into\n", RA_EVENT_CLASS_NAMES[KIND]);
        g_Log.LineSkip(1);
        return;
    }
    s_pStorage->Free(event);
}

template <class TSelf, int KIND, class TBase> void RaCPooledEvent<TSelf, KIND, TBase>::CreatePool()
{
    // A pool made for an earlier manager stays, with whatever it still hands out.
    if (s_pStorage)
        return;
    const int size = static_cast<int>(sizeof(TSelf));
    auto *storage = new (std::nothrow) CStorage<TSelf>(100, 10000, 200, 100 * size);
    if (!storage)
        return;
    storage->SetOwnerPointer(&s_pStorage);
    s_pStorage = storage;
    // Without the registry (logged) nothing would delete the pool: the class keeps none.
    if (!RegisterStorage(storage))
        delete storage;
}

template <class TSelf, int KIND, class TBase> constexpr RaEVENTCLASS RaCPooledEvent<TSelf, KIND, TBase>::Row()
{
    return {KIND, &CreatePool, &Create, &FreeEvent};
}
