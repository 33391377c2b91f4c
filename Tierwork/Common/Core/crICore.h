// The plug-in contract between the host program and the engine libraries: the core interface that
// every plug-in object and class factory implements, the plug-in interface the host drives, and
// the interface-version rule.
#pragma once

#include <cstdint>

// The host's system manager; the engine only stores it and hands it to the layers that ask it for
// further plug-ins.
class ISystemManager;

class crICore
{
  public:
    // The named interface in the requested version, with a reference added; null when the object
    // does not offer it.
    virtual void *QueryInterface(const char *name, int version) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

  protected:
    // Objects are released through Release, never deleted through the interface.
    ~crICore() = default;
};

class crIPlugIn : public crICore
{
  public:
    virtual int Initialize(ISystemManager *systemManager) = 0;

  protected:
    ~crIPlugIn() = default;
};

// Interface versions carry the major version in their top 8 bits and the minor version in the low
// 24 bits. A request is answered when the majors are equal and the implemented minor is not older
// than the requested one.
inline int crCheckVersion(int requested, int implemented)
{
    const uint32_t req = static_cast<uint32_t>(requested);
    const uint32_t impl = static_cast<uint32_t>(implemented);
    if ((req >> 24) != (impl >> 24))
        return 0;
    return (impl & 0x00FFFFFFu) >= (req & 0x00FFFFFFu) ? 1 : 0;
}

// ---- class factories, class tables and the core functions ---------------------------------------

// The interface of a registered class: it creates objects of the class from the library the
// registry names for it. The object it creates keeps it as its core, so it must outlive them.
class crIClassFactory : public crICore
{
  public:
    // A new object with one reference, or null.
    virtual crICore *CreateObject() = 0;
    // Gives back the class's reference to its library; the library is unloaded with its last one.
    virtual void ReleaseLibrary() = 0;
    virtual const char *GetClassName() = 0;
    // The description of the class in its library's class table ("" until the class was used).
    virtual const char *GetDescription() = 0;
    // The description the class was registered with.
    virtual const char *GetRegisteredDescription() = 0;
    virtual ~crIClassFactory() = default;
};

// Makes a new object of a class on the core it is given (null when that fails).
typedef crICore *(*crCREATEOBJECT)(crICore *core);

// A row of a library's class table; a row of zeros ends the table.
struct crCLASSTABLE
{
    const char *pszClassName;
    const char *pszDescription;
    uintptr_t dwReserved; // 0 in every row
    crCREATEOBJECT pfnCreateObject;
};

// Every engine library exports its table as extern "C" <library name>_GetClassTable.
typedef const crCLASSTABLE *(*crGETCLASSTABLE)();
#define CR_GETCLASSTABLE_SUFFIX "_GetClassTable"

// Builds the class and library registries and registers every class of the registry file: 1, or
// 0 when the file cannot be read (the registries then exist, empty).
int crInit(const char *path);
// Releases every class, its library and both registries.
void crRelease();
// 1 when the class was added, 0 when a class of that name is registered already.
int crRegisterClass(const char *className, const char *libName, const char *description);
// 1 when the class was removed, 0 when it was not registered.
int crUnregisterClass(const char *className);
// The requested interface of a new object of the class, or null.
void *crCreateInstance(const char *className, const char *interfaceName, int version);
