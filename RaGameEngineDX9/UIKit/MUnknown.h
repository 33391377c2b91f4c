// MIUnknown: the three operations every interface of a kit object begins with. MUnknown: the
// reference-counted base of every kit object, whose main interface it is. An object starts with
// the count 1, held by its creator; each interface pointer handed out carries one reference, all
// interfaces share the one count, and the Release that brings it to 0 destroys the object. Counts
// are plain integers: kit objects belong to the UI thread.
#pragma once

#include "MInterfaceID.h"

#include <cstdint>

class MIUnknown
{
  public:
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    // On a match adds one reference and stores the interface in *out (for the null id an
    // MUnknown*); else false with *out untouched.
    virtual bool QueryInterface(const MInterfaceID *id, void **out) = 0;

  protected:
    ~MIUnknown() = default;
};

class MUnknown : public MIUnknown
{
  public:
    MUnknown();
    MUnknown(const MUnknown &) = delete;
    MUnknown &operator=(const MUnknown &) = delete;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    virtual ~MUnknown();

  protected:
    // The answer of a class that knows the id: one more reference and the interface in *out.
    bool Answer(void *itf, void **out);

    int32_t m_nRefCount;
};
