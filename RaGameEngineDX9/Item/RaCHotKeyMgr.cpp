/*
 * Keeps the item hot keys and skill pages in one flat array of record copies, where itemCate 0
 * means empty even if other fields still hold old values. The loaders SetItemHotKeys and
 * SetSkillHotKeys write slots silently, while the player's changes remove duplicates, write the
 * slot and then notify through g_RaGameCalls. Because a slot is a copy, using an item key looks
 * the real entry up again in the inventory, so SetInventory has to come first. SetWeaponBlowSkill
 * picks the current page, and selecting or reading the selected skill depends on that page.
 */
#include "RaCHotKeyMgr.h"

#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaGameCalls.h"
#include "RaItemMath.h"

#include "KoLogger3.h"

#include <cstring>

namespace
{
const int UI_MGR_ID = -7;
const int MSG_USE_ITEM = 324; // the in-game control decides whether the item may be used now
const int KIND_BELONGING = 2;
const int KIND_CONSUMABLE = 3;
const int KIND_SKILL = 7;
const int KIND_PREMIUM = 105;

// These kinds are told apart by their 64-bit serial; the others are matched by item type alone.
bool BySerial(int kind)
{
    return kind == KIND_BELONGING || kind == KIND_PREMIUM;
}

void LogBadIndex(const char *operation, const char *what, int value)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("RaCHotKeyMgr::%s: %s %d out of range, ignored\n", operation, what, value);
}

// A skill's parameter record with its description; null when the tables lack either.
const RaSkillParam *SkillParamWithDesc(int skillId)
{
    // ReplaceSkillHotKey reads the weapon category through pCommon, so a record without it counts
    // as missing.
    const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skillId);
    return param && param->pCommon ? param : nullptr;
}
} // namespace

const KoCRTClass RaCHotKeyMgr::rtClass = {"RaCHotKeyMgr", 46, static_cast<int32_t>(sizeof(RaCHotKeyMgr)),
                                          &QxCObject::rtClass};

// Page 0 is no valid page, so SelectSkillSlot does nothing until a weapon skill has been set.
RaCHotKeyMgr::RaCHotKeyMgr() : m_HotKey{}, m_nCurPage(0), m_nSelectedSlot(0), m_pInventory(nullptr), m_bEnabled(1)
{
}

const KoCRTClass *RaCHotKeyMgr::GetRTClass() const
{
    return &rtClass;
}

int RaCHotKeyMgr::GetClassType()
{
    return 46;
}

