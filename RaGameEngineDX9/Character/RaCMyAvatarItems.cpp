// The player's avatar's items, money, equipment and five quest slots, and the server's answers that
// change them.
#include "RaCMyAvatar.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaIGameBalanceMgr.h"
#include "RaItemMath.h"
#include "RaItemRef.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <algorithm>
#include <iterator>

namespace
{
// The MSG_ values are the message numbers that HandleItemMessage switches on. TRADE_SLOTS and
// NPC_BUY_SLOTS are the entry counts it passes along with the message's fixed arrays.
enum
{
    MSG_USE_ITEM = 160,
    MSG_NPC_TRADE = 161,
    MSG_TRADE = 179,
    MSG_LOGIN = 180,
    MSG_QUEST = 181,
    MSG_ITEM_UPDATE = 185,
    MSG_DROP_MONEY = 195,
    MSG_ENCHANT = 198,
    MSG_AUCTION = 339,
    MSG_HAIR_ANSWER = 355,
    MSG_HUNTING = 364,
    KIND_MASK = 0x00FFFFFF, // the item type under the kind byte
    KIND_GLINT = 105,
    ZONE_EPISODE = 2,
    TRADE_SLOTS = 5,
    NPC_BUY_SLOTS = 20,
    TEXT_EXTRACT_REFUSED = 8009,
    RED = 0xFF0000
};

// A potion: the battle item whose uses the episode limits and the balance log counts.
bool IsCountedBattleItem(const RaConsumable *record)
{
    // A null record is simply not counted, so the result of a database lookup can be passed in
    // without a check of its own.
    return record && record->nUseKind == 1;
}

// The item type under a reference's kind byte, and the count in the low word of its value.
int TypeOf(const SBMSG::ITEM_REF &ref)
{
    // A head of 0x05001234 gives the type 0x1234; the 5 in the top byte is the kind, which the
    // mask removes.
    return ref.head & KIND_MASK;
}

// Reads the low 32 bits as a signed number, whatever the upper half holds: a value of
// 0x0000000100000005 gives 5, and a low word of 0xFFFFFFFF gives -1.
int64_t CountOf(const SBMSG::ITEM_REF &ref)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ref.value) & 0xFFFFFFFFu));
}

const RaCSvrEventBase *MessageOf(DWORD_PTR value)
{
    // The cast checks nothing. Which message it is gets decided later, when a handler tries BodyOf
    // with one type after another.
    return reinterpret_cast<const RaCSvrEventBase *>(value);
}
} // namespace

// ---- item conversions ----------------------------------------------------------------------------

void RaCMyAvatar::AppendItems(const SBMSG::ITEM_REF *items, int count)
{
    // A null array runs no pass. The first entry that does not convert ends the loop, so a fixed
    // array may be passed at its full length when its filled entries come first; whatever follows
    // a gap is not added.
    for (int i = 0; items && i < count; ++i)
    {
        RaITEMINFO item;
        if (!ItemRefToItemInfo(items[i], item))
            break;
        m_Inventory.AppendItem(&item);
    }
}

// Follows the same rule as the ITEM_REF form: entries are taken up to the first one that does not
// convert.
void RaCMyAvatar::AppendItems(const SBMSG::ITEM_REF_EX *items, int count)
{
    for (int i = 0; items && i < count; ++i)
    {
        RaITEMINFO item;
        if (!ItemRefExToItemInfo(items[i], item))
            break;
        m_Inventory.AppendItem(&item);
    }
}

// A vector has no unused tail, so an entry that does not convert is skipped here and the ones
// after it are still added.
void RaCMyAvatar::AppendItems(const std::vector<SBMSG::ITEM_REF> &items)
{
    for (const SBMSG::ITEM_REF &ref : items)
    {
        RaITEMINFO item;
        if (ItemRefToItemInfo(ref, item))
            m_Inventory.AppendItem(&item);
    }
}

// Unlike the array form of AppendItems, this goes through all count entries and passes over those
// that do not convert, so a gap does not keep later items in the inventory.
void RaCMyAvatar::DropItems(const SBMSG::ITEM_REF *items, int count)
{
    for (int i = 0; items && i < count; ++i)
    {
        RaITEMINFO item;
        if (ItemRefToItemInfo(items[i], item))
            m_Inventory.DropItem(&item);
    }
}

