/*
 * Drives an avatar's model, worn items, decoration effects, title and glint state from engine
 * messages. MessageProc() is the way in: it changes state, queues motions or hands server messages
 * to the two Handle methods, and cases that break out of its switch go on to RaCCharacter. Visible
 * changes reach the renderer through SendMsgToRdr(). The inventory records what is worn even while
 * no model is loaded, and LoadAllModels() replays it to the renderer later. m_DecorateEffects
 * likewise remembers effect skills, so that they can be stopped and started again as the avatar
 * leaves and enters view.
 */
#include "RaCAvatar.h"
#include "VaRenderMessages.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCBaseAttackInfo.h"
#include "RaCItemDB.h"
#include "RaCSkillMgr.h"
#include "RaCharacterStates.h"
#include "RaEventClasses.h"
#include "RaGameText.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "KoFSMachine.h"
#include "KoLogger3.h"

#include <algorithm>
#include <cstring>
#include <utility>

const KoCRTClass RaCAvatar::rtClass = {"RaCAvatar", 29, static_cast<int32_t>(sizeof(RaCAvatar)),
                                       &RaCCharacter::rtClass};
// Scratch list shared by all avatars. PutOnOff() and LoadAllModels() clear it before filling it,
// so nothing may rely on its contents from one call to the next.
KoArray<RaEQUIPITEMINFO> RaCAvatar::s_ItemAry;

namespace
{
enum
{
    ENGINE = -1,
    EVENT_MGR = -4,
    MSG_DESTROY_OBJECT = 17,
    MSG_GENDER = 80,
    MSG_SERVER_IGNORED = 82,
    MSG_CLEAR_INFO = 83,
    MSG_SHOW_GENDER = 87,
    MSG_VIEW_STATE = 94,
    MSG_MOTION_MAP_CHANGED = 97,
    MSG_IDLE = 104,
    MSG_DIE = 106,
    MSG_ITEM_MOTION = 108,
    MSG_REVIVE = 112,
    MSG_SIT = 113,
    MSG_SIT_POSE = 114,
    MSG_STAND = 115,
    MSG_QUEUE_116 = 116,
    MSG_QUEUE_119 = 119,
    MSG_QUEUE_120 = 120,
    MSG_HAIR = 130,
    MSG_EXPRESSION = 131,
    MSG_FACE = 132,
    MSG_SKIN = 133,
    MSG_IDLE_MOTION = 139,
    MSG_PLAY_MOTION = 141,
    MSG_PLAY_MOTION_2 = 142,
    MSG_USE_ITEM = 160,
    MSG_RACE_RESULT = 172,
    MSG_EPISODE_RESULT = 173,
    MSG_SP_REWARD = 181,
    MSG_SPEED_CHANGE = 186,
    MSG_TITLE = 192,
    MSG_ENCHANT = 198,
    MSG_GUILD_NAME = 203,
    MSG_TRIGGER_SPEED = 214,
    MSG_TO_TWIN_67 = 235,
    MSG_EVENT = 256,
    MSG_EVENT_HANDLE = 258,
    MSG_CHAT_MOTION = 329,
    MSG_GLINT = 331,
    MSG_MOTION_CHANGE = 335,
    MSG_HAIR_ANSWER = 355,
    COMMAND_ARRIVED = 103,
    COMMAND_MOTION_END = 126,
    EVENT_END_NOW = 257,
    ITEM_DETACH = 0,
    ITEM_ATTACH = 1,
    ITEM_SAME_WORN = 16,
    KIND_BELONGING = 2,
    KIND_GLINT = 105,
    DEAD_FACE = 20,
    TRIGGER_ATTACK_SPEED = 27,
    TRIGGER_MOVE_SPEED = 28,
    GLINT_IDTAG_EFFECT = 4100,
    GLINT_PICKET_EFFECT = 4200
};

// The event kind of the other players' skill events, by its place in the table of event kinds.
constexpr int OTHER_SKILL_EVENT_KIND = RaEventTypeID("RaCOtherSkillProcess");
// MSG_EVENT_HANDLE compares incoming kinds with this number, so a negative lookup result stops the
// build instead of leaving a comparison that fails at run time.
static_assert(OTHER_SKILL_EVENT_KIND >= 0);

// The four columns of an item record that dress the model.
struct Wear
{
    int32_t nPartMask;
    int32_t nPartOption;
    int32_t nCategory; // RAWEAPON_TYPE; 0 not a weapon
    int32_t nWeaponType;
};

// Reads the glint table for a premium item and the belongings table otherwise. Without a record it
// returns false and leaves wear as it was, so the result has to be checked before wear is used.
bool WearOf(int premium, int itemType, Wear &wear)
{
    if (premium)
    {
        const RaGlintParamBeItem *record = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(itemType);
        if (!record)
            return false;
        // The names shift here: the record's nWeaponType becomes nCategory, and its nAttackSet
        // becomes nWeaponType. The branch for belongings does the same.
        wear = {record->nPartMask, record->nPartOption, record->nWeaponType, record->nAttackSet};
        return true;
    }
    const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(itemType);
    if (!record)
        return false;
    wear = {record->nPartMask, record->nPartOption, record->nWeaponType, record->nAttackSet};
    return true;
}

// The inventory calls take a serial number as two ints. A serial of 0x0000000500000007 splits into
// 7 here and 5 in SerialHigh().
int SerialLow(const RaITEMINFO &item)
{
    return static_cast<int>(static_cast<uint32_t>(item.itemSN & 0xFFFFFFFFu));
}

int SerialHigh(const RaITEMINFO &item)
{
    return static_cast<int>(static_cast<uint32_t>(item.itemSN >> 32));
}

int IsDyingOrDead(int state)
{
    return state == 4 || state == 5;
}

} // namespace

RaCAvatar::RaCAvatar()
    : m_nEventHandle(0), m_AvatarInfo(), m_nSpRewardType(0), m_nTeamID(0), m_TitleEffects(), m_GlintItemEffectInfo(),
      m_bEnableAction(1)
{
    // Two fields do not start at zero: face type 1 is the default face, and -1 marks that no title
    // sets a sit pose. Both Init() and StripTitle() have to restore the -1 after zeroing the
    // array.
    m_AvatarInfo.nFaceType = 1;
    m_TitleEffects[0] = -1;
    AddStates(g_AvatarStateRows, g_AvatarStateRowCount);
}