DWORD_PTR RaCHotKeyMgr::MessageProc(int, int, int, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

void RaCHotKeyMgr::Action(float elapsedSeconds)
{
    QxCObject::Action(elapsedSeconds);
}

void RaCHotKeyMgr::SetInventory(RaCItemInventory *inventory)
{
    m_pInventory = inventory;
}

// ---- item hot keys --------------------------------------------------------------------------------

void RaCHotKeyMgr::SetItemHotKeys(int count, const int32_t kinds[], const int64_t refs[])
{
    if (!m_pInventory)
        return;
    if (count < 0 || count > ITEM_SLOTS)
    {
        LogBadIndex(__func__, "count", count);
        return;
    }
    if (count > 0 && (!kinds || !refs))
    {
        LogBadIndex(__func__, "count without arrays", count);
        return;
    }
    // Clears the first count slots and leaves the rest: a count of 3 empties slots 0 to 2 and
    // keeps 3 to 9.
    for (int i = 0; i < count; ++i)
        m_HotKey[i] = RaITEMINFO{};
    for (int i = 0; i < count; ++i)
    {
        if (kinds[i] <= 0)
            continue;
        // For kinds 2 and 105 the reference is the whole serial; for the others its low half is
        // the item type and the high half is ignored.
        const uint64_t ref = static_cast<uint64_t>(refs[i]);
        RaITEMINFO *item = BySerial(kinds[i]) ? m_pInventory->FindItem(kinds[i], RaSerialLo(ref), RaSerialHi(ref))
                                              : m_pInventory->FindItem2(kinds[i], RaSerialLo(ref), nullptr);
        // An item the inventory does not hold leaves its hot key empty.
        if (item)
            m_HotKey[i] = *item;
    }
}

void RaCHotKeyMgr::SetEnabled(int enabled)
{
    m_bEnabled = enabled;
}

int RaCHotKeyMgr::IsEnabled() const
{
    return m_bEnabled;
}

void RaCHotKeyMgr::UseItemHotKey(int slot)
{
    if (!m_bEnabled || !m_pInventory)
        return;
    if (!IsItemSlot(slot))
    {
        LogBadIndex(__func__, "slot", slot);
        return;
    }
    RaITEMINFO &hotKey = m_HotKey[slot];
    switch (hotKey.itemCate)
    {
    case KIND_BELONGING: {
        RaITEMINFO *item = FindHotKeyItem(&hotKey);
        if (!item || item->bLock)
            return;
        if (!g_RaGameCalls.pfnRequestUseItem)
        {
            g_Log.Print("RaCHotKeyMgr::UseItemHotKey: no request sender to use item %d of hot key %d\n", item->itemType,
                        slot);
            return;
        }
        // The second argument is the opposite of the worn state, 0 for a worn item and 1 for one
        // that is not, so one key serves both ways.
        g_RaGameCalls.pfnRequestUseItem(item, item->bEquip ? 0 : 1);
        return;
    }
    case KIND_CONSUMABLE: {
        if (hotKey.count <= 0)
            return;
        RaITEMINFO *item = FindHotKeyItem(&hotKey);
        // The inventory entry is looked up for its existence and its lock; the message itself
        // carries the address of the slot's record, not of that entry as for kind 105.
        if (item && !item->bLock)
            SendMsg(UI_MGR_ID, MSG_USE_ITEM, 0, reinterpret_cast<DWORD_PTR>(&hotKey), DWORD_PTR{0});
        return;
    }
    case KIND_PREMIUM: {
        RaITEMINFO *item = FindHotKeyItem(&hotKey);
        if (item && !item->bLock)
            SendMsg(UI_MGR_ID, MSG_USE_ITEM, 0, reinterpret_cast<DWORD_PTR>(item), DWORD_PTR{0});
        return;
    }
    default:
        return;
    }
}

// The kind serves the removal and the notice, while the stored record keeps its own itemCate. An
// empty record with kind 0 is accepted too: the removal then matches nothing and the slot becomes
// empty, which SwapItemHotKeys relies on.
void RaCHotKeyMgr::SetItemHotKey(int slot, int kind, const RaITEMINFO *item)
{
    if (!m_pInventory || !item)
        return;
    if (!IsItemSlot(slot))
    {
        LogBadIndex(__func__, "slot", slot);
        return;
    }
    // The item may be the record of a hot key that the removal changes.
    const RaITEMINFO copy = *item;
    // An item sits in one hot key at most.
    RemoveItemFromHotKeys(kind, &copy);
    m_HotKey[slot] = copy;
    Notify(slot, kind, &copy);
}

void RaCHotKeyMgr::ClearItemHotKey(int slot, int kind, const RaITEMINFO *item)
{
    if (!m_pInventory)
        return;
    if (!IsItemSlot(slot))
    {
        LogBadIndex(__func__, "slot", slot);
        return;
    }
    // With an item given, the removal searches the ten item slots for it; without one, the slot
    // itself is emptied whatever it holds.
    if (item)
        RemoveItemFromHotKeys(kind, item);
    else
        m_HotKey[slot].itemCate = 0; // the hot key itself, as the server is told
    Notify(slot, 0, nullptr);
}

void RaCHotKeyMgr::SwapItemHotKeys(int slotA, int slotB)
{
    if (!IsItemSlot(slotA) || !IsItemSlot(slotB))
    {
        LogBadIndex(__func__, "slot", IsItemSlot(slotA) ? slotB : slotA);
        return;
    }
    // Both records are copied before either write, because the first SetItemHotKey removes the
    // moved item from its old slot. With X in 2 and Y in 5, the first call empties 5 and puts Y in
    // 2, the second puts X in 5. The server gets one notice per slot.
    const RaITEMINFO a = m_HotKey[slotA];
    const RaITEMINFO b = m_HotKey[slotB];
    SetItemHotKey(slotA, b.itemCate, &b);
    SetItemHotKey(slotB, a.itemCate, &a);
}

// Empties matching slots without telling the server; the caller sends the notice. Clearing
// itemCate is enough, as the readers test it before the other fields.
void RaCHotKeyMgr::RemoveItemFromHotKeys(int kind, const RaITEMINFO *item)
{
    if (!item)
        return;
    for (int i = 0; i < ITEM_SLOTS; ++i)
    {
        RaITEMINFO &hotKey = m_HotKey[i];
        if (hotKey.itemCate == 0 || hotKey.itemCate != kind)
            continue;
        const bool same = BySerial(kind) ? hotKey.itemSN == item->itemSN : hotKey.itemType == item->itemType;
        if (same)
            hotKey.itemCate = 0;
    }
}

RaITEMINFO *RaCHotKeyMgr::GetItemHotKeyItem(int slot)
{
    if (!IsItemSlot(slot))
    {
        LogBadIndex(__func__, "slot", slot);
        return nullptr;
    }
    // Returns the inventory's own entry rather than the slot's copy, so the result is null for an
    // empty slot and also when the item has left the inventory.
    return m_HotKey[slot].itemCate != 0 ? FindHotKeyItem(&m_HotKey[slot]) : nullptr;
}

RaITEMINFO *RaCHotKeyMgr::FindHotKeyItem(const RaITEMINFO *slot)
{
    if (!m_pInventory || !slot)
        return nullptr;
    if (BySerial(slot->itemCate))
        return m_pInventory->FindItem(slot->itemCate, RaSerialLo(slot->itemSN), RaSerialHi(slot->itemSN));
    return m_pInventory->FindItem2(slot->itemCate, slot->itemType, nullptr);
}

// ---- skill pages ----------------------------------------------------------------------------------

void RaCHotKeyMgr::SetSkillHotKeys(int page, int count, int firstSlot, const int32_t skillIds[])
{
    if (!IsPage(page))
        return;
    // Slot 0 is the weapon's own skill; the placed skills are 1 to 9.
    if (firstSlot < 1 || firstSlot >= PAGE_SLOTS || count < 0 || count > PAGE_SLOTS - firstSlot ||
        (count > 0 && !skillIds))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCHotKeyMgr::SetSkillHotKeys: %d skills from slot %d of page %d out of range, ignored\n", count,
                    firstSlot, page);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // Page 2 from first slot 1 starts at index 10 * 2 + 1 = 21. The check above allows at most
        // 9 skills from slot 1, so a run cannot spill into the next page.
        RaITEMINFO &slot = m_HotKey[PAGE_SLOTS * page + firstSlot + i];
        slot = RaITEMINFO{};
        if (skillIds[i] <= 0)
            continue;
        slot.itemCate = KIND_SKILL;
        slot.itemType = skillIds[i];
        // For a skill record, count holds the skill's level; an unknown skill keeps its id with
        // the default count.
        if (const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skillIds[i]))
            slot.count = param->nLevel;
    }
}

