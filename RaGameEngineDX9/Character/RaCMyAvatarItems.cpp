// The player's avatar's equipment by serials and its five quest slots.
#include "RaCMyAvatar.h"

#include "KoDebug.h"

void RaCMyAvatar::EquipAllItems(const _ID_64 *serials, const int *premium)
{
    m_EquippedSerials.Clear();
    if (!serials)
        return;
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        const _ID_64 serial = serials[i];
        if ((serial.low <= 0 && serial.high <= 0) || m_EquippedSerials.Find(serial) >= 0)
            continue;
        int weaponType = 0;
        PutOnOff(premium ? premium[i] : 0, -1, serial.low, serial.high, 1, 1, weaponType, nullptr, 0);
        m_EquippedSerials.Add(serial);
        if (weaponType != 0)
            m_MotionStateMgr.SetBaseAttackInfo(m_BaseAttackInfo.Find(weaponType));
    }
}

void RaCMyAvatar::AppendQuest(int slot, int id)
{
    if (slot < 0 || slot >= RaMYAVATARINFO::QUESTS)
        return;
    m_AvatarInfo.idQuests[slot] = id;
    m_Icons.Create(QUEST_ICON_KIND, id);
}

void RaCMyAvatar::DropQuest(int slot, int id)
{
#ifndef NDEBUG
    // An answer about a quest that no slot holds.
    if (slot < 0)
        _koDbgReport(__FILE__, __LINE__, "%s", "iIndex >= 0");
#endif
    if (slot < 0 || slot >= RaMYAVATARINFO::QUESTS)
        return;
    int32_t(&quests)[RaMYAVATARINFO::QUESTS] = m_AvatarInfo.idQuests;
    int last = slot;
    for (; last + 1 < RaMYAVATARINFO::QUESTS && quests[last + 1] != 0; ++last)
        quests[last] = quests[last + 1];
    quests[last] = 0;
    m_Icons.Release(QUEST_ICON_KIND, id);
}

void RaCMyAvatar::DropAllQuests()
{
    for (int slot = RaMYAVATARINFO::QUESTS - 1; slot >= 0; --slot)
        if (m_AvatarInfo.idQuests[slot] != 0)
            DropQuest(slot, m_AvatarInfo.idQuests[slot]);
}
