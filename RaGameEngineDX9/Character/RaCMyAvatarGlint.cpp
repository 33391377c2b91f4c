// The player's avatar's titles, its premium effects and part items that run for a time, and the
// premium currency balance.
#include "RaCMyAvatar.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <algorithm>

namespace
{
// The values from MSG_USE_ITEM to MSG_GLINT_EFFECT are the messages HandlePremiumMessage switches
// on, while MSG_UI_PICKET goes out to UI_MGR. PICKET_EFFECT and LOCKER_EFFECT are keys in
// m_UsingGlintEffects; the TITLE_EFFECT_ values are effect numbers looked up per title.
enum
{
    MSG_USE_ITEM = 160,
    MSG_TITLE = 192,
    MSG_PICKET_CHECK = 327,
    MSG_GLINT_SHOP = 330,
    MSG_GLINT_EFFECT = 331,
    MSG_UI_PICKET = 334,
    UI_MGR = -7,
    KIND_MASK = 0x00FFFFFF, // the item type under the kind byte
    KIND_GLINT = 105,
    PICKET_EFFECT = 4200,
    LOCKER_EFFECT = 6200, // + the locker number
    TITLE_EFFECT_EPISODE_RATE = 7,
    TITLE_EFFECT_5 = 5,
    NO_RATE = 100, // effect 7 is a percentage
    NO_EFFECT_5 = 1
};

// The title sets hold ids 0 to 255; an id outside them is a bad answer, never an index.
bool IsTitleInSet(int titleId)
{
    if (titleId >= 0 && titleId < RaMYTITLEINFO::WORDS * 32)
        return true;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("title id %d is outside the title sets\n", titleId);
    g_Log.LineSkip(1);
    return false;
}

// The checked way to change a bit: an id outside the sets is logged and leaves them unchanged. Ids
// taken straight from server answers go through here.
void SetTitle(uint32_t (&bits)[RaMYTITLEINFO::WORDS], int titleId, int on)
{
    if (IsTitleInSet(titleId))
        SetTitleBit(bits, titleId, on);
}

// absent comes back both when the manager does not exist and when the title has no effect of that
// number, so callers pass the neutral value of the effect they ask for.
int TitleEffectValue(int titleId, int number, int absent)
{
    const RaCAvatarInfoMgr *info = RaCAvatarInfoMgr::GetSingletonPtr();
    const RaTitleEffect *effect = info ? info->FindTitleEffect(titleId, number) : nullptr;
    return effect ? effect->nValue : absent;
}

void SetTitleRate(float rate)
{
    if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
        episode->SetTitleFactor(0, rate);
}

// Adds in unsigned arithmetic, because signed overflow is undefined in C++. 2147483647 plus 1
// becomes -2147483648 here.
int32_t AddWrapping(int32_t value, int32_t delta)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}
} // namespace

// ---- titles --------------------------------------------------------------------------------------

void RaCMyAvatar::EquipTitle(int titleId, int showEffect)
{
    // Id 0 means no title, and a repeat of the worn title leaves its bit, rate and effect as they
    // are.
    if (titleId == 0 || titleId == m_TitleInfo.equipped)
        return;
    // The base strips the title worn so far through StripTitle below.
    RaCAvatar::EquipTitle(titleId, showEffect);
    // Cleared only after the base call, since the StripTitle running inside it still needs the old
    // title's flag to know whether to clear that title's bit.
    m_TitleInfo.activated = 0;
    const RaCAvatarInfoMgr *info = RaCAvatarInfoMgr::GetSingletonPtr();
    const RaTitle *record = info ? info->FindTitle(titleId) : nullptr;
    // Only a title with a stat flag gets its active bit here. The activated flag remembers this
    // for StripTitle, which otherwise leaves the active set alone.
    if (record && record->nStatFlag != 0 && IsTitleInSet(titleId))
    {
        SetTitleBit(m_TitleInfo.active, titleId, 1);
        m_TitleInfo.activated = 1;
    }
    // The effect value is a percentage: 150 gives a factor of 1.5, and a title without the effect
    // gives 100 and so 1.0.
    SetTitleRate(static_cast<float>(TitleEffectValue(titleId, TITLE_EFFECT_EPISODE_RATE, NO_RATE)) * 0.01f);
    m_TitleEffect5 = TitleEffectValue(titleId, TITLE_EFFECT_5, NO_EFFECT_5);
    // Written last: until the base has stripped the old title, equipped must hold the old id, and
    // StripTitle sets it to 0.
    m_TitleInfo.equipped = titleId;
}