RaCAvatar::~RaCAvatar() = default;

const KoCRTClass *RaCAvatar::GetRTClass() const
{
    return &rtClass;
}

int RaCAvatar::GetClassType()
{
    return 29;
}

int RaCAvatar::GetCategory()
{
    return 4;
}

// ---- lifecycle -----------------------------------------------------------------------------------

int RaCAvatar::Init()
{
    m_nEventHandle = 0;
    m_AvatarInfo = RaAVATARINFO();
    std::fill(std::begin(m_TitleEffects), std::end(m_TitleEffects), 0);
    m_GlintItemEffectInfo = RAGLINTITEMEFFECTINFO();
    m_TitleEffects[0] = -1;
    m_AvatarInfo.nFaceType = 1;
    // Stored directly: no reward effect runs before the avatar is set up.
    m_nSpRewardType = 0;
    m_nTeamID = 0;
    SendMsgToRdr(RDR_CLEARED, 0, 0, 0);
    SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
    return RaCCharacter::Init();
}

void RaCAvatar::Init(void *createParam)
{
    m_nSize = 1;
    // Stays -1 until a race or episode result message stores its own value.
    m_nResultValue = -1;
    SetSpRewardType(0);
    RaCCharacter::Init(createParam);
    // The base Init() has to run first, as the check relies on the gender it leaves in m_nSort.
    // Any value but 1 or 2 is logged, the engine is asked to destroy this object by its id, and
    // the return skips the appearance messages below.
    if (m_nSort != 1 && m_nSort != 2)
    {
        // The creation data is the server message that made the avatar.
        const auto *message = static_cast<const WQMsg *>(createParam);
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCAvatar::Init] Server Event : %d, %s\n", message ? int(message->GetID()) : 0,
                    message ? message->GetName() : "");
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "[RaCAvatar::Init]에 잘못된 정보가 있습니다."
        g_Log.Print(
            "[RaCAvatar::Init]\xBF\xA1 \xC0\xDF\xB8\xF8\xB5\xC8 \xC1\xA4\xBA\xB8\xB0\xA1 \xC0\xD6\xBD\xC0\xB4\xCF"
            "\xB4\xD9.");
        g_Log.LineSkip(1);
        PostMsg(ENGINE, MSG_DESTROY_OBJECT, m_nID, DWORD_PTR(0), DWORD_PTR(0));
        return;
    }
    // Outside the AOL nothing is sent here; LoadAllModels() sends the same face, skin and hair
    // when the model is loaded. Hair type 0 means no hair item, so there is nothing to attach.
    if (IsInAOL())
    {
        SendMsgToRdr(RDR_FACE_MODEL, m_AvatarInfo.nFaceType, 0, 0);
        SendMsgToRdr(RDR_SKIN, m_AvatarInfo.nSkinType, 0, 0);
        if (m_AvatarInfo.nHairType != 0)
            SendMsgToRdr(RDR_HAIR, 1, static_cast<DWORD_PTR>(m_AvatarInfo.nHairType), 0);
    }
}

void RaCAvatar::Finish()
{
    // The running event is told to end while the inventory and the base state still exist.
    ClearEventHandle(0);
    m_Inventory.Finish();
    RaCCharacter::Finish();
}

void RaCAvatar::ClearInfo()
{
    StripTitle();
    RaCCharacter::ClearInfo();
    m_bEnableAction = 1;
    m_Inventory.Finish();
    SetSpRewardType(0);
}

void RaCAvatar::SetName(const char16_t *name, int length)
{
    RaCCharacter::SetName(name, length);
    SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
}

void RaCAvatar::StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                                   float seconds)
{
    // The speed arrives as a percentage, so 70 becomes the factor 0.7. Other types leave the move
    // speed to the base class.
    if (type == 10)
        SetMoveSpeed(static_cast<float>(moveSpeed) * 0.01f);
    RaCCharacter::StartAbnormalState(type, hpRecovery, moveSpeed, attackSpeed, seconds);
}

void RaCAvatar::ChangeMotionState(int command, int)
{
    // A running event is waiting under m_nEventHandle and is told of the arrival before the base
    // class changes the state.
    if (command == COMMAND_ARRIVED && m_nEventHandle != 0)
        SendMsg(EVENT_MGR, MSG_EVENT, m_nEventHandle, DWORD_PTR(COMMAND_ARRIVED), DWORD_PTR(0));
    // When a motion ends in state 16, the base first gets an arrival and then the motion end.
    // Calling the base directly for that arrival keeps it from being reported to the event manager
    // as a real one. The caller's second argument is ignored; the base gets 1 in both calls.
    if (command == COMMAND_MOTION_END)
    {
        const int state = GetCurState();
        if (state == 9 || state == 10)
            UpdateSpcObjects();
        else if (state == 16)
            RaCCharacter::ChangeMotionState(COMMAND_ARRIVED, 1);
    }
    RaCCharacter::ChangeMotionState(command, 1);
}

void RaCAvatar::ClearEventHandle(int value)
{
    // The handle is not zeroed here. It changes through MSG_EVENT_HANDLE and Init(), and 0 means
    // that no event is running.
    if (m_nEventHandle != 0)
        SendMsg(EVENT_MGR, MSG_EVENT, m_nEventHandle, DWORD_PTR(EVENT_END_NOW), static_cast<DWORD_PTR>(value));
}

// ---- the model and its items ---------------------------------------------------------------------

