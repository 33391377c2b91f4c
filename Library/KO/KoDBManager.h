// KoDBManager: the process-wide owner of the open KoDB databases (one slot each, reused once
// closed) and of the search folders, behind the exported Kodb functions.
#pragma once

#include "KoDB.h"
#include "KoDBDatabase.h"
#include "KoDBFileSet.h"

#include <memory>
#include <vector>

class KoDBManager
{
  public:
    // Made on first use, destroyed when the library is unloaded.
    static KoDBManager &Get();

    void AddPath(const char *folder);
    void RemovePath(const char *folder);
    int Open(const char *name, int create, KodbFORMAT format);
    void Close(int slot);
    void Reload(int slot);
    void Save(int slot, KodbFORMAT format);
    KoDBTable *CreateTable(int slot, const char *name, const KODBPROP *properties, int count, int keyIndex);
    KoDBTable *FindTable(int slot, const char *name);

    int GetNumSlots() const
    {
        return static_cast<int>(m_Slots.size());
    }
    // The database of a valid slot, or null.
    KoDBDatabase *GetDatabase(int slot) const;
    KoDBFileSet *GetFileSet(int slot) const;
    int GetNumPaths() const
    {
        return static_cast<int>(m_Folders.size());
    }
    const KoStr &GetPath(int index) const
    {
        return m_Folders[index];
    }

  private:
    KoDBManager() = default;

    struct Slot
    {
        std::unique_ptr<KoDBDatabase> m_pDatabase;
        std::unique_ptr<KoDBFileSet> m_pFileSet;
    };

    // A slot index valid for the slot array.
    bool IsValid(int slot) const
    {
        return slot >= 0 && slot < GetNumSlots();
    }

    std::vector<Slot> m_Slots;
    std::vector<KoStr> m_Folders;
};
