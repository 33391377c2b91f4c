#include "MFileKindList.h"

#include "KoLogger3.h"
#include "MFileStream.h"
#include "Platform/Base/MbString.h"

#include <vector>

MFileKindList::MFileKindList() : m_Head{&m_Head, &m_Head, nullptr}, m_nCount(0)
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
    std::vector<MListEntry *> entries;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        entries.push_back(p);
    m_Head.next = m_Head.prev = &m_Head;
    m_nCount = 0;
    for (MListEntry *entry : entries)
    {
        Member(entry)->Release();
        delete entry;
    }
}

int32_t MFileKindList::GetCount()
{
    return m_nCount;
}

MPOSITION MFileKindList::Begin()
{
    return m_Head.next;
}

MPOSITION MFileKindList::End()
{
    return &m_Head;
}

bool MFileKindList::Get(MPOSITION position, const MInterfaceID *id, void **out)
{
    if (!position || position == &m_Head)
        return false;
    return Member(position)->QueryInterface(id, out);
}

bool MFileKindList::Next(MPOSITION &position)
{
    position = position->next;
    return position != &m_Head;
}

bool MFileKindList::Prev(MPOSITION &position)
{
    position = position->prev;
    return position != &m_Head;
}

MPOSITION MFileKindList::Insert(MPOSITION position, MIUnknown *object)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_FILE_KIND_HANDLER, &found))
        return nullptr;
    if (!position)
        position = &m_Head;
    auto *entry = new MListEntry{position->prev, position, found}; // holds the reference the query added
    position->prev->next = entry;
    position->prev = entry;
    ++m_nCount;
    return entry;
}

MPOSITION MFileKindList::Remove(MPOSITION position)
{
    if (!position || position == &m_Head)
        return &m_Head;
    MPOSITION next = position->next;
    position->prev->next = position->next;
    position->next->prev = position->prev;
    --m_nCount;
    Member(position)->Release();
    delete position;
    return next;
}

MPOSITION MFileKindList::Find(MIUnknown *object)
{
    void *found = nullptr;
    if (!object || !object->QueryInterface(&MIID_FILE_KIND_HANDLER, &found))
        return nullptr;
    static_cast<MIFileKindHandler *>(found)->Release();
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
        if (p->item == found)
            return p;
    return nullptr;
}

MIFileKindHandler *MFileKindList::FindHandler(const char *kind)
{
    if (!kind)
        return nullptr;
    for (MListEntry *p = m_Head.next; p != &m_Head; p = p->next)
    {
        MIFileKindHandler *handler = Member(p);
        for (int32_t i = 0; i < handler->GetKindCount(); ++i)
        {
            const char *name = handler->GetKindName(i);
            if (name && _mbsicmp(reinterpret_cast<const unsigned char *>(name),
                                 reinterpret_cast<const unsigned char *>(kind)) == 0)
                return handler;
        }
    }
    return nullptr;
}

bool MFileKindList::LoadFile(const char *kind, const char *path, MIUnknown *object, void **out, MIUnknown *services)
{
    MIFileKindHandler *handler = FindHandler(kind);
    if (!handler)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No loader of %s files for %s\n", kind ? kind : "", path ? path : "");
        return false;
    }
    MFileStream file;
    if (!path || !file.Open(path, MFileStream::MODE_READ))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("File %s cannot be opened\n", path ? path : "");
        return false;
    }
    return handler->Load(path, object, &file, file.GetSize(), out, services);
}

MIFileKindHandler *MFileKindList::Member(MPOSITION position)
{
    return static_cast<MIFileKindHandler *>(position->item);
}