void RaCMyAvatar::DropItems(const SBMSG::ITEM_REF_EX *items, int count)
{
    for (int i = 0; items && i < count; ++i)
    {
        RaITEMINFO item;
        if (ItemRefExToItemInfo(items[i], item))
            m_Inventory.DropItem(&item);
    }
}

void RaCMyAvatar::DropItems(const std::vector<SBMSG::ITEM_REF> &items)
{
    // An empty vector gives a count of 0, so the array form never reads the pointer, whatever
    // data() returns for it.
    DropItems(items.data(), static_cast<int>(items.size()));
}

// ---- equipment -----------------------------------------------------------------------------------

void RaCMyAvatar::SelectBaseAttack(int weaponType)
{
    // The callers start weaponType at 0 before PutOnOff, so 0 means that no weapon was reported,
    // and the current base attack stays.
    if (weaponType != 0)
        m_MotionStateMgr.SetBaseAttackInfo(m_BaseAttackInfo.Find(weaponType));
}

// Puts on a whole set of equipment. serials must hold RA_EQUIP_SLOT_COUNT entries, and premium is
// either null or just as long. The list of equipped serials is cleared before the null check, so a
// null serials still leaves it empty.
void RaCMyAvatar::EquipAllItems(const _ID_64 *serials, const int *premium)
{
    m_EquippedSerials.Clear();
    if (!serials)
        return;
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        const _ID_64 serial = serials[i];
        // A slot is passed over when both halves of its serial are 0 or below, or when the serial
        // was already put on in this run. One item entered in two slots is therefore put on once.
        if ((serial.low <= 0 && serial.high <= 0) || m_EquippedSerials.Find(serial) >= 0)
            continue;
        int weaponType = 0;
        // Only the serial is known here, so -1 goes in the place where HandleEquipAnswer passes
        // the item type. Without a premium array each slot counts as 0.
        PutOnOff(premium ? premium[i] : 0, -1, serial.low, serial.high, 1, 1, weaponType, nullptr, 0);
        // This entry is what the Find above checks for the slots that follow.
        m_EquippedSerials.Add(serial);
        SelectBaseAttack(weaponType);
    }
}

void RaCMyAvatar::LoadCurrentWeaponBlow()
{
    m_Inventory.LoadCurrentWeaponBlow();
}

// Remembers which weapon a strip request was sent for. HandleEquipAnswer compares the type with
// the server's answer and sets it back to 0 once that weapon is off.
void RaCMyAvatar::SetSendStripWeaponReq(int premium, int itemType)
{
    m_StripWeaponPremium = premium;
    m_StripWeaponType = itemType;
}

// Gives 0 after the answer to a remembered non-premium strip has arrived.
int RaCMyAvatar::GetStripWeaponType() const
{
    return m_StripWeaponType;
}

// ---- quests --------------------------------------------------------------------------------------

int RaCMyAvatar::FindQuestIndex(int id) const
{
    // An empty slot holds 0, so a search for id 0 finds the first free slot; HandleQuestAnswer
    // uses it that way. With no match the result is -1, which AppendQuest ignores and DropQuest
    // logs.
    for (int slot = 0; slot < RaMYAVATARINFO::QUESTS; ++slot)
        if (m_AvatarInfo.idQuests[slot] == id)
            return slot;
    return -1;
}

void RaCMyAvatar::AppendQuest(int slot, int id)
{
    // The slot usually comes straight from FindQuestIndex(0), which gives -1 when all slots are
    // taken. The quest then gets neither a slot nor an icon.
    if (slot < 0 || slot >= RaMYAVATARINFO::QUESTS)
        return;
    m_AvatarInfo.idQuests[slot] = id;
    m_Icons.Create(QUEST_ICON_KIND, id);
}