void RaCHotKeyMgr::SetSkillHotKey(int page, int slot, const RaITEMINFO *item)
{
    if (!IsPage(page))
        return;
    if (slot < 1 || slot >= PAGE_SLOTS)
    {
        LogBadIndex(__func__, "slot", slot);
        return;
    }
    RaITEMINFO &target = m_HotKey[PAGE_SLOTS * page + slot];
    int skillId = 0;
    if (item && item->itemCate == KIND_SKILL)
    {
        const RaITEMINFO copy = *item; // it may be a slot of this page
        // A skill sits at most once among slots 1 to 9 of a page, so its old place is emptied
        // before the new one is written.
        RemoveSkillFromPage(page, copy.itemType);
        target = copy;
        skillId = copy.itemType;
    }
    else
    {
        // An empty slot moved here (a swap) empties this one: its stale skill id is not sent.
        target = RaITEMINFO{};
    }
    NotifySkill(page, slot, skillId);
}

void RaCHotKeyMgr::SwapSkillHotKeys(int page, int slotA, int slotB)
{
    if (!IsPage(page))
        return;
    if (slotA < 1 || slotA >= PAGE_SLOTS || slotB < 1 || slotB >= PAGE_SLOTS)
    {
        LogBadIndex(__func__, "slot", slotA < 1 || slotA >= PAGE_SLOTS ? slotA : slotB);
        return;
    }
    // Copies again, since the first call empties the moved skill's old slot. If one of the two is
    // empty, its record takes the emptying branch of SetSkillHotKey and is sent as skill 0.
    const RaITEMINFO a = m_HotKey[PAGE_SLOTS * page + slotA];
    const RaITEMINFO b = m_HotKey[PAGE_SLOTS * page + slotB];
    SetSkillHotKey(page, slotA, &b);
    SetSkillHotKey(page, slotB, &a);
}

void RaCHotKeyMgr::RemoveSkillFromPage(int page, int skillId)
{
    if (!IsPage(page))
        return;
    // Starts at 1 so that the weapon's own skill in slot 0 stays, even when it has the same id.
    for (int slot = 1; slot < PAGE_SLOTS; ++slot)
    {
        RaITEMINFO &hotKey = m_HotKey[PAGE_SLOTS * page + slot];
        if (hotKey.itemCate == KIND_SKILL && hotKey.itemType == skillId)
        {
            hotKey.itemCate = 0;
            return;
        }
    }
}

