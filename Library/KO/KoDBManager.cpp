/*
 * Keeps the open databases in an array of slots, together with the folders they are looked for in,
 * and gives callers plain slot indices. Open walks the folders in the order they were added, loads
 * the first file set it can open and puts database and file set into one slot. The other calls go
 * from index to slot through the same range check, so the -1 of a failed Open, like the index of a
 * closed slot, leads to no action or to null. The exported functions at the end forward to the
 * single manager object.
 */
#include "KoDBManager.h"
#include "KoLogger3.h"

#include "Platform/Base/MbString.h"

#include <cstdarg>

namespace
{
// Ends the folder name with a separator so that a file name can be appended directly: "Data"
// becomes "Data\", while "Data/" stays as it is. The length is tested first because an empty name
// has no last character to look at.
KoStr FolderOf(const char *folder)
{
    KoStr normal(folder);
    const int length = normal.Length();
    if (length == 0 || (normal[length - 1] != '/' && normal[length - 1] != '\\'))
        normal += "\\";
    return normal;
}
// Folder names in the system code page compare without case, a double-byte character whole: its
// trail byte may look like a capital and is never folded.
bool SameFolder(const KoStr &a, const KoStr &b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char *>(a.CStr()),
                    reinterpret_cast<const unsigned char *>(b.CStr())) == 0;
}
} // namespace

KoDBManager &KoDBManager::Get()
{
    static KoDBManager s_manager;
    return s_manager;
}

// Names are compared with their closing separator and without case, so "Data" and "data\" are one
// folder and the second is dropped. The position of the first is kept, and it matters: Open
// searches in this order and creates new files in the front folder.
void KoDBManager::AddPath(const char *folder)
{
    if (!folder)
        return;
    KoStr normal = FolderOf(folder);
    for (const KoStr &known : m_Folders)
    {
        if (SameFolder(known, normal))
            return;
    }
    m_Folders.push_back(normal);
}

void KoDBManager::RemovePath(const char *folder)
{
    if (!folder)
        return;
    KoStr normal = FolderOf(folder);
    for (auto it = m_Folders.begin(); it != m_Folders.end(); ++it)
    {
        if (SameFolder(*it, normal))
        {
            // AddPath lets a folder in just once, so the search can end here; going on would use
            // an iterator that erase has made invalid.
            m_Folders.erase(it);
            return;
        }
    }
}

int KoDBManager::Open(const char *name, int create, KodbFORMAT format)
{
    if (!name)
        return -1;
    const int flags = format == KODB_FORMAT_HTML ? KoDBFileSet::HTML : KoDBFileSet::BINARY;
    for (const KoStr &folder : m_Folders)
    {
        std::unique_ptr<KoDBFileSet> files(new KoDBFileSet());
        KoStr path(folder);
        path += name;
        // A file set that does not open sends the search to the next folder, while one that opens
        // but does not load ends the whole call with -1, even if a later folder holds the same
        // name.
        if (!files->Open(path, flags | KoDBFileSet::MUSTEXIST))
            continue;
        std::unique_ptr<KoDBDatabase> database(new KoDBDatabase(name));
        // A damaged file is not opened as an empty database, which a save would write over.
        if (!files->Load(*database))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("Cannot open database %s from %s.\n", name, files->GetPath().CStr());
            return -1;
        }
        int slot = 0;
        // Takes the lowest slot without a database. If slots 0 and 2 are in use and 1 is closed,
        // the loop stops at 1; if all three are in use it stops at 3, one past the end, and a slot
        // is added.
        while (slot < GetNumSlots() && m_Slots[slot].m_pDatabase)
            ++slot;
        if (slot == GetNumSlots())
            m_Slots.emplace_back();
        m_Slots[slot].m_pDatabase = std::move(database);
        m_Slots[slot].m_pFileSet = std::move(files);
        return slot;
    }
    if (!create)
        return -1;
    if (m_Folders.empty())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("No search folder to create database %s in.\n", name);
        return -1;
    }
    std::unique_ptr<KoDBFileSet> files(new KoDBFileSet());
    KoStr path(m_Folders.front());
    path += name;
    if (!files->Open(path, flags))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Cannot create database file %s.\n", path.CStr());
        return -1;
    }
    // A created database always takes a new slot at the end.
    Slot slot;
    slot.m_pDatabase.reset(new KoDBDatabase(name));
    slot.m_pFileSet = std::move(files);
    m_Slots.push_back(std::move(slot));
    return GetNumSlots() - 1;
}