void RaCAvatar::PutOnOff(int premium, int itemType, int serialLow, int serialHigh, int putOn, int bySerial,
                         int &weaponTypeOut, const int *stones, int keepStones)
{
    // Works in a fixed order: fetch the stones, find the item's record, tell the renderer what
    // comes off, judge the weapon change, alter the inventory, then send the weapon and item
    // messages. The worn slots and the old weapon have to be read before EquipItem() or
    // StripItem() changes them. weaponTypeOut stays 0 unless a put-on changes the weapon.
    weaponTypeOut = 0;
    // Both flags are brought to exactly 0 or 1, because premium is compared with a slot's bGlint
    // and putOn is added into the last message's parameter.
    premium = premium ? 1 : 0;
    putOn = putOn ? 1 : 0;
    const int kind = premium ? KIND_GLINT : KIND_BELONGING;
    // The stones are copied: a record of the inventory moves when its lists change below.
    int stoneCopy[5] = {};
    if (bySerial)
    {
        // A negative itemType asks for the type of the item with this serial. If the inventory
        // does not hold that serial, the type goes on to WearOf() unchanged. With keepStones set,
        // the caller's stones are used as given.
        if (const RaITEMINFO *item = m_Inventory.FindItem(kind, serialLow, serialHigh))
        {
            if (itemType < 0)
                itemType = item->itemType;
            if (!keepStones)
            {
                std::memcpy(stoneCopy, item->stoneSlot, sizeof(stoneCopy));
                stones = stoneCopy;
            }
        }
    }
    else if (!keepStones)
    {
        if (const RaITEMINFO *item = m_Inventory.FindItem2(kind, itemType, nullptr))
        {
            std::memcpy(stoneCopy, item->stoneSlot, sizeof(stoneCopy));
            stones = stoneCopy;
        }
    }

    Wear wear{};
    // An unknown item ends the call before the inventory or the model is touched. A missing
    // premium record returns silently, a missing belonging is logged.
    if (!WearOf(premium, itemType, wear))
    {
        if (premium)
            return;
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCAvatar::PutOnOff] : Gender %d, ItemType %d, %s\n", m_nSort, itemType,
                    putOn ? "PutOn" : "PutOff");
        g_Log.PrintErrTag(__FILE__, __LINE__);
        // "[RaCAvatar::PutOnOff] RaBelonging 정보를 찾을 수 없습니다."
        g_Log.Print("[RaCAvatar::PutOnOff] RaBelonging \xC1\xA4\xBA\xB8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 "
                    "\xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.");
        g_Log.LineSkip(1);
        return;
    }
    const int isWeapon = wear.nCategory != 0;
    const int loaded = m_bModelLoaded;
    int weaponChanged = 0, categoryChanged = 0, sameWorn = 0;
    RaSItemModelInfo info{};

    if (putOn)
    {
        if (loaded)
        {
            s_ItemAry.Clear();
            RaSItemModelInfo worn{};
            const RaEQUIPITEMINFO *slots = m_Inventory.GetEquipSlotList();
            // Bit i of nPartMask stands for slot i, so a mask of 6 covers slots 1 and 2. Whatever
            // else is worn there goes into the list to be detached. An item that fills both slots
            // is listed once, thanks to Find(). The same item already worn is set aside in worn,
            // since it is replaced and not displaced.
            for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
            {
                if (!(wear.nPartMask & (1 << i)) || !slots[i].pItemInfo)
                    continue;
                const RaITEMINFO &held = *slots[i].pItemInfo;
                if (held.itemType == itemType && slots[i].bGlint == premium)
                {
                    sameWorn = 1;
                    worn = {premium, held.itemType, GetHighRSEffect(held.stoneSlot)};
                }
                else if (s_ItemAry.Find(slots[i]) < 0)
                    s_ItemAry.Add(slots[i]);
            }
            // The third argument tells the renderer how to read the pointer: 1 for this block with
            // its list, 0 for a single RaSItemModelInfo. Both the block and the list are only lent
            // for the duration of the call.
            if (s_ItemAry.m_nCount > 0)
            {
                RaSItemPartInfo block{wear.nPartOption, wear.nPartMask, &s_ItemAry};
                SendMsgToRdr(RDR_ITEM, ITEM_DETACH, 1, reinterpret_cast<DWORD_PTR>(&block));
            }
            if (sameWorn)
                SendMsgToRdr(RDR_ITEM, ITEM_SAME_WORN, 0, reinterpret_cast<DWORD_PTR>(&worn));
        }

        // Asked before the equip below, while the inventory still names the old weapon.
        RaITEMINFO *equipped = nullptr;
        m_Inventory.GetEquippedWeaponType(equipped);
        Wear old{};
        if (equipped && WearOf(equipped->itemCate == KIND_BELONGING ? 0 : 1, equipped->itemType, old))
        {
            const int oldPremium = equipped->itemCate == KIND_BELONGING ? 0 : 1;
            // Within one category the weapon changes only if its type differs. Across categories
            // it changes if the new item is a weapon or covers a part of the old one. Armour with
            // mask 2 beside a weapon with mask 8 therefore changes nothing, while armour with mask
            // 10 overlaps it and does.
            if (old.nCategory == wear.nCategory)
            {
                if (isWeapon && wear.nWeaponType != old.nWeaponType)
                {
                    weaponTypeOut = wear.nWeaponType;
                    weaponChanged = 1;
                }
            }
            else if (isWeapon || (wear.nPartMask & old.nPartMask))
            {
                weaponTypeOut = wear.nWeaponType;
                weaponChanged = categoryChanged = 1;
            }
            if (isWeapon && !(wear.nPartMask & old.nPartMask))
            {
                // The old weapon does not give way by the parts: it comes off first.
                const RaITEMINFO oldItem = *equipped;
                // Works from the copy in oldItem, because equipped points into the inventory that
                // the strip is about to change.
                if (loaded)
                {
                    RaSItemModelInfo oldInfo{oldPremium, oldItem.itemType, GetHighRSEffect(oldItem.stoneSlot)};
                    SendMsgToRdr(RDR_ITEM, ITEM_DETACH, 0, reinterpret_cast<DWORD_PTR>(&oldInfo));
                }
                if (bySerial)
                    m_Inventory.StripItem(oldPremium, SerialLow(oldItem), SerialHigh(oldItem));
                else
                {
                    m_Inventory.StripItem2(oldPremium, oldItem.itemType, oldItem.stoneSlot);
                    // The strip has changed the inventory, so the stones of the item about to be
                    // worn are looked up again. If it is not found, the stones fetched earlier
                    // stay in use.
                    if (!keepStones)
                        if (const RaITEMINFO *item = m_Inventory.FindItem2(kind, itemType, nullptr))
                        {
                            std::memcpy(stoneCopy, item->stoneSlot, sizeof(stoneCopy));
                            stones = stoneCopy;
                        }
                }
            }
        }
        else if (isWeapon)
        {
            // No old weapon with a known record is worn, so the weapon changes but categoryChanged
            // stays 0 and ChangeWeaponType() is not called.
            weaponTypeOut = wear.nWeaponType;
            weaponChanged = 1;
        }

        // An item the inventory does not hold has no stones: five empty slots.
        if (loaded)
            info = {premium, itemType, GetHighRSEffect(stones)};
        if (bySerial)
            m_Inventory.EquipItem(premium, serialLow, serialHigh);
        else
            m_Inventory.EquipItem2(premium, itemType, stones);
    }
    else
    {
        if (loaded)
            info = {premium, itemType, GetHighRSEffect(stones)};
        // Taking off a weapon counts as a change of category too, and the index below then falls
        // to 0.
        if (isWeapon)
            weaponChanged = categoryChanged = 1;
        if (bySerial)
            m_Inventory.StripItem(premium, serialLow, serialHigh);
        else
            m_Inventory.StripItem2(premium, itemType, nullptr);
    }

    if (weaponChanged)
    {
        // Index 0 stands for bare hands: it is sent when a weapon comes off and when an item that
        // is no weapon displaces one.
        const int index =
            wear.nCategory != 0 && putOn ? RaCBaseAttackInfo::GetWeaponIndex(wear.nCategory, wear.nWeaponType) : 0;
        SendMsgToRdr(RDR_WEAPON, index, 0, 0);
        SendMsgToRdr(RDR_WEAPON_SET, index, 0, 0);
        if (categoryChanged)
            ChangeWeaponType();
    }
    // The parameter joins two facts: 0 takes off, 1 puts on, and 17 (1 + 16) puts on an item that
    // was already worn, completing the 16 sent above.
    if (loaded)
        SendMsgToRdr(RDR_ITEM, putOn + (sameWorn ? ITEM_SAME_WORN : 0), 0, reinterpret_cast<DWORD_PTR>(&info));
}