// Takes a quest out of its slot and closes the gap, so that the quests in use stay together from
// slot 0 on. The icon is released by the id passed in, not by what the slot held, so both must
// belong to the same quest.
void RaCMyAvatar::DropQuest(int iIndex, int id)
{
    // An answer about a quest that no slot holds (one gained while all slots were taken is never
    // slotted): server data, so logged and ignored, never asserted.
    if (iIndex < 0 || iIndex >= RaMYAVATARINFO::QUESTS)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("DropQuest: no slot %d for quest %d\n", iIndex, id);
        g_Log.LineSkip(1);
        return;
    }
    int32_t(&quests)[RaMYAVATARINFO::QUESTS] = m_AvatarInfo.idQuests;
    // The later quests move down by one until an empty slot or the end. Dropping index 0 of 7, 8,
    // 9, 0, 0 first gives 8, 9, 9, 0, 0 with last at 2; clearing that slot leaves 8, 9, 0, 0, 0.
    // The bound is tested before the read, so a full array is not read past its end.
    int last = iIndex;
    for (; last + 1 < RaMYAVATARINFO::QUESTS && quests[last + 1] != 0; ++last)
        quests[last] = quests[last + 1];
    quests[last] = 0;
    m_Icons.Release(QUEST_ICON_KIND, id);
}

void RaCMyAvatar::DropAllQuests()
{
    // Runs from the last slot down because DropQuest moves later quests forward. Going up with 7
    // and 8 held, dropping slot 0 would move 8 into it, slot 1 would then be empty, and 8 would
    // stay.
    for (int slot = RaMYAVATARINFO::QUESTS - 1; slot >= 0; --slot)
        if (m_AvatarInfo.idQuests[slot] != 0)
            DropQuest(slot, m_AvatarInfo.idQuests[slot]);
}

// ---- server answers ------------------------------------------------------------------------------

int RaCMyAvatar::HandleEquipAnswer(const RaCSvrEventBase *message)
{
    // Handles the equip and strip answers and the trigger that changes equipment. The result is 1
    // only for a refused equip or strip. It is 0 after a change and also for any other message,
    // which lets HandleItemMessage go on to HandleUseItemAnswer.
    int weaponType = 0;
    if (const auto *equip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(message))
    {
        if (equip->result != SBMSG::RC_SUCCEED)
            return 1;
        const _ID_64 serial = SerialOf(equip->idBeItem);
        // The 1 after the serial puts the item on; the strip branch passes 0 there, and the
        // trigger branch takes it from the message.
        PutOnOff(0, equip->typeBeItem, serial.low, serial.high, 1, 1, weaponType, nullptr, 0);
        SelectBaseAttack(weaponType);
    }
    else if (const auto *strip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(message))
    {
        if (strip->result != SBMSG::RC_SUCCEED)
            return 1;
        const _ID_64 serial = SerialOf(strip->idBeItem);
        PutOnOff(0, strip->typeBeItem, serial.low, serial.high, 0, 1, weaponType, nullptr, 0);
        // The remembered request is cleared only if it was for a non-premium weapon of this very
        // type; stripping something else leaves it waiting.
        if (m_StripWeaponPremium == 0 && m_StripWeaponType == strip->typeBeItem)
            m_StripWeaponType = 0;
    }
    else if (const auto *trigger = BodyOf<RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF>(message))
        PutOnOff(0, trigger->param[2], trigger->param[4], trigger->param[5], trigger->param[1], 1, weaponType, nullptr,
                 0);
    return 0;
}