void RaCHotKeyMgr::ReplaceSkillHotKey(int oldSkillId, int newSkillId)
{
    const RaSkillParam *old = SkillParamWithDesc(oldSkillId);
    if (!old)
        return;
    // The old skill's weapon category names the page to search; other pages are not touched.
    const int page = old->pCommon->nWeaponCategory;
    if (!IsPage(page))
        return;
    for (int slot = 1; slot < PAGE_SLOTS; ++slot)
    {
        RaITEMINFO &hotKey = m_HotKey[PAGE_SLOTS * page + slot];
        if (hotKey.itemCate != KIND_SKILL || hotKey.itemType != oldSkillId)
            continue;
        // The id changes even when the new skill has no full record; in that case the slot keeps
        // the old level.
        hotKey.itemType = newSkillId;
        if (const RaSkillParam *next = SkillParamWithDesc(newSkillId))
            hotKey.count = next->nLevel;
        NotifySkill(page, slot, newSkillId);
        return;
    }
}

void RaCHotKeyMgr::SetWeaponBlowSkill(RAWEAPON_TYPE weaponType, int skillId)
{
    if (weaponType == RAWEAPON_NONE)
    {
        // Without a weapon, slot 0 of the four pages is emptied, that is indexes 10, 20, 30 and
        // 40; the placed skills stay.
        for (int page = 1; page <= PAGES; ++page)
            m_HotKey[PAGE_SLOTS * page] = RaITEMINFO{};
        m_nCurPage = 0;
        return;
    }
    if (!IsPage(weaponType))
        return;
    RaITEMINFO &blow = m_HotKey[PAGE_SLOTS * weaponType];
    blow = RaITEMINFO{};
    // Skill 0 takes the weapon's skill away: slot 0 of its page is already emptied above, and no
    // page is current afterwards.
    if (skillId == 0)
    {
        m_nCurPage = 0;
        return;
    }
    blow.itemCate = KIND_SKILL;
    blow.itemType = skillId;
    m_nCurPage = weaponType;
}

void RaCHotKeyMgr::SelectSkillSlot(int slot)
{
    if (!m_bEnabled || !IsPage(m_nCurPage))
        return;
    if (slot < 0 || slot >= PAGE_SLOTS)
    {
        LogBadIndex(__func__, "slot", slot);
        return;
    }
    // The choice is local and not sent. It also outlives a page change, so slot 3 stays selected
    // when another weapon's page becomes current.
    m_nSelectedSlot = slot;
}

int RaCHotKeyMgr::GetSelectedSkillIndex() const
{
    return m_nSelectedSlot;
}

const RaITEMINFO *RaCHotKeyMgr::GetSelectedSkillSlot() const
{
    if (!IsPage(m_nCurPage))
        return nullptr;
    return GetSkillHotKey(m_nCurPage, m_nSelectedSlot);
}

const RaITEMINFO *RaCHotKeyMgr::GetSkillHotKey(int page, int slot) const
{
    if (!IsPage(page) || slot < 0 || slot >= PAGE_SLOTS)
        return nullptr;
    const RaITEMINFO &hotKey = m_HotKey[PAGE_SLOTS * page + slot];
    // Any record that is not a skill reads as null, so callers need not test itemCate themselves.
    return hotKey.itemCate == KIND_SKILL ? &hotKey : nullptr;
}

// ---- inner helpers --------------------------------------------------------------------------------

bool RaCHotKeyMgr::IsItemSlot(int slot)
{
    return slot >= 0 && slot < ITEM_SLOTS;
}

bool RaCHotKeyMgr::IsPage(int page)
{
    // Page 0 has to be refused, because 10 * 0 + slot would land in the item hot keys.
    return page >= 1 && page <= PAGES;
}

void RaCHotKeyMgr::Notify(int slot, int kind, const RaITEMINFO *item)
{
    // A missing entry and a result of zero are both logged as not sent; the local slot has already
    // changed and is not rolled back.
    if (g_RaGameCalls.pfnSendHotKeySetNtf && g_RaGameCalls.pfnSendHotKeySetNtf(slot, kind, item))
        return;
    g_Log.Print("RaCHotKeyMgr: no request sender, hot key %d (kind %d) not sent\n", slot, kind);
}

void RaCHotKeyMgr::NotifySkill(int page, int slot, int skillId)
{
    // The message counts placed skills from 0, so slot 1 goes out as 0 and slot 9 as 8, with the
    // slot before the page.
    if (g_RaGameCalls.pfnSendSkillHotKeySetNtf && g_RaGameCalls.pfnSendSkillHotKeySetNtf(slot - 1, page, skillId))
        return;
    g_Log.Print("RaCHotKeyMgr: no request sender, skill hot key %d of page %d (skill %d) not sent\n", slot, page,
                skillId);
}
