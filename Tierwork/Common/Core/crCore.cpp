/*
 * Keeps two process-wide registries, one of class factories and one of libraries, and creates
 * objects by class name. crInit reads a registry file and turns its entries into factories through
 * crRegisterClass; crCreateInstance later looks a factory up by name and asks its object for an
 * interface. Both registries own what they hold, and crRelease frees them and resets the pointers,
 * so that a later crInit starts afresh. Nothing here locks, so callers must not use the registries
 * from several threads at once.
 */
#include "CFRFile.h"
#include "crFactory.h"

#include "KoLogger3.h"

#include <cstring>
#include <vector>

namespace
{
// The registries exist from crInit (or the first registration) until crRelease.
std::vector<crCClassFactory *> *s_pClassRegistry = nullptr;
std::vector<crCLibrary *> *s_pLibraryRegistry = nullptr;

// Callers must have checked that the class registry exists. Returns end() when nothing matches; a
// null name is replaced because strcmp must not be given one.
std::vector<crCClassFactory *>::iterator FindClass(const char *className)
{
    auto it = s_pClassRegistry->begin();
    while (it != s_pClassRegistry->end() && std::strcmp((*it)->GetClassName(), className ? className : "") != 0)
        ++it;
    return it;
}
} // namespace

crCLibrary *crFindLibrary(const char *libName)
{
    if (!s_pLibraryRegistry)
        return nullptr;
    for (crCLibrary *library : *s_pLibraryRegistry)
        if (std::strcmp(library->m_szLibName, libName ? libName : "") == 0)
            return library;
    return nullptr;
}

// The registry takes ownership: crRemoveLibrary or crRelease deletes the library. Equal names are
// not refused, and lookup and removal then act on the first.
void crAddLibrary(crCLibrary *library)
{
    if (!s_pLibraryRegistry)
        s_pLibraryRegistry = new std::vector<crCLibrary *>;
    s_pLibraryRegistry->push_back(library);
}

void crRemoveLibrary(const char *libName)
{
    if (!s_pLibraryRegistry)
        return;
    for (auto it = s_pLibraryRegistry->begin(); it != s_pLibraryRegistry->end(); ++it)
        if (std::strcmp((*it)->m_szLibName, libName) == 0)
        {
            // The pointer is saved before erase, which invalidates the iterator; the loop must
            // therefore be left at once.
            crCLibrary *library = *it;
            s_pLibraryRegistry->erase(it);
            delete library;
            return;
        }
}

int crInit(const char *path)
{
    // A second crInit adds to the registries it finds rather than leaking them.
    if (!s_pClassRegistry)
        s_pClassRegistry = new std::vector<crCClassFactory *>;
    if (!s_pLibraryRegistry)
        s_pLibraryRegistry = new std::vector<crCLibrary *>;

    CFRFile file;
    if (!file.Load(path))
        return 0;
    // Results are ignored: when a class name occurs twice, the first entry wins.
    for (const CFRFile::ENTRY *entry = file.GetFirstEntry(); entry; entry = entry->pNext)
        crRegisterClass(entry->szClassID, entry->szLibName, "");
    return 1;
}

void crRelease()
{
    if (s_pClassRegistry)
    {
        // Factories go before libraries, since the loop further down deletes each library still
        // registered.
        for (crCClassFactory *factory : *s_pClassRegistry)
        {
            factory->ReleaseLibrary();
            delete factory;
        }
        delete s_pClassRegistry;
        s_pClassRegistry = nullptr;
    }
    if (s_pLibraryRegistry)
    {
        // Libraries no class holds any more: those whose load or class table failed.
        for (crCLibrary *library : *s_pLibraryRegistry)
            delete library;
        delete s_pLibraryRegistry;
        s_pLibraryRegistry = nullptr;
    }
}

int crRegisterClass(const char *className, const char *libName, const char *description)
{
    // crInit creates the registries before it opens the file, so the class registry exists
    // afterwards even if the load fails.
    if (!s_pClassRegistry)
        crInit("");
    if (FindClass(className) != s_pClassRegistry->end())
        return 0;
    s_pClassRegistry->push_back(new crCClassFactory(className, libName, description));
    return 1;
}

int crUnregisterClass(const char *className)
{
    if (!s_pClassRegistry)
        return 0;
    auto it = FindClass(className);
    if (it == s_pClassRegistry->end())
        return 0;
    crCClassFactory *factory = *it;
    s_pClassRegistry->erase(it);
    delete factory;
    return 1;
}

void *crCreateInstance(const char *className, const char *interfaceName, int version)
{
    crCClassFactory *factory = nullptr;
    if (s_pClassRegistry)
    {
        auto it = FindClass(className);
        if (it != s_pClassRegistry->end())
            factory = *it;
    }
    if (!factory)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("crCreateInstance(): No ClassFactory!\n");
        return nullptr;
    }
    crICore *object = factory->CreateObject();
    if (!object)
        return nullptr;
    // The interface holds its own reference; the one of the creation is given back.
    void *result = object->QueryInterface(interfaceName, version);
    // Must follow QueryInterface: released earlier, the object could be destroyed before it is
    // asked.
    object->Release();
    return result;
}
