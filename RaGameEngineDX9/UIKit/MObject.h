// MObject: the root of the kit's class tree. Besides its main interface every MObject answers
// MIID_OBJECT with MIObject, through which objects of any module are asked for their class.
// MDynamicCast is how code finds out whether an object it was handed is of a given class.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MClassRecord;

class MIObject : public MIUnknown
{
  public:
    // The class id of the object's record.
    virtual uint32_t GetClassID() = 0;
    virtual bool IsKindOf(const MClassRecord *record) = 0;

  protected:
    ~MIObject() = default;
};

class MObject : public MUnknown, public MIObject
{
  public:
    static MClassRecord s_Class;

    MObject();
    ~MObject() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    // Each class returns its own record.
    virtual const MClassRecord *GetRuntimeClass() const;
    // An object made by the record, asked for MIID_OBJECT: the caller holds that one reference.
    virtual bool CreateInstance(const MClassRecord *record, MIObject **out);

    uint32_t GetClassID() override;
    bool IsKindOf(const MClassRecord *record) override;
};

// The object's MIObject when the object is of the record's class (or derived from it), else null.
// The pointer is borrowed: no reference is added, so it is valid while someone else holds the
// object. Any interface of the object may be passed.
MIObject *MDynamicCast(MIUnknown *object, const MClassRecord *record);
// The same for an object itself, whose interfaces all derive from MIUnknown.
MIObject *MDynamicCast(MUnknown *object, const MClassRecord *record);