// Empties the slot but leaves it in the array, so the indices of the other databases do not shift.
// A later Open may give this index out again, so a handle kept after closing can come to mean
// another database.
void KoDBManager::Close(int slot)
{
    if (!IsValid(slot))
        return;
    m_Slots[slot].m_pDatabase.reset();
    m_Slots[slot].m_pFileSet.reset();
}

void KoDBManager::Reload(int slot)
{
    // Database and file set enter and leave a slot together, so a database here means that the
    // file set pointer is set too.
    if (!GetDatabase(slot))
        return;
    m_Slots[slot].m_pFileSet->Load(*m_Slots[slot].m_pDatabase);
}

void KoDBManager::Save(int slot, KodbFORMAT format)
{
    if (!GetDatabase(slot))
        return;
    const int flags = format == KODB_FORMAT_HTML ? KoDBFileSet::HTML : KoDBFileSet::BINARY;
    m_Slots[slot].m_pFileSet->Save(*m_Slots[slot].m_pDatabase, flags);
}

KoDBTable *KoDBManager::CreateTable(int slot, const char *name, const KODBPROP *properties, int count, int keyIndex)
{
    KoDBDatabase *database = GetDatabase(slot);
    return database ? database->CreateTable(name, properties, count, keyIndex) : nullptr;
}

KoDBTable *KoDBManager::FindTable(int slot, const char *name)
{
    KoDBDatabase *database = GetDatabase(slot);
    return database ? database->FindTable(name) : nullptr;
}

KoDBDatabase *KoDBManager::GetDatabase(int slot) const
{
    return IsValid(slot) ? m_Slots[slot].m_pDatabase.get() : nullptr;
}

KoDBFileSet *KoDBManager::GetFileSet(int slot) const
{
    return IsValid(slot) ? m_Slots[slot].m_pFileSet.get() : nullptr;
}

// ---- the exported functions -----------------------------------------------------------------------

void KodbAddPath(const char *folder)
{
    KoDBManager::Get().AddPath(folder);
}

void KodbRemovePath(const char *folder)
{
    KoDBManager::Get().RemovePath(folder);
}

KoDBHANDLE KodbOpen(const char *name, int create, KodbFORMAT format)
{
    return KoDBHANDLE{KoDBManager::Get().Open(name, create, format)};
}

void KodbClose(KoDBHANDLE handle)
{
    KoDBManager::Get().Close(handle.m_nIndex);
}

void KodbReload(KoDBHANDLE handle)
{
    KoDBManager::Get().Reload(handle.m_nIndex);
}

void KodbSave(KoDBHANDLE handle, KodbFORMAT format)
{
    KoDBManager::Get().Save(handle.m_nIndex, format);
}

KoDBTable *KodbCreateTable(KoDBHANDLE handle, const char *name, int count, int keyIndex, ...)
{
    if (count < 0)
        count = 0;
    std::unique_ptr<KODBPROP[]> columns(new KODBPROP[count > 0 ? count : 1]);
    va_list args;
    va_start(args, keyIndex);
    // The arguments are read before the handle is checked, so the pairs must match count even when
    // the handle is not open.
    KoDBColumnsFromArgs(columns.get(), count, args);
    va_end(args);
    return KoDBManager::Get().CreateTable(handle.m_nIndex, name, columns.get(), count, keyIndex);
}

KoDBTable *KodbFindTable(KoDBHANDLE handle, const char *name)
{
    return KoDBManager::Get().FindTable(handle.m_nIndex, name);
}
