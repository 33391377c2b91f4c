/*
 * Picks the file handler for a kind name and hands it an opened file. Handlers enter through
 * Insert, which goes by their handler interface; FindHandler walks them in list order, and
 * LoadFile uses its result and then returns whatever the handler's Load returns.
 */
#include "MFileKindList.h"

#include "KoLogger3.h"
#include "MFileStream.h"
#include "Platform/Base/MbString.h"

MFileKindList::MFileKindList()
{
}

MFileKindList::~MFileKindList()
{
    Clear();
}

int32_t MFileKindList::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MFileKindList::Release()
{
    return MUnknown::Release();
}

bool MFileKindList::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_LIST)
        return Answer(static_cast<MIList *>(this), out);
    return false;
}

void MFileKindList::Clear()
{
    m_List.ReleaseAll();
}

MPOSITION MFileKindList::Insert(MPOSITION position, MIUnknown *object)
{
    return m_List.Insert(position, object, &MIID_FILE_KIND_HANDLER);
}

MPOSITION MFileKindList::Find(MIUnknown *object)
{
    return m_List.Find(object, &MIID_FILE_KIND_HANDLER);
}

MIFileKindHandler *MFileKindList::FindHandler(const char *kind)
{
    if (!kind)
        return nullptr;
    for (MPOSITION p = m_List.Begin(); p != m_List.End(); p = p->next)
    {
        MIFileKindHandler *handler = m_List.At(p);
        for (int32_t i = 0; i < handler->GetKindCount(); ++i)
        {
            const char *name = handler->GetKindName(i);
            // Null names are skipped, and the first match wins, so of two handlers sharing a name
            // the earlier one in the list is used.
            if (name && _mbsicmp(reinterpret_cast<const unsigned char *>(name),
                                 reinterpret_cast<const unsigned char *>(kind)) == 0)
                return handler;
        }
    }
    return nullptr;
}

bool MFileKindList::LoadFile(const char *kind, const char *path, MIUnknown *object, void **out, MIUnknown *services)
{
    // A null kind finds no handler and ends in the logged failure below.
    MIFileKindHandler *handler = FindHandler(kind);
    if (!handler)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No loader of %s files for %s\n", kind ? kind : "", path ? path : "");
        return false;
    }
    // The stream lives only for this call, so a handler must finish reading before Load returns.
    MFileStream file;
    if (!path || !file.Open(path, MFileStream::MODE_READ))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("File %s cannot be opened\n", path ? path : "");
        return false;
    }
    return handler->Load(path, object, &file, file.GetSize(), out, services);
}