// Gives 1 when a box, coupon or present was handled, even if its result brought no item, and when
// a use was refused. A use that succeeded gives 0, as does a message that is none of these.
int RaCMyAvatar::HandleUseItemAnswer(const RaCSvrEventBase *message)
{
    if (const auto *box = BodyOf<RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF>(message))
    {
        AppendItems(&box->item, 1);
        return 1;
    }
    if (const auto *coupon = BodyOf<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>(message))
    {
        if (coupon->result == SBMSG::RC_SUCCEED)
            AppendItems(&coupon->item, 1);
        return 1;
    }
    if (const auto *present = BodyOf<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF>(message))
    {
        if (present->result == SBMSG::RC_SUCCEED)
            AppendItems(present->vecItems);
        return 1;
    }
    const auto *use = BodyOf<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(message);
    if (!use)
        return 0;
    if (use->result != SBMSG::RC_SUCCEED)
        return 1;
    // The server's remaining count plus the one used, then the use itself.
    for (int i = 0; const RaITEMINFO *held = m_Inventory.GetItemInfo(3, i); ++i)
    {
        // The loop ends when GetItemInfo returns null. If nothing of this type is held, the
        // inventory stays as it is.
        if (held->itemType != use->typeCoItem)
            continue;
        // Brings the held count to one more than the server's remainder, so that the drop below
        // lands on it. With 4 left at the server and 7 held, wanted is 5: 2 are dropped, then 1,
        // leaving 4. With 3 held, 2 are added first. The widening comes before the addition, so
        // the largest 32-bit count does not overflow.
        const int64_t wanted = static_cast<int64_t>(use->num) + 1;
        if (held->count < wanted)
            m_Inventory.AppendConsumable(use->typeCoItem, wanted - held->count);
        else if (held->count > wanted)
            m_Inventory.DropConsumable(use->typeCoItem, held->count - wanted);
        m_Inventory.DropConsumable(use->typeCoItem, 1);
        // Only the first entry of this type is brought in line with the server.
        break;
    }
    // This counting does not depend on the loop above: it also happens when no entry of the type
    // was held.
    if (IsBattleZoneType() && IsCountedBattleItem(g_RaCItemDB.FindConsumablesItem(use->typeCoItem)))
    {
        // The episode's own count applies in that zone alone, while the balance log below counts
        // the use in each battle zone. Either manager may be absent.
        if (static_cast<int>(GetZoneType()) == ZONE_EPISODE)
            if (RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr())
                episode->UseMilk();
        if (RaIGameBalanceMgr *balance = GetGameBalanceMgr())
            balance->CountItem(use->typeCoItem);
    }
    return 0;
}

// Applies the answers about crystals, upgrades and reinforcement stones. What a failure costs
// differs by message: a refused crystallize or crystal upgrade changes nothing, while the item
// upgrades and the stone answers take their used-up items before the result is looked at.
void RaCMyAvatar::HandleEnchantAnswer(const RaCSvrEventBase *message)
{
    const int succeeded = SBMSG::RC_SUCCEED;
    // Hands over an upgraded item in its new state: the type without the kind byte, the serial and
    // the reinforcement slots.
    auto belonging = [this](const SBMSG::ITEM_REF_EX &item) {
        const _ID_64 serial = SerialOf(item.value);
        m_Inventory.AppendBelonging(item.head & KIND_MASK, serial.low, serial.high, item.reinforceslot);
    };
    // The used-up items go whatever the result; the stones change only on success.
    auto reinforce = [this, succeeded](const auto &answer) {
        // One generic lambda serves the attach, break and detach answers, which share these field
        // names. Its result tells the detach branch whether a stone is to be given back.
        DropItems(answer.vecGoneItems);
        if (answer.result != succeeded)
            return false;
        const _ID_64 serial = SerialOf(answer.beitem.value);
        // Here the kind is wanted rather than the type: a head of 0x05001234 shifted by 24 gives
        // 5. The 8-bit cast makes it signed, so a top byte of 0x80 becomes -128.
        m_Inventory.ChangeReinforceInfo(static_cast<int8_t>(answer.beitem.head >> 24), serial.low, serial.high,
                                        answer.beitem.reinforceslot);
        return true;
    };
    if (const auto *crystal = BodyOf<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>(message))
    {
        // The return comes before DropItems, so a refused crystallize keeps its materials.
        if (crystal->result != succeeded)
            return;
        DropItems(crystal->vecGoneItems);
        m_Inventory.AppendEnchantItem(TypeOf(crystal->crystal), CountOf(crystal->crystal));
    }
    else if (const auto *upgrade = BodyOf<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS>(message))
    {
        if (upgrade->result != succeeded)
            return;
        // The old crystals go out and the new ones come in, each with the count from its own
        // reference.
        m_Inventory.DropEnchantItem(TypeOf(upgrade->goneCrystal), CountOf(upgrade->goneCrystal));
        m_Inventory.AppendEnchantItem(TypeOf(upgrade->newCrystal), CountOf(upgrade->newCrystal));
    }
    else if (const auto *beitem = BodyOf<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS>(message))
    {
        DropItems(beitem->vecGoneItems);
        if (beitem->result == succeeded)
            belonging(beitem->beitem);
    }
    else if (const auto *glint = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS>(message))
    {
        DropItems(glint->vecGoneItems);
        const _ID_64 used = SerialOf(glint->glintItemSN);
        // The glint item is spent whatever the result, like the gone items above it.
        m_Inventory.DropGlintItem(used.low, used.high, 1);
        // Two further result codes also carry an item state to take over, so they are handled like
        // success here.
        if (glint->result == succeeded || glint->result == 10093 || glint->result == 10094)
            belonging(glint->beitem);
    }
    else if (const auto *attach = BodyOf<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS>(message))
        reinforce(*attach);
    else if (const auto *broken = BodyOf<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS>(message))
        reinforce(*broken);
    else if (const auto *detach = BodyOf<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS>(message))
    {
        // The stone returns to the consumables only if the detach succeeded; after a failure only
        // the gone items have left.
        if (reinforce(*detach))
            m_Inventory.AppendConsumable(TypeOf(detach->stone), CountOf(detach->stone));
    }
    else if (const auto *extract = BodyOf<RaCSvrEvent_MSG_GAME_EXTRACT_GLINT_BEITEM_ANS>(message))
    {
        if (extract->result == succeeded)
        {
            // The extracted item itself is given up, and the stones from the message take its
            // place.
            const _ID_64 serial = SerialOf(extract->idBeItem);
            m_Inventory.DropGlintItem(serial.low, serial.high, 1);
            AppendItems(extract->vecStoneItem);
        }
        else if (extract->result == 10209 &&
                 RaGameCallFilled(g_RaGameCalls.pfnAddChatMsgToAllLogs, "pfnAddChatMsgToAllLogs"))
            g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(TEXT_EXTRACT_REFUSED, nullptr, 1, 1).c_str(), RED);
    }
}

