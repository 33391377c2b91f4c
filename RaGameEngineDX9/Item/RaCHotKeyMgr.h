// RaCHotKeyMgr: the player's quick slots - ten item hot keys (keys 1 to 9 and 0) and four skill
// pages of ten slots, one page per weapon category. Slot 0 of a page holds the worn weapon's own
// skill, slots 1 to 9 the skills the player placed; the page of the worn weapon is the current one
// and one of its slots the selected skill (F1 to F10). The slots hold copies of the items and
// skills; every change the player makes is told to the server, which stores the hot keys and gives
// them back with the character information on entering the game.
//
// A singleton engine object made by the object factory (kind 46) at start-up, reached at receiver
// -12 and owned by the engine. The inventory is the player's avatar's and is not owned; while there
// is none the item operations do nothing. The server notices and the item-use request go through
// the table of calls into later classes. Slot indexes from keys, screens and the server are
// checked: item slots 0 to 9, changed skill slots 1 to 9, read skill slots 0 to 9. Main thread only.
#pragma once

#include "RaCBaseMgr.h"
#include "RaEQUIPITEMINFO.h"
#include "RaITEMINFO.h"

#include <cstdint>

class RaCItemInventory;

class RaCHotKeyMgr : public RaCBaseMgr<RaCHotKeyMgr>
{
  public:
    static const KoCRTClass rtClass;
    static constexpr int ITEM_SLOTS = 10; // item hot keys 0 to 9
    static constexpr int PAGE_SLOTS = 10; // slots 0 to 9 of a skill page; slot 0 is the weapon's skill
    static constexpr int PAGES = 4;       // skill pages 1 to 4, the weapon categories
    static constexpr int SLOTS = ITEM_SLOTS + PAGES * PAGE_SLOTS;

    RaCHotKeyMgr();
    RaCHotKeyMgr(const RaCHotKeyMgr &) = delete;
    RaCHotKeyMgr &operator=(const RaCHotKeyMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override; // always 0
    void Action(float elapsedSeconds) override;

    void SetInventory(RaCItemInventory *inventory); // null: the avatar is gone
    // While off (a UI mode is on) the keys' way in, UseItemHotKey and SelectSkillSlot, does
    // nothing; on after construction.
    void SetEnabled(int enabled);
    int IsEnabled() const;
    // From the character information; kinds 2 and 105 by serial, the others by the low half's type.
    void SetItemHotKeys(int count, const int32_t kinds[], const int64_t refs[]);
    void UseItemHotKey(int slot);
    void SetItemHotKey(int slot, int kind, const RaITEMINFO *item);
    void ClearItemHotKey(int slot, int kind, const RaITEMINFO *item);
    void SwapItemHotKeys(int slotA, int slotB);
    void RemoveItemFromHotKeys(int kind, const RaITEMINFO *item);
    RaITEMINFO *GetItemHotKeyItem(int slot);
    RaITEMINFO *FindHotKeyItem(const RaITEMINFO *slot);

    void SetSkillHotKeys(int page, int count, int firstSlot, const int32_t skillIds[]);
    void SetSkillHotKey(int page, int slot, const RaITEMINFO *item); // a skill, or null to empty
    void SwapSkillHotKeys(int page, int slotA, int slotB);
    void RemoveSkillFromPage(int page, int skillId);
    void ReplaceSkillHotKey(int oldSkillId, int newSkillId); // a skill's level-up
    void SetWeaponBlowSkill(RAWEAPON_TYPE weaponType, int skillId);
    void SelectSkillSlot(int slot);
    int GetSelectedSkillIndex() const;
    // The skill page the F keys act on (m_nCurPage).
    int GetCurPage() const
    {
        return m_nCurPage;
    }
    const RaITEMINFO *GetSelectedSkillSlot() const;
    const RaITEMINFO *GetSkillHotKey(int page, int slot) const;

  protected:
    RaITEMINFO m_HotKey[SLOTS]; // 0 to 9 the item hot keys; 10 * page + slot the skill slots
    int32_t m_nCurPage;         // 1 to 4, or 0 without a weapon skill
    int32_t m_nSelectedSlot;    // of the current page
    RaCItemInventory *m_pInventory;
    int32_t m_bEnabled;

  private:
    static bool IsItemSlot(int slot);
    static bool IsPage(int page);
    void Notify(int slot, int kind, const RaITEMINFO *item);
    void NotifySkill(int page, int slot, int skillId);
};
