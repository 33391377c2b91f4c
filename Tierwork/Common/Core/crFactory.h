// The records behind the registries: one crCClassFactory per registered class and one crCLibrary
// per library that a class was created from.
#pragma once

#include "crICore.h"

#include "Platform/Base/WinDef.h"

class crCLibrary
{
  public:
    enum
    {
        MAX_NAME = 255
    };
    explicit crCLibrary(const char *libName);
    // Unloads the module when it has one.
    ~crCLibrary();
    crCLibrary(const crCLibrary &) = delete;
    crCLibrary &operator=(const crCLibrary &) = delete;

    // Loads the library and takes its class table; 0 when either fails (a missing table is logged).
    int Load();
    // Drops one class's reference; with the last one the library registry destroys the record.
    void Release();

    int32_t m_nRefCount; // class records that use the library
    char m_szLibName[MAX_NAME + 1];
    HMODULE m_hModule;
    const crCLASSTABLE *m_pClassTable;
};

class crCClassFactory : public crIClassFactory
{
  public:
    enum
    {
        MAX_NAME = 255
    };
    // Texts longer than MAX_NAME characters are cut.
    crCClassFactory(const char *className, const char *libName, const char *description);
    ~crCClassFactory() override;
    crCClassFactory(const crCClassFactory &) = delete;
    crCClassFactory &operator=(const crCClassFactory &) = delete;

    // The record itself for "crIClassFactory" and "crICore", else null.
    void *QueryInterface(const char *name, int version) override;
    // The record is not counted: it lives from its registration to its removal.
    int AddRef() override;
    int Release() override;
    crICore *CreateObject() override;
    void ReleaseLibrary() override;
    const char *GetClassName() override;
    const char *GetDescription() override;
    const char *GetRegisteredDescription() override;

  private:
    char m_szClassName[MAX_NAME + 1];
    char m_szLibName[MAX_NAME + 1];
    char m_szDescription[MAX_NAME + 1];
    const crCLASSTABLE *m_pClassInfo; // the class's row, null until first use
    crCLibrary *m_pLibrary;           // null until first use
};

// The library registry (crCore.cpp): lookups by name, case-sensitive, in insertion order.
crCLibrary *crFindLibrary(const char *libName);
void crAddLibrary(crCLibrary *library);
// Removes the record of that name and destroys it.
void crRemoveLibrary(const char *libName);

// Copies at most max characters and terminates; null copies as "".
void crCopyName(char *to, const char *from, size_t max);
