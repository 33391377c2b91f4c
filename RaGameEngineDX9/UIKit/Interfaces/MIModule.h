// MIModule: a loaded plug-in library as the kit sees it (MIID_MODULE): its name, its exports and
// the objects its "MCreateObject" makes. The module manager holds one reference per module.
#pragma once

#include "MString.h"
#include "MUnknown.h"

class MIModule : public MIUnknown
{
  public:
    // The name exactly as the module was asked for.
    virtual void GetName(MString *out) = 0;
    virtual void *GetProcAddress(const char *name) = 0;
    // The library's object for iid with one reference in *out; false when it has no
    // "MCreateObject" or refuses the id (*out then unchanged).
    virtual bool CreateObject(const MInterfaceID *iid, void **out) = 0;

  protected:
    ~MIModule() = default;
};

// The plug-in exports, plain C functions looked up by name.
typedef bool (*MCreateObjectFunc)(const MInterfaceID *iid, void **out);
typedef int32_t (*MGetClassFactoryCountFunc)();
class MClassRecord;
typedef MClassRecord *(*MGetClassFactoryFunc)(int32_t index);
