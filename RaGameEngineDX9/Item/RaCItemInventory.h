// RaCItemInventory: one character's items - a list per item kind, the money, the nine equipment
// slots derived from the worn items and the weapon skill of the worn weapon. Every avatar owns one;
// the player's own avatar fills it from the server's character information and item messages,
// other avatars hold only what they wear. It never talks to the server: callers change it after
// the server has decided.
//
// The lists own their records and keep insertion order; a removal shifts the later entries down.
// The slots point into the belongings and the premium items and are rebuilt by every change of
// those lists, so no caller may keep an item pointer across a change. With icons switched on
// (SetCreateTexture, the player's own inventory) every entry added or removed takes or gives back
// its icon texture. Main thread only.
#pragma once

#include "RaCItemIcons.h"
#include "RaEQUIPITEMINFO.h"
#include "RaITEMINFO.h"
#include "RaItemList.h"

#include <cstdint>
#include <vector>

class RaCItemInventory
{
  public:
    using ItemList = std::vector<RaITEMINFO>;

    RaCItemInventory();
    ~RaCItemInventory() = default;
    RaCItemInventory(const RaCItemInventory &) = delete;
    RaCItemInventory &operator=(const RaCItemInventory &) = delete;

    int Finish();
    void Clear();
    void ClearEquipStatus();
    void SetCreateTexture(int flag);

    int AppendItem(RaITEMINFO *item);
    int AppendItem(int kind, int itemType, int64_t count, int serialLo, int serialHi, const int *slots);
    int AppendBelonging(int itemType, int serialLo, int serialHi, const int *slots);
    int AppendConsumable(int itemType, int64_t count);
    int AppendQuestItem(int itemType, int64_t count);
    int AppendEnchantItem(int itemType, int64_t count);
    int AppendGlintItem(int itemType, int serialLo, int serialHi, int64_t count, int bUse, const int *slots);
    int AppendMoney(int64_t amount);
    int AppendGlintEqualUseValue(const RaITEMINFO *item);

    int DropItem(RaITEMINFO *item);
    int DropItem(int kind, int itemType, int64_t count, int serialLo, int serialHi);
    int DropBelonging(int itemType, int serialLo, int serialHi);
    int DropBelonging(int itemType, const int *slots);
    int DropConsumable(int itemType, int64_t count);
    int DropQuestItem(int itemType, int64_t count);
    int DropEnchantItem(int itemType, int64_t count);
    int DropGlintItem(int serialLo, int serialHi, int64_t count);
    int DropGlintItem(int itemType, const int *slots);
    int DropMoney(int64_t amount);

    int SetMoney(int64_t amount);
    int64_t GetMoney() const;

    RaITEMINFO *GetItemInfo(int kind, int index);
    int GetItemNum(int kind) const;
    RaITEMINFO *FindItem(int kind, int serialLo, int serialHi);
    RaITEMINFO *FindItem2(int kind, int itemType, const int *slots);
    RaITEMINFO *GetEquipItem(RAEQUIPMENT_PART part);
    RaEQUIPITEMINFO *GetEquipSlotList();
    RAWEAPON_TYPE GetEquippedWeaponType(RaITEMINFO *&item);
    RaITEMINFO *GetWeaponBlow();
    ItemList *GetGlintEqualUseValueList();

    void EquipItem(int bGlint, int serialLo, int serialHi);
    void EquipItem2(int bGlint, int itemType, const int *slots);
    void StripItem(int bGlint, int serialLo, int serialHi);
    void StripItem2(int bGlint, int itemType, const int *slots);
    void RefreshEquipSlot();
    void ChangeReinforceInfo(int kind, int serialLo, int serialHi, const int *slots);
    void LoadCurrentWeaponBlow();
    void LoadWeaponBlow(int skill);

  protected:
    int AppendStackableItem(ItemList &list, int kind, int itemType, int64_t count);
    int DropStackableItem(ItemList &list, int kind, int itemType, int64_t count);
    RaITEMINFO *FindItem2(ItemList &list, int itemType, const int *slots);
    void StripItemNoRefresh(int bGlint, RaITEMINFO *item);
    void SetWeaponBlow(RAWEAPON_TYPE weaponType, int skill);
    void CleanWeaponBlow(RAWEAPON_TYPE weaponType);

  private:
    ItemList *ListOf(int kind);
    void RemoveAt(ItemList &list, size_t index);
    void RemoveGlintAt(size_t index);
    void CreateIcon(int kind, int itemType);
    void ReleaseIcon(int kind, int itemType);
    void ReleaseWeaponBlows();

  protected:
    ItemList m_BelongingList;
    ItemList m_ConsumableList;
    ItemList m_QuestItemList;
    ItemList m_EnchantItemList;
    ItemList m_GlintItemList;
    ItemList m_WeaponBlowList;
    ItemList m_MoneyList;
    ItemList m_GlintEqualUseValueList;
    int64_t m_llMoney;
    RaEQUIPITEMINFO m_EquipSlot[RA_EQUIP_SLOT_COUNT];
    int32_t m_nGlintPartCount;
    int32_t m_bCreateTexture;

  private:
    RaCItemIcons m_Icons;
};

// The reinforce-stone effect to show for an item's five stone slots: that of the highest rank,
// the earlier slot on a tie; 0 for none or a null array.
int GetHighRSEffect(const int slots[5]);
// 1 when a belonging may change hands: a known belonging whose record and stones allow trading.
int IsBelongingTradable(const RaITEMINFO *item);
// The live inventory record of an item kept as a copy (the inventory's lists move their records on
// every change): money the money entry, belongings and premium items by serial, consumables, quest
// and enchant items by type; null for other kinds, a missing item or a missing inventory.
RaITEMINFO *FindInventoryItem(RaCItemInventory *inventory, const RaITEMINFO *item);