void RaCMyAvatar::StripTitle()
{
    if (m_TitleInfo.equipped == 0)
        return;
    RaCAvatar::StripTitle();
    // Uses the id in equipped, which therefore must not be zeroed before this.
    if (m_TitleInfo.activated)
        SetTitle(m_TitleInfo.active, m_TitleInfo.equipped, 0);
    SetTitleRate(1.0f);
    m_TitleInfo.equipped = 0;
}

// ---- premium timers ------------------------------------------------------------------------------

int RaCMyAvatar::FindGlintEffect(int effectType) const
{
    // The index found holds only until the next removal, which closes up the list.
    for (int i = 0; i < m_UsingGlintEffects.m_nCount; ++i)
        if (const RAUSINGBIEFFECTINFO *entry = m_UsingGlintEffects.GetAt(i); entry && entry->effectType == effectType)
            return i;
    return -1;
}

int RaCMyAvatar::FindGlintPart(const _ID_64 &serial) const
{
    for (int i = 0; i < m_UsingGlintParts.m_nCount; ++i)
        if (const RAUSINGBIPARTINFO *entry = m_UsingGlintParts.GetAt(i); entry && entry->serial == serial)
            return i;
    return -1;
}

// Keeps one entry per effect type, so a further use extends it: 1800 seconds left plus 3600 gives
// 5400. An entry that has run down to 0 is still listed and is filled up again.
void RaCMyAvatar::AddGlintEffectTime(int effectType, float seconds)
{
    const int index = FindGlintEffect(effectType);
    if (index >= 0)
        m_UsingGlintEffects.GetAt(index)->remainTime += seconds;
    else
        m_UsingGlintEffects.Add({effectType, seconds});
}

// The list is closed up, so that walking it by index up to its count reaches every entry.
void RaCMyAvatar::RemoveGlintEntry(int effect, int index)
{
    // A nonzero effect selects the effect list, 0 the part list. Indices found earlier may point
    // to another entry after the call.
    if (effect)
    {
        m_UsingGlintEffects.Remove(index);
        m_UsingGlintEffects.Compact();
    }
    else
    {
        m_UsingGlintParts.Remove(index);
        m_UsingGlintParts.Compact();
    }
}

// Null means either that the inventory lacks the item or that it has another period kind; callers
// treat both as untimed. The pointer refers to the inventory's item, so use it before dropping
// that item.
const RaITEMINFO *RaCMyAvatar::FindTimedGlintItem(const _ID_64 &serial)
{
    const RaITEMINFO *item = m_Inventory.FindItem(KIND_GLINT, serial.low, serial.high);
    return item && (item->periodKind == 2 || item->periodKind == 3) ? item : nullptr;
}

void RaCMyAvatar::CalcGlintItemEffect(float elapsedSeconds)
{
    // Time stops at 0 and the entry stays: 0.01 seconds left less 0.03 gives 0, not a negative
    // rest. Entries are taken out by the server's stop and end notices, not by the clock.
    for (int i = 0; i < m_UsingGlintEffects.m_nCount; ++i)
        if (RAUSINGBIEFFECTINFO *entry = m_UsingGlintEffects.GetAt(i))
            entry->remainTime = std::max(0.0f, entry->remainTime - elapsedSeconds);
    for (int i = 0; i < m_UsingGlintParts.m_nCount; ++i)
        if (RAUSINGBIPARTINFO *entry = m_UsingGlintParts.GetAt(i))
            entry->remainTime = std::max(0.0f, entry->remainTime - elapsedSeconds);
}

KoArray<RAUSINGBIEFFECTINFO> *RaCMyAvatar::GetUsingGlintEffectList()
{
    // Hands out the live list, not a copy; it belongs to the avatar and must not be kept beyond
    // its life.
    return &m_UsingGlintEffects;
}

