// RaCSvrEvent: the one model of the game's server message classes, one class per message id.
// RaCSvrEventBody puts the body record SBMSG::MSG_<name> right after the WQMsg header;
// RaCSvrEvent adds the body's coding (raw image, marshaller pair or none), the id and name and
// the class's pool. The generated RaSvrEventTraits<ID> say how each class codes its body and
// which presets it sets beyond its body record.
//
// A received object comes from the class's pool (Allocate) and goes back with Free; the pool
// belongs to the pool registry (CStorageList), which clears s_pStorage when it deletes the pool,
// so a late Allocate or Free takes its logged path. A sent object lives on its sender's stack
// and ends with it; Free is never called on it, and classes that are only sent have no pool.
#pragma once

#include "CStorage.h"
#include "IWQStream.h"
#include "RaCSvrEventBase.h"

#include <new>

// How a class codes its body: the record's memory image in one stream call, its marshaller
// pair field by field, or nothing at all.
enum class RaSvrEventCoding
{
    Raw,
    Fields,
    None,
};

// Specialised by the generated class table for every id that has a class: Body, CODING,
// GetName(), Write(), Read() and Preset().
template <unsigned short ID> struct RaSvrEventTraits;

// The failure texts of the model and the pool registration, shared by every class.
void RaSvrEventLogAllocateFailed(int id);
void RaSvrEventLogFreeFailed(int id);
void RaSvrEventRegisterStorage(CStorageBase *pStorage);
[[noreturn]] void RaSvrEventDebugBreak();

// What a pool slot holds once its message has been freed: a message that codes nothing and whose
// Free does nothing, so that a second Free of the same object is harmless instead of a call on a
// destroyed object. The next Allocate builds the class's object over it.
class RaCSvrEventFreed final : public RaCSvrEventBase
{
  public:
    int Write(IWQStream *pStream) const override;
    int Read(IWQStream *pStream) override;
    unsigned short GetID() const override;
    const char *GetName() const override;
    void Free() override;
};

template <class TBody> class RaCSvrEventBody : public RaCSvrEventBase, public TBody
{
  public:
    RaCSvrEventBody();
    // These classes cannot be dumped: the protocol's own classes print message bodies.
    void Dump() const override;
};

template <class TBody, unsigned short ID> class RaCSvrEvent : public RaCSvrEventBody<TBody>
{
  public:
    typedef RaSvrEventTraits<ID> Traits;
    static constexpr unsigned short MSG_ID = ID;

    RaCSvrEvent();

    int Write(IWQStream *pStream) const override;
    int Read(IWQStream *pStream) override;
    unsigned short GetID() const override;
    const char *GetName() const override;
    void Free() override;

    // A constructed object from the class's pool; null (logged) without a pool, null when the
    // pool cannot grow.
    static RaCSvrEventBase *Allocate();
    static void CreateStorage(int initialCount, int growCount, int limit, int shrinkThreshold);

    static inline CStorage<RaCSvrEvent> *s_pStorage = nullptr;
};

// ---- bodies ---------------------------------------------------------------------------------------

// The body record is default-initialised: a body without member fields or presets keeps what
// the memory held until Read or the sender fills it.
template <class TBody> RaCSvrEventBody<TBody>::RaCSvrEventBody()
{
}

template <class TBody> void RaCSvrEventBody<TBody>::Dump() const
{
    RaSvrEventDebugBreak();
}

template <class TBody, unsigned short ID> RaCSvrEvent<TBody, ID>::RaCSvrEvent()
{
    Traits::Preset(static_cast<TBody *>(this));
}

template <class TBody, unsigned short ID> int RaCSvrEvent<TBody, ID>::Write(IWQStream *pStream) const
{
    const TBody *pBody = this;
    if constexpr (Traits::CODING == RaSvrEventCoding::Raw)
        return pStream->Write(pBody, sizeof(TBody)) ? 1 : 0;
    else if constexpr (Traits::CODING == RaSvrEventCoding::Fields)
        return Traits::Write(pStream, pBody) ? 1 : 0;
    else
        return 1;
}

template <class TBody, unsigned short ID> int RaCSvrEvent<TBody, ID>::Read(IWQStream *pStream)
{
    TBody *pBody = this;
    if constexpr (Traits::CODING == RaSvrEventCoding::Raw)
        return pStream->Read(pBody, sizeof(TBody)) ? 1 : 0;
    else if constexpr (Traits::CODING == RaSvrEventCoding::Fields)
        return Traits::Read(pStream, pBody) ? 1 : 0;
    else
        return 1;
}

template <class TBody, unsigned short ID> unsigned short RaCSvrEvent<TBody, ID>::GetID() const
{
    return ID;
}

template <class TBody, unsigned short ID> const char *RaCSvrEvent<TBody, ID>::GetName() const
{
    return Traits::GetName();
}

template <class TBody, unsigned short ID> void RaCSvrEvent<TBody, ID>::Free()
{
    if (!s_pStorage)
    {
        RaSvrEventLogFreeFailed(GetID());
        return;
    }
    static_assert(sizeof(RaCSvrEventFreed) <= sizeof(RaCSvrEvent), "the freed mark fits every slot");
    // 0: not a slot of the pool, the object lives on. 1: destroyed and its slot given back.
    if (s_pStorage->Free(this))
        new (static_cast<void *>(this)) RaCSvrEventFreed();
}

template <class TBody, unsigned short ID> RaCSvrEventBase *RaCSvrEvent<TBody, ID>::Allocate()
{
    if (!s_pStorage)
    {
        RaSvrEventLogAllocateFailed(ID);
        return nullptr;
    }
    return s_pStorage->Allocate();
}

template <class TBody, unsigned short ID>
void RaCSvrEvent<TBody, ID>::CreateStorage(int initialCount, int growCount, int limit, int shrinkThreshold)
{
    // Without memory for the pool the class keeps no pool and takes its logged no-pool path.
    auto *pStorage = new (std::nothrow) CStorage<RaCSvrEvent>(initialCount, growCount, limit, shrinkThreshold);
    if (!pStorage)
        return;
    // The registry deletes the pool at shutdown; the pool then clears this pointer.
    pStorage->SetOwnerPointer(&s_pStorage);
    s_pStorage = pStorage;
    RaSvrEventRegisterStorage(pStorage);
}
