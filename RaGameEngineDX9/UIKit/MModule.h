// MModule: one plug-in library loaded by name. The object owns the library handle and frees the
// library when its last reference goes; beside it the free functions that load a library as a
// module or make an object straight from a library.
#pragma once

#include "MIModule.h"
#include "Platform/Base/WinDef.h"

class MModule : public MUnknown, public MIModule
{
  public:
    MModule(const char *name, HMODULE library);
    ~MModule() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    void GetName(MString *out) override;
    void *GetProcAddress(const char *name) override;
    bool CreateObject(const MInterfaceID *iid, void **out) override;

  private:
    MString m_Name;
    HMODULE m_hLibrary;
};

// Loads the library; its module's MIModule (the only reference) in *out. False when it does not load.
bool LoadModule(const char *name, MIModule **out);
// The library's object for iid; the library stays loaded for good. False when the library or its
// "MCreateObject" is missing, or it refuses the id.
bool CreateObjectFromLibrary(const char *name, const MInterfaceID *iid, void **out);
// The library's "MCreateObject", or null.
MCreateObjectFunc GetCreateObjectExport(HMODULE library);
