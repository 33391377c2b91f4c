/*
 * Wraps a loaded library as a reference-counted object and looks up its exported functions by
 * name. LoadModule passes the library handle to a new MModule, whose destructor gives it back, so
 * function pointers taken from the module are good only while it lives. Both ways of creating an
 * object go through GetCreateObjectExport.
 */
#include "MModule.h"

#include "Platform/Base/WinModule.h"

MModule::MModule(const char *name, HMODULE library) : m_Name(name), m_hLibrary(library)
{
}

MModule::~MModule()
{
    if (m_hLibrary)
        FreeLibrary(m_hLibrary);
}

int32_t MModule::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MModule::Release()
{
    return MUnknown::Release();
}

bool MModule::QueryInterface(const MInterfaceID *id, void **out)
{
    // The base answers first; an id it refuses is then compared with MIID_MODULE, and a null id
    // matches nothing.
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_MODULE)
        return Answer(static_cast<MIModule *>(this), out);
    return false;
}

void MModule::GetName(MString *out)
{
    if (out)
        *out = m_Name;
}

void *MModule::GetProcAddress(const char *name)
{
    return reinterpret_cast<void *>(::GetProcAddress(m_hLibrary, name));
}

bool MModule::CreateObject(const MInterfaceID *iid, void **out)
{
    // Looked up anew on each call; a library without the export gives false.
    MCreateObjectFunc create = GetCreateObjectExport(m_hLibrary);
    return create && create(iid, out);
}

bool LoadModule(const char *name, MIModule **out)
{
    HMODULE library = LoadLibraryA(name);
    if (!library)
        return false;
    MModule *module = new MModule(name, library);
    *out = module;
    return true;
}

bool CreateObjectFromLibrary(const char *name, const MInterfaceID *iid, void **out)
{
    HMODULE library = LoadLibraryA(name);
    if (!library)
        return false;
    MCreateObjectFunc create = GetCreateObjectExport(library);
    return create && create(iid, out);
}

MCreateObjectFunc GetCreateObjectExport(HMODULE library)
{
    return library ? reinterpret_cast<MCreateObjectFunc>(::GetProcAddress(library, "MCreateObject")) : nullptr;
}