void RaCAvatar::EquipAllItems(const int *itemTypes, const int *premiumFlags)
{
    // The list holds one type per equip slot, RA_EQUIP_SLOT_COUNT in all, and 0 or less marks an
    // empty slot. An item that fills several slots appears several times but is put on once: types
    // 12, 12, 0, 7 without flags lead to two calls, for 12 and for 7.
    if (!itemTypes)
        return;
    std::vector<std::pair<int, int>> done;
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        if (itemTypes[i] <= 0)
            continue;
        const std::pair<int, int> pair(itemTypes[i], premiumFlags ? premiumFlags[i] : 0);
        if (std::find(done.begin(), done.end(), pair) != done.end())
            continue;
        int weaponType = 0;
        PutOnOff(pair.second, pair.first, -1, -1, 1, 0, weaponType, nullptr, 0);
        done.push_back(pair);
    }
}

void RaCAvatar::LoadAllModels(int gender, const int *itemTypes, const int *premiumFlags, int value1, int value2)
{
    if (m_bModelLoaded)
        return;
    // Set before the items are handled, because PutOnOff() sends model messages only while this
    // flag is on.
    m_bModelLoaded = 1;
    const int previous = m_nSort;
    m_nSort = gender;
    SendMsgToRdr(RDR_LOAD, 0, 0, 0);
    // The set-up is skipped when the gender was already known and stays the same: 1 to 1 sends
    // nothing, while 0 to 1 and 2 to 1 do.
    if (!(previous != 0 && previous == gender))
        SendMsgToRdr(RDR_SET_UP, value1, static_cast<DWORD_PTR>(value2), 0);
    SendMsgToRdr(RDR_FACE_MODEL, m_AvatarInfo.nFaceType, 0, 0);
    // MSG_EXPRESSION is ignored for the dying and dead, so a model loaded in those states has to
    // get its dead face here.
    if (IsDyingOrDead(GetCurState()))
        SendMsgToRdr(RDR_EXPRESSION, DEAD_FACE, 1, 0);
    SendMsgToRdr(RDR_SKIN, m_AvatarInfo.nSkinType, 0, 0);
    if (m_AvatarInfo.nHairType != 0)
        SendMsgToRdr(RDR_HAIR, 1, static_cast<DWORD_PTR>(m_AvatarInfo.nHairType), 0);
    EquipAllItems(itemTypes, premiumFlags);
    LoadAllEffect(0);
}

void RaCAvatar::LoadAllModels(int batch)
{
    // The model is still there and only its effects may have been dropped, so they are started
    // again from the remembered list.
    if (m_bModelLoaded)
    {
        LoadAllEffect(1);
        return;
    }
    if (batch)
        SendMsgToRdr(RDR_BATCH, 1, 0, 0);
    // Passing m_nSort as the gender means that RDR_SET_UP is not sent again once a gender is
    // known. The null lists leave the items to the loop below.
    LoadAllModels(m_nSort, nullptr, nullptr, 0, 0);
    s_ItemAry.Clear();
    const RaEQUIPITEMINFO *slots = m_Inventory.GetEquipSlotList();
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        // These items are already equipped in the inventory, so they are sent straight to the
        // renderer and not through PutOnOff(). An item found in two slots is attached once.
        if (!slots[i].pItemInfo || s_ItemAry.Find(slots[i]) >= 0)
            continue;
        const RaITEMINFO &item = *slots[i].pItemInfo;
        RaSItemModelInfo info{slots[i].bGlint, item.itemType, GetHighRSEffect(item.stoneSlot)};
        SendMsgToRdr(RDR_ITEM, ITEM_ATTACH, 0, reinterpret_cast<DWORD_PTR>(&info));
        s_ItemAry.Add(slots[i]);
    }
    if (batch)
        SendMsgToRdr(RDR_BATCH, 0, 0, 0);
}

void RaCAvatar::UnloadModel(int clearEffects)
{
    // The list is cleared after the base has unloaded, since UnloadAllEffect() needs it to know
    // which skills to stop and give back.
    RaCCharacter::UnloadModel(clearEffects);
    m_DecorateEffects.clear();
}

// ---- effects -------------------------------------------------------------------------------------

void RaCAvatar::PlayDecoration(int skillId, int on, int waitLoading)
{
    // The avatar is both the source and the target of the skill. Skill 0 means no effect, and
    // without a skill manager the call does nothing.
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!skills || skillId == 0)
        return;
    RaSSkillTarget self;
    self.SetObject(m_nID);
    RaCSkillData request;
    request.Set(RaCSkillData::KIND_CHARACTER, m_nID, skillId, self, self, 0, nullptr, 1.0f);
    if (!on)
        skills->StopSkill(request);
    else if (waitLoading)
        skills->ActivateSkillWaitLoading(request);
    else
        skills->ActivateSkill(request, 0, 0, 0);
}

