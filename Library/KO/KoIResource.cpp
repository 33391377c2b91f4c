#include "KoIResource.h"
#include "KoCIRDFile.h"
#include "KoLogger3.h"

#include <cstring>

namespace
{
// A path that leaves one archive for another could name a chain of archives; the chain is cut
// after a few hops so that two archives naming each other cannot recurse without end.
thread_local int t_nForwardDepth = 0;
const int kMaxForwardDepth = 8;

} // namespace

KoLnkList<KoIResource> &KoIResource::ResourceList()
{
    // Never destroyed: back ends held by static objects may leave it during the process's exit.
    static KoLnkList<KoIResource> *s_pList = [] {
        auto *list = new KoLnkList<KoIResource>;
        list->m_Lock.CreateCS();
        return list;
    }();
    return *s_pList;
}

KoIResource::KoIResource() : m_bReleased(0)
{
    ResourceList();
    m_OpenFiles.m_Lock.CreateCS();
    m_szName[0] = '\0';
    m_szFolder[0] = '\0';
}

KoIResource::~KoIResource() = default;

void KoIResource::Register()
{
    ResourceList().AddTail(this);
}

void KoIResource::Unregister()
{
    ResourceList().Remove(this);
}

void KoIResource::Release(KoIResource *resource)
{
    if (!resource)
        return;
    // Out of the list first: a back end given up by its handle serves no other archive's lookups.
    resource->Unregister();
    resource->m_Lock.Enter();
    if (resource->GetOpenFileNum() == 0)
    {
        resource->m_Lock.Leave();
        delete resource;
        return;
    }
    resource->CloseIRD(); // refuses and names the entries that keep the archive open
    resource->m_bReleased = 1;
    resource->m_Lock.Leave();
}

void KoIResource::CloseFile(KoCIRDFile *entry)
{
    if (!entry)
        return;
    KoIResource *owner = entry->GetResource();
    if (owner != this)
    {
        if (owner)
            owner->CloseFile(entry);
        return;
    }
    m_Lock.Enter();
    const int left = m_OpenFiles.Delete(entry);
    const bool destroy = left == 0 && m_bReleased;
    m_Lock.Leave();
    if (destroy)
        delete this;
}

const char *KoIResource::GetIRDFileName()
{
    return m_szName;
}

const char *KoIResource::GetIRDPathName()
{
    return m_szFolder;
}

KoCriSec *KoIResource::GetLock()
{
    return &m_Lock;
}

KoCIRDFile *KoIResource::AddOpenFile(KoCIRDFile *entry)
{
    m_OpenFiles.AddTail(entry);
    return entry;
}

int KoIResource::CheckNoOpenFiles(const char *who)
{
    KoCriticalSection guard(m_OpenFiles.m_Lock.GetCS());
    guard.EnterCS();
    if (!m_OpenFiles.m_pHead)
        return 1;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("%s::CloseIRD() : some files which is opened by %s::OpenFile() are still not closed yet(%s)\n", who,
                who, m_szName);
    for (KoCIRDFile *entry = m_OpenFiles.m_pHead; entry; entry = entry->m_pNext)
        g_Log.Print("\t(%s) is not closed\n", entry->m_pInfo ? entry->m_pInfo->szName : "");
    return 0;
}

const char *KoIResource::ResolveOutsidePath(const char *path, char *out)
{
    if (!strstr(path, ".."))
    {
        if (!koStrCopy(out, MAX_PATH, path))
            return nullptr;
        koIRDFoldPath(out);
        return out;
    }
    // Each leading ".." takes one folder off the archive's folder.
    const char *rest = path;
    int up = 0;
    while (rest[0] == '.' && rest[1] == '.' && (koIRDIsSeparator(rest[2]) || !rest[2]))
    {
        ++up;
        rest += rest[2] ? 3 : 2;
    }
    char folder[MAX_PATH];
    koStrCopy(folder, sizeof(folder), m_szFolder);
    size_t len = strlen(folder);
    while (len && koIRDIsSeparator(folder[len - 1]))
        folder[--len] = '\0';
    for (int i = 0; i < up; ++i)
    {
        char *cut = nullptr;
        for (char *p = folder; *p; ++p)
        {
            if (koIRDIsSeparator(*p))
                cut = p;
        }
        if (!cut)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Invalid File Path(%s)\n", path);
            return nullptr;
        }
        *cut = '\0';
    }
    len = strlen(folder);
    if (len + 1 + strlen(rest) >= MAX_PATH)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Invalid File Path(%s)\n", path);
        return nullptr;
    }
    memcpy(out, folder, len);
    out[len] = '\\';
    strcpy(out + len + 1, rest);
    koIRDFoldPath(out);
    return out;
}

KoCIRDFile *KoIResource::OpenFromOtherResources(const char *path, const char *resolved)
{
    if (!resolved || t_nForwardDepth >= kMaxForwardDepth)
        return nullptr;
    // The folder part of the path, in lower case.
    char folderPart[MAX_PATH];
    koStrCopy(folderPart, sizeof(folderPart), path);
    char *cut = nullptr;
    for (char *p = folderPart; *p; ++p)
    {
        if (koIRDIsSeparator(*p))
            cut = p;
    }
    if (!cut)
        return nullptr;
    *cut = '\0';
    koIRDFoldPath(folderPart);

    KoLnkList<KoIResource> &list = ResourceList();
    KoCriticalSection guard(list.m_Lock.GetCS());
    guard.EnterCS();
    for (KoIResource *other = list.m_pHead; other; other = other->m_pNext)
    {
        if (other == this || !other->m_szName[0])
            continue;
        char name[MAX_PATH];
        koStrCopy(name, sizeof(name), other->m_szName);
        koIRDFoldPath(name);
        if (!strstr(folderPart, name))
            continue;
        char folder[MAX_PATH];
        koStrCopy(folder, sizeof(folder), other->m_szFolder);
        koIRDFoldPath(folder);
        size_t len = strlen(folder);
        // An unpacked folder "X.IRD\" stands for the archive folder "X".
        if (strstr(folder, ".ird") && len >= 5)
            folder[len - 5] = '\0';
        if (!folder[0])
            continue;
        const char *at = strstr(resolved, folder);
        if (!at)
            continue;
        ++t_nForwardDepth;
        KoCIRDFile *entry = other->OpenFile(at + strlen(folder));
        --t_nForwardDepth;
        return entry;
    }
    return nullptr;
}