// Returns 1 for each quest message it knows, a refused one included, and 0 for anything else, so 1
// means handled and not succeeded.
int RaCMyAvatar::HandleQuestAnswer(const RaCSvrEventBase *message)
{
    if (const auto *get = BodyOf<RaCSvrEvent_MSG_GAME_GET_QUEST_NTF>(message))
    {
        // For this message and the give-up answer, 0 means refused; they are not compared with
        // RC_SUCCEED as the item answers are.
        if (get->result == 0)
            return 1;
        // With all five slots taken the quest is not shown, but its items still move.
        AppendQuest(FindQuestIndex(0), get->idQuest);
        DropItems(get->vecUseItem);
        AppendItems(get->vecAcqItem);
    }
    else if (const auto *giveUp = BodyOf<RaCSvrEvent_MSG_GAME_GIVE_UP_QUEST_ANS>(message))
    {
        if (giveUp->result == 0)
            return 1;
        // The slot is looked up by id because earlier drops may have moved the quest. If it was
        // never slotted, DropQuest only logs, and the item changes below still take place.
        DropQuest(FindQuestIndex(giveUp->idQuest), giveUp->idQuest);
        DropItems(giveUp->vecUseItem);
        AppendItems(giveUp->vecAcqItem);
    }
    else if (const auto *result = BodyOf<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF>(message))
    {
        // This notice is applied without a check of a result, and a special reward may come with
        // it.
        DropQuest(FindQuestIndex(result->idQuest), result->idQuest);
        DropItems(result->vecUseItem);
        AppendItems(result->vecAcqItem);
        if (result->spReward_sn > 0)
            if (const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(result->spReward_sn))
            {
                // The record gives minutes and the timer runs in seconds: 30 minutes become 1800.
                // CalcSpReward then counts them down.
                SetSpRewardInfo(result->spReward_sn, static_cast<float>(reward->nMinutes) * 60.0f, reward->nValue);
                // The 1 applies the reward's stat change to the avatar's values; the stop notice
                // passes 0 with the same type and value to take it back.
                ApplySpecialRewardStat(reward->nType, reward->nValue, 1, m_AvatarInfo);
                SetSpRewardType(reward->nType);
            }
    }
    else if (BodyOf<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF>(message))
    {
        // The record must be found first, because SetSpRewardInfo below sets the stored id to 0.
        // Its type and value are still needed after that to take the stat change back.
        if (const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(m_AvatarInfo.spRewardId))
        {
            SetSpRewardInfo(0, 0.0f, 0);
            ApplySpecialRewardStat(reward->nType, reward->nValue, 0, m_AvatarInfo);
            SetSpRewardType(0);
        }
    }
    else
        return 0;
    return 1;
}