void RaCAvatar::LoadedItem(int loaded, int itemType, int stoneEffect, int premium)
{
    // Up to three skills belong to one item: the weapon's own effect and two from its stones.
    // Entries without a record stay 0 and are passed over in the loop.
    int32_t ids[3] = {0, 0, 0};
    if (const RaWeaponEffect *weapon = g_RaCItemDB.FindWeaponEffect(premium, itemType))
        ids[0] = weapon->nEffectID;
    if (stoneEffect > 0)
        if (const RaRSEffect *stone = g_RaCItemDB.FindRSEffect(stoneEffect))
        {
            ids[1] = stone->nDecoSkill1;
            ids[2] = stone->nDecoSkill2;
        }
    if (ids[0] < 1 && stoneEffect < 1)
        return;
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    for (int32_t id : ids)
    {
        if (id <= 0)
            continue;
        if (loaded)
        {
            // Recorded even outside the AOL, so that LoadAllEffect() can start the skill later.
            // The list holds one entry per loading: two items with effect 40 give two entries, and
            // unloading one of them removes one.
            m_DecorateEffects.push_back(id);
            if (IsInAOL())
            {
                if (skills)
                    skills->LoadDecorateSkill(id);
                PlayDecoration(id, 1, 1);
            }
        }
        else
        {
            // The decoration skills are counted for every avatar together: only what this avatar
            // counted is taken back, or another avatar's skill could be unloaded under it.
            auto it = std::find(m_DecorateEffects.begin(), m_DecorateEffects.end(), id);
            if (it == m_DecorateEffects.end())
                continue;
            m_DecorateEffects.erase(it);
            if (IsInAOL())
            {
                PlayDecoration(id, 0, 0);
                if (skills)
                    skills->UnloadDecorateSkill(id);
            }
        }
    }
}

void RaCAvatar::RenderItemEffect(IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore)
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!skills)
        return;
    // The skill manager is shared, so the camera set for this avatar's effects has to be replaced
    // by restore after the loop, or later skills would be drawn with it.
    skills->SetSkillCameraMatrix(camera);
    RaSSkillTarget self;
    self.SetObject(m_nID);
    RaCSkillData request;
    for (int32_t id : m_DecorateEffects)
    {
        request.Set(RaCSkillData::KIND_CHARACTER, m_nID, id, self, self, 0, nullptr, 1.0f);
        skills->RenderSkill(device, request);
    }
    skills->SetSkillCameraMatrix(restore);
}

int RaCAvatar::LoadAllEffect(int reload)
{
    // A 0 from the base ends the call before any skill is loaded, which keeps the shared load
    // counts from rising a second time.
    if (!RaCCharacter::LoadAllEffect(reload))
        return 0;
    if (m_nSpRewardType == SP_REWARD_EFFECT_TYPE)
        PlayDecoration(SP_REWARD_EFFECT_SKILL, 1, 0);
    // After a fresh model load reload is 0, as LoadedItem() starts the decorations when the items
    // arrive. It is 1 when the model stayed and its effects were unloaded.
    if (reload)
    {
        RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
        for (int32_t id : m_DecorateEffects)
        {
            if (skills)
                skills->LoadDecorateSkill(id);
            PlayDecoration(id, 1, 1);
        }
    }
    return 1;
}

int RaCAvatar::UnloadAllEffect(int forget)
{
    if (!RaCCharacter::UnloadAllEffect(forget))
        return 0;
    if (m_nSpRewardType == SP_REWARD_EFFECT_TYPE)
        PlayDecoration(SP_REWARD_EFFECT_SKILL, 0, 0);
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    // Each skill is stopped before its load is given back. The list itself is kept, so
    // LoadAllEffect(1) can bring the same effects back.
    for (int32_t id : m_DecorateEffects)
    {
        PlayDecoration(id, 0, 0);
        if (skills)
            skills->UnloadDecorateSkill(id);
    }
    return 1;
}

void RaCAvatar::SetSpRewardType(_QUEST_REWARD_TYPE type)
{
    if (type == m_nSpRewardType)
        return;
    // Only a change to or from SP_REWARD_EFFECT_TYPE touches the effect, and the old type decides
    // whether it stops or starts. Outside the AOL the type is just stored, and LoadAllEffect()
    // plays the effect when it is due.
    if ((m_nSpRewardType == SP_REWARD_EFFECT_TYPE || type == SP_REWARD_EFFECT_TYPE) && IsInAOL())
        PlayDecoration(SP_REWARD_EFFECT_SKILL, m_nSpRewardType == SP_REWARD_EFFECT_TYPE ? 0 : 1, 0);
    m_nSpRewardType = type;
}

void RaCAvatar::SetMoveSpeed(float factor)
{
    // The factor is passed by address and lives only until this call returns, so the receiver has
    // to read it at once.
    SendMsgToRdr(RDR_MOVE_SPEED, 1, 2, reinterpret_cast<DWORD_PTR>(&factor));
}

// ---- title ---------------------------------------------------------------------------------------

void RaCAvatar::EquipTitle(int title, int applyEffect)
{
    // The old title goes first, so that a title with fewer effects does not inherit values from
    // it. Title 0 therefore just removes the current one.
    StripTitle();
    if (title == 0)
        return;
    if (const RaCAvatarInfoMgr *info = RaCAvatarInfoMgr::GetSingletonPtr())
    {
        if (const RaTitle *record = info->FindTitle(title))
        {
            WireTextToMulti(record->szName, m_AvatarInfo.szTitle, RaAVATARINFO::TITLE_SIZE);
            SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
        }
        // Effect numbers 1 to 3 fill elements 0 to 2: the sit pose, the strike effect and the
        // character effect. A number without a record keeps the value StripTitle() left, -1 for
        // the pose and 0 for the others.
        for (int number = 1; number <= 3; ++number)
            if (const RaTitleEffect *effect = info->FindTitleEffect(title, number))
                m_TitleEffects[number - 1] = effect->nValue;
    }
    if (m_TitleEffects[2] != 0 && applyEffect)
        SetCharacterEffect(static_cast<unsigned long>(m_TitleEffects[2]));
}