float RaCMyAvatar::GetUsingGlintPartRemainTime(int serialLow, int serialHigh)
{
    // A part whose time has run out also gives 0, so the result alone does not tell whether an
    // entry exists.
    const int index = FindGlintPart({serialLow, serialHigh});
    return index >= 0 ? m_UsingGlintParts.GetAt(index)->remainTime : 0.0f;
}

void RaCMyAvatar::NotifyPicketEffect(int on)
{
    SendMsg(UI_MGR, MSG_UI_PICKET, on, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCMyAvatar::AppendGlintItems(const std::vector<SBMSG::_GLINT_ITEM> &items)
{
    for (const SBMSG::_GLINT_ITEM &item : items)
    {
        // The mask strips the top byte of head: 0x69000012 leaves item type 0x12.
        const _ID_64 serial = SerialOf(item.serial);
        m_Inventory.AppendGlintItem(static_cast<int>(item.head & KIND_MASK), serial.low, serial.high, item.count, 0,
                                    item.reinforceslot);
    }
}

// ---- server answers ------------------------------------------------------------------------------

int RaCMyAvatar::HandlePremiumMessage(int msg, int param, DWORD_PTR value1)
{
    // Only MSG_PICKET_CHECK does without the event in value1 and reads param instead. In the other
    // cases BodyOf gives null for a different kind of answer, so the kinds are tried in turn.
    const auto *message = reinterpret_cast<const RaCSvrEventBase *>(value1);
    switch (msg)
    {
    case MSG_USE_ITEM:
        if (const auto *use = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>(message))
        {
            if (use->err != 0)
                return 1;
            // The period kind is read from the inventory item, so the lookup has to come before
            // the drop. A resultValue of 30 minutes adds 1800 seconds; an untimed item is used up
            // without an entry.
            const _ID_64 serial = SerialOf(use->glintItemSN);
            if (FindTimedGlintItem(serial))
                AddGlintEffectTime(use->effectType, static_cast<float>(use->resultValue) * 60.0f);
            m_Inventory.DropGlintItem(serial.low, serial.high, 1);
            if (use->effectType == PICKET_EFFECT)
                NotifyPicketEffect(1);
            return 1;
        }
        if (const auto *locker = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>(message))
        {
            if (locker->err != 0)
                return 1;
            // Locker number 2 uses effect type 6202, and 60 added minutes put 3600 seconds on top
            // of what that entry has left.
            const _ID_64 serial = SerialOf(locker->idItem);
            // Every locker number has its own entry, as the lockers look them up.
            if (FindTimedGlintItem(serial))
                AddGlintEffectTime(AddWrapping(LOCKER_EFFECT, locker->idLocker),
                                   static_cast<float>(locker->addedTimeInMinute) * 60.0f);
            m_Inventory.DropGlintItem(serial.low, serial.high, 1);
            return 1;
        }
        if (const auto *equip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(message))
        {
            if (equip->err != 0)
                return 1;
            const _ID_64 serial = SerialOf(equip->idBeItem);
            // Starts at 0 so that SelectBaseAttack gets a defined value even if PutOnOff reports
            // no weapon type.
            int weaponType = 0;
            PutOnOff(1, equip->typeBeItem, serial.low, serial.high, 1, 1, weaponType, nullptr, 0);
            SelectBaseAttack(weaponType);
        }
        else if (const auto *strip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>(message))
        {
            if (strip->err != 0)
                return 1;
            const _ID_64 serial = SerialOf(strip->idBeItem);
            int weaponType = 0;
            PutOnOff(1, strip->typeBeItem, serial.low, serial.high, 0, 1, weaponType, nullptr, 0);
            // Only the answer to the pending premium request ends the wait; taking off a part of
            // another type leaves it in force.
            if (m_StripWeaponPremium == 1 && m_StripWeaponType == strip->typeBeItem)
                m_StripWeaponType = 0;
        }
        else if (const auto *start = BodyOf<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_START_NTF>(message))
            m_UsingGlintParts.Add({SerialOf(start->idBeItem), static_cast<float>(start->remainTimeInMinute) * 60.0f});
        else if (const auto *end = BodyOf<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_END_NTF>(message))
        {
            const _ID_64 serial = SerialOf(end->idBeItem);
            if (const RaITEMINFO *item = FindTimedGlintItem(serial))
            {
                // May be -1 when no entry is listed for the part; the item is still dropped below
                // if it holds no stone.
                const int index = FindGlintPart(serial);
                // A part with a stone stays, out of time, so that the stone is not lost.
                if (std::any_of(std::begin(item->stoneSlot), std::end(item->stoneSlot), [](int s) { return s != 0; }))
                {
                    if (index >= 0)
                        m_UsingGlintParts.GetAt(index)->remainTime = 0.0f;
                }
                else
                {
                    if (index >= 0)
                        RemoveGlintEntry(0, index);
                    m_Inventory.DropGlintItem(serial.low, serial.high, 1);
                }
            }
        }
        else if (const auto *renew = BodyOf<RaCSvrEvent_MSG_GAME_RENEW_GLINT_BEITEM_ANS>(message))
        {
            if (renew->err != 0)
                return 1;
            // Two items are involved: the renewed part gets the new time and the other one is used
            // up. The time replaces the old rest and is already in seconds, unlike the minutes of
            // the start notice. A part without an entry gets none here.
            const _ID_64 renewed = SerialOf(renew->idBeItemRenew);
            if (FindTimedGlintItem(renewed))
                if (const int index = FindGlintPart(renewed); index >= 0)
                    m_UsingGlintParts.GetAt(index)->remainTime = static_cast<float>(renew->remainTimeInSecond);
            const _ID_64 used = SerialOf(renew->idBeItemUse);
            m_Inventory.DropGlintItem(used.low, used.high, 1);
        }
        return 0;
    case MSG_TITLE:
        // This notice changes only the owned set; the activate and deactivate notices change only
        // the active set and leave the worn title and its activated flag alone.
        if (const auto *get = BodyOf<RaCSvrEvent_MSG_GAME_GET_TITLE_NTF>(message))
            SetTitle(m_TitleInfo.owned, get->idTitle, 1);
        else if (const auto *equip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS>(message))
        {
            if (equip->result == SBMSG::RC_SUCCEED)
                EquipTitle(equip->idTitle, 1);
        }
        else if (const auto *strip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS>(message))
        {
            if (strip->result == SBMSG::RC_SUCCEED)
                StripTitle();
        }
        else if (const auto *off = BodyOf<RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF>(message))
            SetTitle(m_TitleInfo.active, off->idTitle, 0);
        else if (const auto *on = BodyOf<RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF>(message))
            SetTitle(m_TitleInfo.active, on->idTitle, 1);
        return 1;
    case MSG_PICKET_CHECK:
        // Answers from the list, where an entry at 0 seconds still counts as on until its stop
        // notice arrives.
        if (param != 0)
            NotifyPicketEffect(FindGlintEffect(PICKET_EFFECT) >= 0 ? 1 : 0);
        return 1;
    case MSG_GLINT_EFFECT:
        if (const auto *stop = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(message))
        {
            if (const int index = FindGlintEffect(stop->effectType); index >= 0)
                RemoveGlintEntry(1, index);
            // The user interface is told even when no entry was listed.
            if (stop->effectType == PICKET_EFFECT)
                NotifyPicketEffect(0);
        }
        return 0;
    case MSG_GLINT_SHOP:
        if (const auto *buy = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>(message))
        {
            if (buy->err != 0)
                return 1;
            AppendGlintItems(buy->vecGlintItem);
            // With a nonzero price type the price is taken from the money; otherwise the answer
            // carries the new premium balance, which replaces the old one.
            if (buy->priceType != 0)
                m_Inventory.DropMoney(buy->productPrice);
            else
                m_AvatarInfo.glintHand = buy->glint;
        }
        else if (const auto *present = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>(message))
        {
            if (present->err != 0)
                return 1;
            // The sender of a present gets the remaining balance as a total, whereas the notice
            // below carries just the amount given: a balance of 100 and a gift of 50 make 150.
            m_AvatarInfo.glintHand = present->glintRemain;
        }
        else if (const auto *gift = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF>(message))
            m_AvatarInfo.glintHand = AddWrapping(m_AvatarInfo.glintHand, gift->glintPresent);
        else if (const auto *open = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>(message))
        {
            // A failed opening adds nothing but still returns 0, while a failed purchase or
            // present ends the message with 1.
            if (open->err == 0)
                AppendGlintItems(open->vecGlintItem);
        }
        return 0;
    default:
        return 0;
    }
}
