#include "crFactory.h"

#include "KoDebug.h"
#include "KoLogger3.h"
#include "Platform/Base/WinModule.h"

#include <cstdio>
#include <cstring>
#include <string>

void crCopyName(char *to, const char *from, size_t max)
{
    size_t length = from ? std::strlen(from) : 0;
    if (length > max)
        length = max;
    if (length)
        std::memcpy(to, from, length);
    to[length] = '\0';
}

// ---- crCLibrary --------------------------------------------------------------------------------

crCLibrary::crCLibrary(const char *libName) : m_nRefCount(0), m_hModule(nullptr), m_pClassTable(nullptr)
{
    crCopyName(m_szLibName, libName, MAX_NAME);
}

crCLibrary::~crCLibrary()
{
    if (m_hModule && !FreeLibrary(m_hModule))
        koProcessLastError();
}

int crCLibrary::Load()
{
    if (!m_hModule)
    {
        m_hModule = LoadLibraryA(m_szLibName);
        if (!m_hModule)
        {
            // A library that is merely missing is the caller's to report; a name that could
            // reach outside the program's folder is refused here, and said so.
            if (GetLastError() == ERROR_INVALID_NAME)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("Library name '%s' refused: libraries are named without a path\n", m_szLibName);
            }
            return 0;
        }
    }
    const std::string symbol = std::string(m_szLibName) + CR_GETCLASSTABLE_SUFFIX;
    crGETCLASSTABLE getClassTable = reinterpret_cast<crGETCLASSTABLE>(GetProcAddress(m_hModule, symbol.c_str()));
    if (!getClassTable)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Cannot found symbol '%s' in %s\nSharedLibrary Load Fail!\n", symbol.c_str(), m_szLibName);
        return 0;
    }
    m_pClassTable = getClassTable();
    return 1;
}

void crCLibrary::Release()
{
    if (--m_nRefCount > 0)
        return;
    char name[MAX_NAME + 1];
    crCopyName(name, m_szLibName, MAX_NAME);
    crRemoveLibrary(name); // destroys this record
}

// ---- crCClassFactory ---------------------------------------------------------------------------

crCClassFactory::crCClassFactory(const char *className, const char *libName, const char *description)
    : m_pClassInfo(nullptr), m_pLibrary(nullptr)
{
    crCopyName(m_szClassName, className, MAX_NAME);
    crCopyName(m_szLibName, libName, MAX_NAME);
    crCopyName(m_szDescription, description, MAX_NAME);
}

crCClassFactory::~crCClassFactory()
{
    ReleaseLibrary();
}

void *crCClassFactory::QueryInterface(const char *name, int)
{
    // Only the record's own interfaces: the objects forward every request they do not answer to
    // their core, and a record handed out for any other name would be taken for that interface.
    if (name && (std::strcmp(name, "crIClassFactory") == 0 || std::strcmp(name, "crICore") == 0))
        return static_cast<crIClassFactory *>(this);
    return nullptr;
}

int crCClassFactory::AddRef()
{
    return 1;
}

int crCClassFactory::Release()
{
    return 0;
}

crICore *crCClassFactory::CreateObject()
{
    if (!m_pLibrary)
    {
        crCLibrary *library = crFindLibrary(m_szLibName);
        if (!library)
        {
            library = new crCLibrary(m_szLibName);
            crAddLibrary(library);
        }
        // A record whose load failed before stays in the registry; it is tried again.
        if (!library->m_pClassTable && !library->Load())
            return nullptr;
        ++library->m_nRefCount;
        m_pLibrary = library;
    }

    // The first row of the class's name; the first row of all for a class without a name.
    const crCLASSTABLE *row = m_pLibrary->m_pClassTable;
    if (!row)
        return nullptr;
    while (row->pszClassName && m_szClassName[0] && std::strcmp(row->pszClassName, m_szClassName) != 0)
        ++row;
    if (!row->pszClassName || !row->pfnCreateObject)
        return nullptr;
    m_pClassInfo = row;
    return row->pfnCreateObject(this);
}

void crCClassFactory::ReleaseLibrary()
{
    if (!m_pLibrary)
        return;
    // The record gives back its one reference and forgets the library either way: a library that
    // other classes still use must not be released a second time through this record.
    crCLibrary *library = m_pLibrary;
    m_pLibrary = nullptr;
    m_pClassInfo = nullptr; // the row lies in the library
    library->Release();
}

const char *crCClassFactory::GetClassName()
{
    return m_szClassName;
}

const char *crCClassFactory::GetDescription()
{
    return m_pClassInfo && m_pClassInfo->pszDescription ? m_pClassInfo->pszDescription : "";
}

const char *crCClassFactory::GetRegisteredDescription()
{
    return m_szDescription;
}