void RaCAvatar::StripTitle()
{
    // Tested before the array is zeroed, as element 2 is the only sign that a character effect may
    // be showing.
    if (m_TitleEffects[2] != 0)
        SetCharacterEffect(0);
    std::fill(std::begin(m_TitleEffects), std::end(m_TitleEffects), 0);
    m_TitleEffects[0] = -1;
    m_AvatarInfo.szTitle[0] = '\0';
    SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
}

void RaCAvatar::ChangeWeaponType()
{
}

// ---- messages ------------------------------------------------------------------------------------

void RaCAvatar::Queue(int copyParam, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    SaveMotionState(m_MotionStateMgr.NewData(copyParam, msg, param, value1, value2));
}

void RaCAvatar::QueueTyped(int type, int id)
{
    SaveMotionState(m_MotionStateMgr.NewData(static_cast<RAMOTION_TYPE>(type), id, 0.0f, 1.0f));
}

void RaCAvatar::ViewChanged(int param)
{
    // Race and episode results set this flag, and from then on the model stays loaded and view
    // messages have no effect.
    if (m_bAlwaysInView)
        return;
    if (param == 0)
    {
        LoadAllModels(1);
        m_nSpaceScope = RASPACESCOPE_IN;
        SendMsgToRdr(RDR_VIEW_ENTERED, 0, 0, 0);
    }
    else if (param == 1)
    {
        // Leaving view drops the effects but keeps the model, so coming back takes the short path
        // in LoadAllModels(). The time out of view starts again from 0.
        UnloadAllEffect(0);
        m_nSpaceScope = RASPACESCOPE_OUT;
        m_fOutOfViewTime = 0.0f;
    }
    m_GridEntry.SetNotified(m_nSpaceScope);
}

void RaCAvatar::ChangeHair(int param, int hairType)
{
    const int current = m_AvatarInfo.nHairType;
    // With hair 7 worn, (1, 7) does nothing. (1, 9) detaches 7 with code 16, attaches 9 and stores
    // 9. (1, 0) and (0, 7) both take 7 off and store 0.
    if (hairType == current && param == 1)
        return;
    int on = param != 0;
    int concerned = hairType;
    if (hairType == 0)
    {
        on = 0;
        concerned = current;
    }
    // Without a model only the type is stored, and LoadAllModels() sends it later.
    if (m_bModelLoaded)
    {
        if (hairType != 0 && current != 0 && param != 0)
            SendMsgToRdr(RDR_HAIR, 16, static_cast<DWORD_PTR>(current), 1);
        SendMsgToRdr(RDR_HAIR, on, static_cast<DWORD_PTR>(concerned), 0);
    }
    m_AvatarInfo.nHairType = on ? hairType : 0;
}

void RaCAvatar::HandleGlintMessage(DWORD_PTR value)
{
    const auto *message = reinterpret_cast<const RaCSvrEventBase *>(value);
    RAGLINTITEMEFFECTINFO &glint = m_GlintItemEffectInfo;
    // BodyOf() yields null unless the message is of the asked type, so the chain finds the one
    // type that fits and ignores a message that fits none.
    if (const auto *stop = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(message))
    {
        if (stop->effectType == GLINT_IDTAG_EFFECT)
        {
            glint.bIDTagShow = 0;
            if (m_AvatarInfo.szGuildName[0] != '\0')
                SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
        }
        else if (stop->effectType == GLINT_PICKET_EFFECT)
            glint.bPicketShow = 0;
    }
    else if (BodyOf<RaCSvrEvent_MSG_GAME_IDTAG_EQUIP_NTF>(message))
    {
        // A repeated notice while the tag is showing changes nothing, so a background chosen since
        // then is not reset to 0.
        if (!glint.bIDTagShow)
        {
            glint.bIDTagShow = 1;
            glint.nIDTagBGType = 0;
            if (m_AvatarInfo.szGuildName[0] != '\0')
                SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
        }
    }
    else if (const auto *bg = BodyOf<RaCSvrEvent_MSG_GAME_IDTAG_BACKGROUND_CHANGE_NTF>(message))
        glint.nIDTagBGType = static_cast<int32_t>(bg->bgType);
    else if (const auto *status = BodyOf<RaCSvrEvent_MSG_GAME_PICKET_STATUS_CHANGE_ANS>(message))
    {
        // An answer with an error leaves the picket as it was; the same holds for its contents
        // below.
        if (status->err == 0)
            glint.bPicketShow = status->bShow;
    }
    else if (const auto *contents = BodyOf<RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS>(message))
    {
        if (contents->err == 0)
            WireTextToMulti(contents->contents, glint.szPicket, RAGLINTITEMEFFECTINFO::PICKET_SIZE);
    }
}

void RaCAvatar::HandleServerMessage(int msg, DWORD_PTR value)
{
    const auto *message = reinterpret_cast<const RaCSvrEventBase *>(value);
    switch (msg)
    {
    case MSG_SP_REWARD:
        if (const auto *start = BodyOf<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_START_NTF>(message))
            SetSpRewardType(static_cast<_QUEST_REWARD_TYPE>(start->typeQuestReward));
        else if (BodyOf<RaCSvrEvent_MSG_GAME_QUEST_SPECIAL_REWARD_STOP_NTF>(message))
            SetSpRewardType(0);
        break;
    case MSG_SPEED_CHANGE:
        if (const auto *speed = BodyOf<RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF>(message))
        {
            // The server sends ready factors, unlike triggers and abnormal states, whose
            // percentages are multiplied by 0.01. Move speed goes to the renderer, while attack
            // speed is kept in this object.
            SetMoveSpeed(speed->moveSpeed);
            m_fAttackVelocity = speed->attackSpeed;
        }
        break;
    case MSG_TITLE:
        if (const auto *equip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS>(message))
        {
            if (equip->result == SBMSG::RC_SUCCEED)
                EquipTitle(equip->idTitle, 1);
        }
        else if (const auto *strip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS>(message))
        {
            if (strip->result == SBMSG::RC_SUCCEED)
                StripTitle();
        }
        break;
    case MSG_GUILD_NAME:
        if (const auto *guild = BodyOf<RaCSvrEvent_MSG_GAME_GUILD_CHANGE_NAME_NTF>(message))
        {
            WireTextToMulti(guild->guildName, m_AvatarInfo.szGuildName, RaAVATARINFO::GUILD_SIZE);
            // The name is stored in any case, but the texts are refreshed only while the ID tag
            // shows. If the tag comes on later, HandleGlintMessage() refreshes them then.
            if (m_GlintItemEffectInfo.bIDTagShow)
                SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
        }
        break;
    case MSG_HAIR_ANSWER:
        // Sent to this object as MSG_HAIR, so the change takes the same way through ChangeHair()
        // and the base class as any other hair message.
        if (const auto *hair = BodyOf<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS>(message))
            SendMsg(m_nID, MSG_HAIR, 1, static_cast<DWORD_PTR>(hair->idHair), DWORD_PTR(0));
        break;
    default:
        break;
    }
}