void RaCMyAvatar::HandleAuctionAnswer(const RaCSvrEventBase *message)
{
    const int succeeded = SBMSG::RC_SUCCEED;
    if (const auto *bid = BodyOf<RaCSvrEvent_MSG_AUCTION_BID_ANS>(message))
    {
        // The answer carries the balance that remains, so the money is set to it and nothing is
        // subtracted here. The other auction answers work the same way.
        if (bid->result == succeeded)
            m_Inventory.SetMoney(bid->resultMoney);
    }
    else if (const auto *buy = BodyOf<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS>(message))
    {
        if (buy->result == succeeded)
            m_Inventory.SetMoney(buy->resultMoney);
    }
    else if (const auto *regist = BodyOf<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS>(message))
    {
        if (regist->result == succeeded)
        {
            m_Inventory.SetMoney(regist->resultMoney);
            // The single product is passed as an array of one. It leaves the inventory once the
            // server has accepted the listing.
            DropItems(&regist->product, 1);
        }
    }
    else if (const auto *receive = BodyOf<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(message))
    {
        const int result = receive->result;
        // Four more result codes are let through and treated like success; any other ends the
        // handling with nothing changed.
        if (result != succeeded && result != 10176 && result != 10178 && result != 10180 && result != 10182)
            return;
        // Action types 0 and 3 deliver an item, 1 and 2 deliver money, and any other value changes
        // nothing.
        if (receive->actionType == 0 || receive->actionType == 3)
        {
            // The item is not read from the answer but asked for through the game's callback. It
            // is null when the callback is not filled in or has nothing pending, and the branch
            // below then logs it.
            const RaITEMINFO *pending =
                RaGameCallFilled(g_RaGameCalls.pfnGetAuctionPendingItem, "pfnGetAuctionPendingItem")
                    ? g_RaGameCalls.pfnGetAuctionPendingItem()
                    : nullptr;
            if (pending)
            {
                // The pending item is read-only, so a local copy is handed to the inventory.
                RaITEMINFO item = *pending;
                m_Inventory.AppendItem(&item);
            }
            else
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("auction product received, but no pending item\n");
                g_Log.LineSkip(1);
            }
        }
        else if (receive->actionType == 1 || receive->actionType == 2)
            m_Inventory.SetMoney(receive->resultMoney);
    }
}

