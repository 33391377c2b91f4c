// RaCItemLocker: the contents of the player's storage locker as the client knows it - belongings,
// consumables, enchant items and money kept under a locker id. The player's avatar owns one; the
// locker screens read it and the locker's UI events move items between it and the inventory once
// the server reports a transfer. A reduced twin of RaCItemInventory: same records and list rules,
// no quest or premium items, no equipment, 32-bit money, and the icon textures always kept in step
// with the entries. Main thread only.
#pragma once

#include "RaCItemIcons.h"
#include "RaITEMINFO.h"
#include "RaItemList.h"

#include <cstdint>
#include <vector>

class RaCItemLocker
{
  public:
    using ItemList = std::vector<RaITEMINFO>;

    RaCItemLocker();
    ~RaCItemLocker() = default;
    RaCItemLocker(const RaCItemLocker &) = delete;
    RaCItemLocker &operator=(const RaCItemLocker &) = delete;

    int Finish();
    void Clear();
    void SetID(int id);
    int GetID() const;

    int AppendItem(RaITEMINFO *item);
    int AppendBelonging(int itemType, int serialLo, int serialHi, const int *slots);
    int AppendConsumable(int itemType, int count);
    int AppendEnchantItem(int itemType, int count);
    int AppendMoney(int amount);

    int DropItem(RaITEMINFO *item);
    int DropBelonging(int itemType, int serialLo, int serialHi);
    int DropConsumable(int itemType, int count);
    int DropEnchantItem(int itemType, int count);
    int DropMoney(int amount);

    int SetMoney(int amount);
    int GetMoney() const;

    RaITEMINFO *GetItemInfo(int kind, int index);
    int GetItemNum(int kind) const;
    RaITEMINFO *FindItem(int kind, int serialLo, int serialHi);
    RaITEMINFO *FindItem2(int kind, int itemType);

  protected:
    int AppendStackableItem(ItemList &list, int kind, int itemType, int count);
    int DropStackableItem(ItemList &list, int kind, int itemType, int count);

  private:
    ItemList *ListOf(int kind);

    int32_t m_nID;
    ItemList m_BelongingList;
    ItemList m_ConsumableList;
    ItemList m_EnchantItemList;
    ItemList m_MoneyList;
    int32_t m_nMoney;
    RaCItemIcons m_Icons;
};