DWORD_PTR RaCAvatar::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // A case that returns ends the message here; one that breaks also gives it to the base class
    // at the bottom. Changing one into the other adds or removes the base's part.
    switch (msg)
    {
    case MSG_GENDER:
        if (param == m_nSort && m_bModelLoaded)
            return 0;
        // The unload has to come first, because LoadAllModels() returns at once while a model is
        // loaded. The new model starts with default looks and no items, and the items are put on
        // by later calls.
        UnloadModel(1);
        m_Inventory.ClearEquipStatus();
        m_AvatarInfo.nSkinType = 0;
        m_AvatarInfo.nHairType = 0;
        m_AvatarInfo.nFaceType = 1;
        LoadAllModels(param, nullptr, nullptr, static_cast<int>(value1), static_cast<int>(value2));
        return 0;
    case MSG_SERVER_IGNORED:
        return 0;
    case MSG_CLEAR_INFO:
        ClearInfo();
        return 0;
    case MSG_SHOW_GENDER:
        if (param != 0)
            SendMsgToRdr(RDR_GENDER, m_nSort, 0, 0);
        return 0;
    case MSG_VIEW_STATE:
        ViewChanged(param);
        return 0;
    case MSG_MOTION_MAP_CHANGED:
        SendMsgToRdr(RDR_MOTION_MAP_REFRESH, 0, 0, 0);
        return 0;
    case MSG_DIE:
        SendMsgToRdr(RDR_EXPRESSION, DEAD_FACE, 1, 0);
        ClearEventHandle(0);
        break;
    case MSG_REVIVE:
        SendMsgToRdr(RDR_EXPRESSION, 0, 0, 0);
        m_MotionStateMgr.Lock(0, 0);
        break;
    case MSG_SIT:
        // Sitting queues its motion first and locks afterwards, while standing unlocks first and
        // queues afterwards. This way a request is not held up by the lock that belongs to it.
        Queue(1, msg, param, value1, value2);
        Lock(1, 0);
        return 0;
    case MSG_SIT_POSE:
        // The pose comes from the title and not from the message, and is -1 when the title gives
        // none.
        Queue(1, msg, m_TitleEffects[0], value1, value2);
        Lock(1, 0);
        return 0;
    case MSG_STAND:
        Lock(0, 0);
        Queue(0, msg, param, value1, value2);
        return 0;
    case MSG_QUEUE_116:
    case MSG_QUEUE_119:
    case MSG_QUEUE_120:
        Queue(0, msg, param, value1, value2);
        return 0;
    case MSG_HAIR:
        ChangeHair(param, static_cast<int>(value1));
        break;
    case MSG_EXPRESSION:
        if (!IsDyingOrDead(GetCurState()))
            SendMsgToRdr(RDR_EXPRESSION, param, value1, value2);
        break;
    case MSG_FACE:
        // An unchanged face ends here without reaching the base class; the skin below follows the
        // same rule.
        if (param == m_AvatarInfo.nFaceType)
            return 0;
        m_AvatarInfo.nFaceType = param;
        SendMsgToRdr(RDR_FACE_MODEL, param, value1, value2);
        break;
    case MSG_SKIN:
        if (param == m_AvatarInfo.nSkinType)
            return 0;
        m_AvatarInfo.nSkinType = param;
        SendMsgToRdr(RDR_SKIN, param, value1, value2);
        break;
    case MSG_IDLE_MOTION:
        // The idle motion is let through with empty hands or while carrying. In the other
        // take-object states it is dropped, so it does not cut into their motion.
        if (m_nTakeObjectState == RATAKEOBJ_NONE || m_nTakeObjectState == RATAKEOBJ_CARRYING)
            Queue(0, MSG_IDLE, 5, 0, 0);
        return 0;
    case MSG_PLAY_MOTION:
        SendMsgToRdr(RDR_MOTION, param, value1, value2);
        break;
    case MSG_PLAY_MOTION_2:
        SendMsgToRdr(RDR_MOTION_2, param, value1, value2);
        break;
    case MSG_USE_ITEM: {
        const auto *use =
            BodyOf<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(reinterpret_cast<const RaCSvrEventBase *>(value1));
        // A message of another type gives no use body and so no record, and is dropped together
        // with unknown items.
        const RaConsumable *record = use ? g_RaCItemDB.FindConsumablesItem(use->typeCoItem) : nullptr;
        if (!record)
            return 0;
        // Kind 1 needs state 1 and actions enabled, and passes the server message on with the
        // queued motion. Kind 3 queues the dance without those checks, and other kinds do nothing
        // here.
        if (record->nUseKind == 1)
        {
            if (GetCurState() == 1 && m_bEnableAction)
                Queue(0, MSG_ITEM_MOTION, 0, value1, value2);
        }
        else if (record->nUseKind == 3)
        {
            if (const RaDanceItem *dance = g_RaCItemDB.FindDanceItem(use->typeCoItem))
                QueueTyped(9, dance->nMotion);
        }
        return 0;
    }
    case MSG_RACE_RESULT:
    case MSG_EPISODE_RESULT:
        m_nResultValue = param;
        // Set before loading, so that a later view message cannot take the effects away from the
        // result scene.
        m_bAlwaysInView = 1;
        LoadAllModels(0);
        SendMsgToRdr(RDR_EXPRESSION, 0, 0, 0);
        SendMsgToRdr(RDR_STANCE, 1, 0, 0);
        // A race result with a nonzero value2 plays 117. Otherwise a param of 2 plays 121 on both
        // motion messages and a param of 3 plays 105. An episode result plays 121 whatever its
        // param is.
        if (msg == MSG_RACE_RESULT && value2 != 0)
            SendMsgToRdr(RDR_MOTION, 117, 0, 0);
        else if (msg == MSG_EPISODE_RESULT || param < 3)
        {
            SendMsgToRdr(RDR_MOTION, 121, 0, 0);
            SendMsgToRdr(RDR_MOTION_2, 121, 0, 0);
        }
        else
            SendMsgToRdr(RDR_MOTION, 105, 0, 0);
        break;
    case MSG_SP_REWARD:
    case MSG_TITLE:
        HandleServerMessage(msg, value1);
        break;
    case MSG_SPEED_CHANGE:
    case MSG_GUILD_NAME:
        HandleServerMessage(msg, value1);
        return 0;
    case MSG_ENCHANT:
        break;
    case MSG_TRIGGER_SPEED: {
        // A trigger's parameter array: the kind at element 1, the value at element 5.
        const auto *trigger = reinterpret_cast<const int32_t *>(value1);
        if (!trigger)
            return 0;
        const int kind = trigger[1];
        // The value is a percentage, so 150 becomes 1.5. A value of 0 is accepted, while a
        // negative one is logged and dropped below.
        float speed = static_cast<float>(trigger[5]) * 0.01f;
        if (kind != TRIGGER_ATTACK_SPEED && kind != TRIGGER_MOVE_SPEED)
            return 0;
        if (speed < 0.0f)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            if (kind == TRIGGER_ATTACK_SPEED)
                // "PC의 공격 속도 변경은 0 이상의 값으로 설정하세요!"
                g_Log.Print("PC\xC0\xC7 \xB0\xF8\xB0\xDD \xBC\xD3\xB5\xB5 \xBA\xAF\xB0\xE6\xC0\xBA 0 \xC0\xCC\xBB\xF3"
                            "\xC0\xC7 \xB0\xAA\xC0\xB8\xB7\xCE \xBC\xB3\xC1\xA4\xC7\xCF\xBC\xBC\xBF\xE4!");
            else
                // "PC의 이동 속도 변경은 0 이상의 값으로 설정하세요!"
                g_Log.Print("PC\xC0\xC7 \xC0\xCC\xB5\xBF \xBC\xD3\xB5\xB5 \xBA\xAF\xB0\xE6\xC0\xBA 0 \xC0\xCC\xBB\xF3"
                            "\xC0\xC7 \xB0\xAA\xC0\xB8\xB7\xCE \xBC\xB3\xC1\xA4\xC7\xCF\xBC\xBC\xBF\xE4!");
            g_Log.LineSkip(1);
            return 0;
        }
        if (kind == TRIGGER_ATTACK_SPEED)
            m_fAttackVelocity = speed;
        else
            SendMsgToRdr(RDR_MOVE_SPEED, 1, 2, reinterpret_cast<DWORD_PTR>(&speed));
        return 0;
    }
    case MSG_TO_TWIN_67:
        SendMsgToRdr(RDR_PASSED_AVATAR, param, value1, value2);
        break;
    case MSG_EVENT_HANDLE:
        // Only events of this kind are tracked. The handle taken here is the one that
        // ChangeMotionState() and ClearEventHandle() report to, and a param of 0 means that none
        // is running.
        if (static_cast<int>(value1) == OTHER_SKILL_EVENT_KIND)
            m_nEventHandle = param;
        return 0;
    case MSG_CHAT_MOTION:
        // The chat motion is played only when the avatar is in state 1 with empty hands and no
        // motion waiting. The sender learns the outcome from the result: 1 for queued, 0 for
        // refused.
        if (param == 1 && m_nTakeObjectState == RATAKEOBJ_NONE && GetCurState() == 1 &&
            !m_MotionStateMgr.IsExistExecutableMotion())
        {
            QueueTyped(0, static_cast<int>(value2));
            return 1;
        }
        return 0;
    case MSG_GLINT:
        HandleGlintMessage(value1);
        return 0;
    case MSG_MOTION_CHANGE:
        // A param of 1 blocks the item motion of MSG_USE_ITEM; any other value, or ClearInfo(),
        // allows it again.
        m_bEnableAction = param != 1 ? 1 : 0;
        Queue(0, msg, param, value1, value2);
        return 1;
    case MSG_HAIR_ANSWER:
        HandleServerMessage(msg, value1);
        return 1;
    default:
        break;
    }
    return RaCCharacter::MessageProc(sender, msg, param, value1, value2);
}