// Entry point for the messages that change items, money or quests. value1 carries the message
// object; param is used by MSG_DROP_MONEY alone. The result is 1 for a refused equip, strip, use
// or crystal answer, for a handled box, coupon or present, and for each quest message; otherwise
// it is 0.
int RaCMyAvatar::HandleItemMessage(int msg, int param, DWORD_PTR value1)
{
    const RaCSvrEventBase *message = MessageOf(value1);
    switch (msg)
    {
    case MSG_USE_ITEM:
        // The use-item handler runs only if the equip handler returned 0. The || also reduces the
        // result to 0 or 1.
        return HandleEquipAnswer(message) || HandleUseItemAnswer(message);
    case MSG_ITEM_UPDATE:
        if (const auto *update = BodyOf<RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF>(message))
            AppendItems(update->items);
        else if (const auto *remove = BodyOf<RaCSvrEvent_MSG_GAME_REMOVE_ITEM_NTF>(message))
            DropItems(remove->items);
        else if (const auto *money = BodyOf<RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF>(message))
        {
            // The amount is signed: 300 is added, and -300 becomes a drop of 300. The lowest
            // 64-bit value has no positive counterpart, so a plain negation would overflow.
            if (money->money > 0)
                m_Inventory.AppendMoney(money->money);
            else
                m_Inventory.DropMoney(RaSubSaturated<int64_t>(0, money->money));
        }
        // The premium shop passes on the balance a charge or a product present leaves.
        else if (const auto *charge = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS>(message))
        {
            // Here err 0 means success, and the message holds the new balance, not the amount
            // charged.
            if (charge->err == 0)
                m_AvatarInfo.glintHand = charge->glint;
        }
        else if (const auto *present = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(message))
        {
            if (present->err == 0)
                m_AvatarInfo.glintHand = present->glint;
        }
        // The in-game control hands a won play of the slot machine here: the prize goes into the
        // inventory and the play's price comes out of the money.
        else if (const auto *play = BodyOf<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>(message))
        {
            if (play->result == SBMSG::RC_SUCCEED)
            {
                AppendItems(&play->product.item, 1);
                // A price below zero would pay the player for the play.
                const int64_t price = play->price;
                m_Inventory.DropMoney(price > 0 ? price : 0);
            }
        }
        return 0;
    case MSG_NPC_TRADE:
        if (const auto *buy = BodyOf<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_ANS>(message))
        {
            // A result of 0 is a refusal here. The full slot count can be passed because
            // AppendItems stops at the first entry that does not convert.
            if (buy->result != 0)
            {
                AppendItems(buy->itemList, NPC_BUY_SLOTS);
                m_Inventory.DropMoney(buy->totalPrice);
            }
        }
        else if (const auto *sell = BodyOf<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_ANS>(message))
        {
            // The sale answer is applied without a result check: the listed items go and the price
            // is added.
            DropItems(sell->vecSoldItems);
            m_Inventory.AppendMoney(sell->price);
        }
        else if (const auto *exchange = BodyOf<RaCSvrEvent_MSG_GAME_NPC_ITEM_EXCHANGE_NTF>(message))
        {
            // The one-byte counts may say more than the three references the message carries.
            const int most = static_cast<int>(std::size(exchange->itemOut));
            // A count of 5 is cut to 3, the size of the array, so the loop does not read past it.
            DropItems(exchange->itemOut, std::min<int>(exchange->cntItemOut, most));
            AppendItems(exchange->itemIn, std::min<int>(exchange->cntItemIn, most));
        }
        return 0;
    case MSG_TRADE:
        if (const auto *trade = BodyOf<RaCSvrEvent_MSG_GAME_TRADE_COMPLETE_NTF>(message))
        {
            DropItems(trade->itemOut, TRADE_SLOTS);
            AppendItems(trade->itemIn, TRADE_SLOTS);
            // Both sides' money is booked as one net amount: 500 in and 200 out add 300.
            m_Inventory.AppendMoney(RaSubSaturated<int64_t>(trade->moneyIn, trade->moneyOut));
        }
        return 0;
    case MSG_LOGIN:
        if (BodyOf<RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS>(message))
        {
            ClearInfo();
            m_nSort = 0;
            m_Inventory.Finish();
            m_Locker.Finish();
        }
        return 0;
    case MSG_QUEST:
        return HandleQuestAnswer(message);
    case MSG_DROP_MONEY:
        // The amount comes in param, so this case does not touch the message object.
        m_Inventory.DropMoney(param);
        return 0;
    case MSG_ENCHANT:
        // The two crystal answers are looked at here as well as in HandleEnchantAnswer, because
        // that handler returns nothing and these two must report a refusal as 1. The remaining
        // enchant answers give 0 whatever their result.
        if (const auto *crystal = BodyOf<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>(message))
        {
            HandleEnchantAnswer(message);
            return crystal->result != SBMSG::RC_SUCCEED;
        }
        if (const auto *upgrade = BodyOf<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS>(message))
        {
            HandleEnchantAnswer(message);
            return upgrade->result != SBMSG::RC_SUCCEED;
        }
        HandleEnchantAnswer(message);
        return 0;
    case MSG_AUCTION:
        HandleAuctionAnswer(message);
        return 0;
    case MSG_HAIR_ANSWER:
        if (const auto *hair = BodyOf<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS>(message))
            m_Inventory.DropMoney(hair->reduceVell);
        return 0;
    case MSG_HUNTING:
        // Items from a hunted monster go straight into the inventory; entries that do not convert
        // are skipped.
        if (const auto *dead = BodyOf<RaCSvrEvent_MSG_GAME_HUNT_MON_DEAD_NTF>(message))
            AppendItems(dead->vecItem);
        return 0;
    default:
        return 0;
    }
}