// ---- what others read ----------------------------------------------------------------------------

RaCItemInventory &RaCAvatar::GetInventory()
{
    // This is the live inventory. Equipping through it directly skips the model and weapon
    // messages that PutOnOff() sends.
    return m_Inventory;
}

int RaCAvatar::GetTeamID() const
{
    return m_nTeamID;
}

int RaCAvatar::GetEpisodeTeam()
{
    return m_nTeamID;
}

char *RaCAvatar::GetTitle()
{
    return m_AvatarInfo.szTitle;
}

int RaCAvatar::GetStrikeEffectID() const
{
    // 0 without a title, or when the title has no effect number 2.
    return m_TitleEffects[1];
}

const RaAVATARINFO &RaCAvatar::GetAvatarDispInfo() const
{
    return m_AvatarInfo;
}

const RAGLINTITEMEFFECTINFO &RaCAvatar::GetGlintItemEffectInfo() const
{
    return m_GlintItemEffectInfo;
}

int RaCAvatar::GetSpRewardType() const
{
    return m_nSpRewardType;
}

int RaCAvatar::GetEventHandle() const
{
    return m_nEventHandle;
}

int RaCAvatar::GetSitPose() const
{
    return m_TitleEffects[0];
}

int RaCAvatar::GetTitleCharacterEffect() const
{
    return m_TitleEffects[2];
}

int RaCAvatar::IsEnableAction() const
{
    return m_bEnableAction;
}

const std::vector<int32_t> &RaCAvatar::GetDecorateEffects() const
{
    // Refers to the live list, which LoadedItem() changes and UnloadModel() empties, so iterators
    // into it must not be kept across those calls.
    return m_DecorateEffects;
}
