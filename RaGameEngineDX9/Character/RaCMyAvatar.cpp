/*
 * Runs the player's own avatar from the server messages that describe it. Init() sets up empty
 * state and publishes member addresses to the UI slots; Init(createParam) then clears the old
 * character, fills the records from a login answer or the game-entry message, and lets PostInit
 * fill the inventory, dress the avatar and set the hot keys. After that Action counts the timers
 * down, and MessageProc passes each message through a chain of handlers before the base class sees
 * it. Finish takes back the published addresses and the hot keys' inventory pointer before the
 * base class finishes.
 */
#include "RaCMyAvatar.h"
#include "VaRenderMessages.h"

#include "RaCEventCouponMgr.h"
#include "RaCGameEngine.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCLocaleString.h"
#include "RaCSceneGrid.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"

#include "KoFSMachine.h"
#include "KoLogger3.h"
#include "QxCParamNode.h"

#include <algorithm>
#include <cstring>

// 30 is also what GetClassType returns, so a change has to be made in both places.
const KoCRTClass RaCMyAvatar::rtClass = {"RaCMyAvatar", 30, static_cast<int32_t>(sizeof(RaCMyAvatar)),
                                         &RaCAvatar::rtClass};

namespace
{
enum
{
    MSG_KEY_UP = 14,
    MSG_REVIVAL = 112,
    MSG_GAUGE = 159,
    MSG_EPISODE_RESULT = 172,
    MSG_GRADE_UP = 182,
    MSG_STATE_UPDATE = 186,
    MSG_CHANGE_STATE = 214,
    MSG_HUNTING = 364,
    MSG_PRE_INIT = 365,
    MOTION_STAND = 's',
    UI_KIND_INT = 1,
    UI_KIND_RECORD = 5,
    KIND_MASK = 0x00FFFFFF, // the item type under the kind byte
    RED = 0xFF0000,
    TEXT_HUNT_LEVEL_UP = 7201,
    TEXT_DEX_LEVEL_UP = 7144,
    TEXT_WEAPON_NAMES = 7139, // + the weapon category
    TEXT_SKILL_LEVEL_UP = 7134
};

// The UI object slots the avatar publishes.
enum
{
    SLOT_XFORM = 0,
    SLOT_INVENTORY = 1,
    SLOT_LOCKER = 2,
    SLOT_GENDER = 3,
    SLOT_NAME = 4,
    SLOT_HP = 5,
    SLOT_DISP_INFO = 6,
    SLOT_MY_INFO = 7,
    SLOT_TITLES = 8,
    SLOT_TITLE_EFFECT5 = 11,
    SLOT_SP_REWARD_TYPE = 12,
    SLOT_SP_REWARD = 13,
    SLOT_INTERACTION = 14
};

// The slot receives the member's address, so later changes to the member need no new call. Nothing
// is published when the call table has no such entry.
void Publish(int slot, int kind, const void *pointer)
{
    if (RaGameCallFilled(g_RaGameCalls.pfnSetUIObjectSlot, "pfnSetUIObjectSlot"))
        g_RaGameCalls.pfnSetUIObjectSlot(slot, kind, pointer);
}

void Unpublish(int slot)
{
    if (RaGameCallFilled(g_RaGameCalls.pfnClearUIObjectSlot, "pfnClearUIObjectSlot"))
        g_RaGameCalls.pfnClearUIObjectSlot(slot);
}

// The five reinforce-stone slots of a wire item as the inventory keeps them.
bool IsLoginAnswer(int id)
{
    return id == RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS::MSG_ID ||
           id == RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS::MSG_ID;
}

// The character of the login answers (both carry it at the same place).
const SBMSG::CHAR_DISP_INFO *LoginCharacter(const RaCSvrEventBase *message)
{
    if (const auto *login = BodyOf<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(message))
        return &login->infoChar;
    if (const auto *trust = BodyOf<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>(message))
        return &trust->infoChar;
    return nullptr;
}

template <size_t N> void WorldNameOf(const char16_t (&wire)[N], char *out)
{
    WireTextToMulti(wire, out, RaCMyAvatar::WORLD_NAME_SIZE);
}
} // namespace

RaCMyAvatar::RaCMyAvatar()
    : m_CurReserve(), m_NextReserve(), m_TitleInfo(), m_AutoAttackMode(0), m_WorldName(), m_MoveStartCellX(0),
      m_MoveStartCellZ(0), m_CanAttack(1), m_CanMove(1), m_SitPending(0), m_StripWeaponPremium(0), m_StripWeaponType(0),
      m_TitleEffect5(1)
{
    // The lists get their critical sections here and their storage only later, from Create in
    // Init().
    m_EquippedSerials.m_Lock.CreateCS();
    m_UsingGlintEffects.m_Lock.CreateCS();
    m_UsingGlintParts.m_Lock.CreateCS();
}

RaCMyAvatar::~RaCMyAvatar() = default;

const KoCRTClass *RaCMyAvatar::GetRTClass() const
{
    return &rtClass;
}

int RaCMyAvatar::GetClassType()
{
    return 30;
}

// This class has its own m_AvatarInfo, which hides the base class's record of the same name. The
// unqualified name means the own record; the one other code in this file calls DispInfo is reached
// only by the qualified name.
RaAVATARINFO &RaCMyAvatar::DispInfo()
{
    return RaCAvatar::m_AvatarInfo;
}

// ---- lifecycle -----------------------------------------------------------------------------------

void RaCMyAvatar::PublishInit()
{
    Publish(SLOT_XFORM, UI_KIND_RECORD, &m_matXform);
    Publish(SLOT_INVENTORY, UI_KIND_RECORD, &m_Inventory);
    Publish(SLOT_LOCKER, UI_KIND_RECORD, &m_Locker);
    Publish(SLOT_NAME, UI_KIND_RECORD, m_szName);
    Publish(SLOT_TITLE_EFFECT5, UI_KIND_INT, &m_TitleEffect5);
    Publish(SLOT_SP_REWARD_TYPE, UI_KIND_INT, &m_nSpRewardType);
    Publish(SLOT_SP_REWARD, UI_KIND_RECORD, &m_AvatarInfo.spRewardId);
    Publish(SLOT_INTERACTION, UI_KIND_RECORD, &m_Interaction);
}

// These addresses are published once the records hold a character; PublishInit handles the others
// before any message has come.
void RaCMyAvatar::PublishCharacter()
{
    Publish(SLOT_GENDER, UI_KIND_INT, &m_nSort);
    Publish(SLOT_DISP_INFO, UI_KIND_RECORD, &DispInfo());
    Publish(SLOT_MY_INFO, UI_KIND_RECORD, &m_AvatarInfo);
    Publish(SLOT_TITLES, UI_KIND_RECORD, &m_TitleInfo);
    Publish(SLOT_HP, UI_KIND_RECORD, &m_nHP);
}

// Prepares everything that needs no character; the overload with the message fills it in later.
// The result is the base class's alone.
int RaCMyAvatar::Init()
{
    PublishInit();
    m_AutoAttackMode = 0;
    m_CurReserve.type = RARESERVE_NONE;
    m_NextReserve.type = RARESERVE_NONE;
    m_EquippedSerials.Create(9, 1);
    m_UsingGlintEffects.Create(20, 1);
    m_UsingGlintParts.Create(20, 1);
    m_WorldName[0] = '\0';
    // A table that does not load is logged by the table and leaves the avatar without basic attacks.
    m_BaseAttackInfo.LoadSkillIDInfo();
    m_MotionStateMgr.SetWaitable(0);
    m_AvatarInfo = RaMYAVATARINFO();
    m_MoveStartCellX = m_MoveStartCellZ = 0;
    m_Interaction.route.Reset();
    m_Interaction.m_FinishBlow = 0;
    const int result = RaCAvatar::Init();
    m_bAlwaysInView = 1;
    m_Inventory.Clear();
    m_Locker.Clear();
    m_TitleInfo.activated = 0;
    m_TitleInfo.equipped = 0;
    return result;
}

// createParam is a server message: one of the two login answers or the game-entry message. With
// anything else, null included, base stays zeroed and the avatar gets no character data. ClearInfo
// comes first, because the branches below append to the quest and timer lists.
void RaCMyAvatar::Init(void *createParam)
{
    const auto *message = static_cast<const RaCSvrEventBase *>(createParam);
    ClearInfo();
    RaAVATARBASEINFO base{};
    int title = 0;
    const int id = message ? message->GetID() : 0;
    if (IsLoginAnswer(id))
    {
        // The pointer is dereferenced untested because IsLoginAnswer accepts the same two messages
        // as LoginCharacter; a new login message has to be added to both.
        const SBMSG::CHAR_DISP_INFO &character = *LoginCharacter(message);
        m_nServerID = character.idChar;
        if (const auto *login = BodyOf<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(message))
            WorldNameOf(login->worldName, m_WorldName);
        else
            WorldNameOf(BodyOf<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>(message)->worldName, m_WorldName);
        BuildMyAvatarInfoFromDisp(character, m_AvatarInfo, base, DispInfo());
        m_bNoCentre = 1;
    }
    else if (const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(message))
    {
        const SBMSG::CHAR_PLAY_INFO &play = info->playinfo;
        m_nServerID = play.idChar;
        BuildMyAvatarInfo(play, m_AvatarInfo, base, DispInfo(), m_TitleInfo);
        // A reward the item table does not know is not set, which leaves the zero reward ClearInfo
        // has put there.
        if (const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(info->idQuestReward))
            SetSpRewardInfo(info->idQuestReward, static_cast<float>(info->remainQuestRewardSecond), reward->nValue);
        // Effects still running from before are stopped first, by the low 16 bits of the state.
        if (const unsigned long bits = GetAbnormalState())
        {
            StopAbnormalState(static_cast<unsigned short>(bits));
            SetAbnormalEffect(0xFFFF, 0);
        }
        ClearHPRecInfo();
        m_Inventory.SetCreateTexture(1);
        m_bNoCentre = 0;
        title = play.equipedTitle;
        // Empty quest entries are squeezed out.
        int slot = 0;
        // slot advances only for a used entry: {0, 12, 0, 7} puts quest 12 in slot 0 and quest 7
        // in slot 1.
        for (int32_t quest : play.idQuests)
            if (quest > 0)
                AppendQuest(slot++, quest);
        CopyGlintItemEffectInfo(info->infoGlintItemEffect, m_GlintItemEffectInfo);
        for (const SBMSG::_CHAR_GLINTITEM_EFFECT_LIST &effect : info->vecGlintItemEffect)
        {
            int32_t type = 0;
            // Copied as bytes, since the wire field is not declared as an int.
            std::memcpy(&type, effect.effectType, sizeof(type));
            m_UsingGlintEffects.Add({type, static_cast<float>(effect.remainTimeInSecond)});
        }
        // The receiver reads these by position. The first two go through as sent; the other five
        // are inverted, so a 0 on the wire becomes 1.
        const int32_t flags[7] = {info->bGlintPresent, info->bProductPresent,     !info->bHistoryGlint,
                                  !info->bPresentBox,  !info->bHistoryPresentRcv, !info->bHistoryPresentSnd,
                                  !info->bHistoryTease};
        if (RaGameCallFilled(g_RaGameCalls.pfnSetGlintShopFlags, "pfnSetGlintShopFlags"))
            g_RaGameCalls.pfnSetGlintShopFlags(flags);
    }

    m_nSort = base.gender;
    m_vPosition = m_matXform.GetW();
    SetHPInfo(base.hpCur, base.hpMax);
    SetName(base.name, 13);
    m_Inventory.SetMoney(base.moneyHand);
    PublishCharacter();
    // The batch opened here is closed after EquipTitle. PostInit may return early without harm to
    // the pair, but a return added between the two lines here would leave it open.
    SendMsgToRdr(RDR_BATCH, 1, 0, 0);
    RaCAvatar::Init(createParam);
    PostInit(message);
    EquipTitle(title, 0);
    SendMsgToRdr(RDR_BATCH, 0, 0, 0);
}

void RaCMyAvatar::PostInit(const RaCSvrEventBase *message)
{
    // A login answer carries no inventory, so the avatar is dressed by item type, slots 6 to 8,
    // and nothing else below is run.
    if (const SBMSG::CHAR_DISP_INFO *character = LoginCharacter(message))
    {
        // Only the three visible costume slots are dressed on the login screens.
        int types[RA_EQUIP_SLOT_COUNT] = {};
        int premium[RA_EQUIP_SLOT_COUNT] = {};
        for (int i = 0; i < 3; ++i)
        {
            types[6 + i] = character->equipTypeInfo.curEquipPartType[6 + i];
            premium[6 + i] = character->equipTypeInfo.bGlintPart[6 + i];
        }
        RaCAvatar::EquipAllItems(types, premium);
        return;
    }
    const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(message);
    if (!info)
        return;
    int stones[5];
    // The inventory is filled before EquipAllItems further down, which names the equipment by
    // serial number and not by type. stones is one buffer, refilled for each item before it is
    // handed on.
    for (const SBMSG::_CHAR_BEITEM_LIST &item : info->vecBeItem)
    {
        const _ID_64 serial = SerialOf(item.idBeItem);
        Stones(item.reinforceslot, stones);
        m_Inventory.AppendBelonging(item.typeBeItem, serial.low, serial.high, stones);
    }
    for (const SBMSG::_CHAR_COITEM_LIST &item : info->vecCoItem)
        m_Inventory.AppendConsumable(item.typeCoItem, item.countCoItem);
    for (const SBMSG::_CHAR_QUESTITEM_LIST &item : info->vecQuestItem)
        m_Inventory.AppendQuestItem(item.typeQuestItem, item.countQuestItem);
    for (const SBMSG::_CHAR_ENITEM_LIST &item : info->vecEnItem)
        m_Inventory.AppendEnchantItem(item.typeEnItem, item.countEnItem);
    for (const SBMSG::_CHAR_GLINTITEM_LIST2 &item : info->vecGlintItem2)
    {
        const _ID_64 serial = SerialOf(item.idGlintItem);
        Stones(item.reinforceslot, stones);
        // The mask strips the kind byte: 0x05001234 would be stored as type 0x001234.
        m_Inventory.AppendGlintItem(item.typeGlintItem & KIND_MASK, serial.low, serial.high, item.countGlintItem,
                                    item.bUse, stones);
        // An item in use is also listed with its remaining seconds, under the same serial as in
        // the inventory.
        if (item.bUse)
            m_UsingGlintParts.Add({serial, static_cast<float>(item.remainTimeInSecond)});
    }

    RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr();
    // Reset before the equipment is put on; done afterwards, it would wipe whatever the equipping
    // had set.
    if (hotKeys)
        hotKeys->SetWeaponBlowSkill(RAWEAPON_NONE, 0);

    const SBMSG::CHAR_PLAY_INFO &play = info->playinfo;
    _ID_64 serials[RA_EQUIP_SLOT_COUNT];
    int premium[RA_EQUIP_SLOT_COUNT];
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        serials[i] = SerialOf(play.equipInfo.curEquipPart[i]);
        premium[i] = play.equipInfo.bGlintPart[i];
    }
    EquipAllItems(serials, premium);

    if (hotKeys)
    {
        // The hot keys hold this pointer until Finish replaces it with null.
        hotKeys->SetInventory(&m_Inventory);
        hotKeys->SetItemHotKeys(10, play.hot_itemCate, play.hot_itemSN);
        hotKeys->SetSkillHotKeys(1, 9, 1, play.hot_skillBlade);
        hotKeys->SetSkillHotKeys(2, 9, 1, play.hot_skillGlorb);
        hotKeys->SetSkillHotKeys(3, 9, 1, play.hot_skillMura);
        hotKeys->SetSkillHotKeys(4, 9, 1, play.hot_skillSpirit);
    }

    // A nonzero limit only raises the flag and leaves the coupon manager alone; zero lowers it,
    // resets the manager and passes on the seconds that remain.
    if (info->limitInvalidCouponInput != 0)
        m_Interaction.m_EventCoupon = 1;
    else
    {
        m_Interaction.m_EventCoupon = 0;
        if (RaCEventCouponMgr *coupons = RaCEventCouponMgr::GetSingletonPtr())
        {
            coupons->ResetEventCoupon();
            coupons->SetLimit(static_cast<float>(info->remainCouponInputSecond));
        }
    }

    // Turns the avatar toward positive z. The node is given back right after the call, so the
    // receiver must not keep it.
    if (QxCParamNode *node = NewParam())
    {
        node->Clear();
        node->nType = QxCParamNode::TYPE_VECTOR;
        node->fX = 0.0f;
        node->fY = 0.0f;
        node->fZ = 1.0f;
        SendMsgToRdr(RDR_TURN, 0, reinterpret_cast<DWORD_PTR>(node), 0);
        DeleteParam(node);
    }
}

// The list names each slot that PublishInit and PublishCharacter fill; a slot added there has to
// be added here. The base class finishes last, after what this class holds has been let go.
void RaCMyAvatar::Finish()
{
    // The slots point into this avatar: none may outlive it, the locker's included.
    for (int slot :
         {SLOT_XFORM, SLOT_INVENTORY, SLOT_LOCKER, SLOT_GENDER, SLOT_NAME, SLOT_HP, SLOT_DISP_INFO, SLOT_MY_INFO,
          SLOT_TITLES, SLOT_TITLE_EFFECT5, SLOT_SP_REWARD_TYPE, SLOT_SP_REWARD, SLOT_INTERACTION})
        Unpublish(slot);
    DropAllQuests();
    if (RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr())
        hotKeys->SetInventory(nullptr);
    ReleaseStatEffectIcons();
    m_Locker.Finish();
    RaCAvatar::Finish();
}

// Takes the avatar back to having no character: reservation, locker, quests, reward, timers and
// stat effects go, and moving and attacking are allowed again. Init(createParam) calls it before
// reading a new message, so nothing of the previous character may be left standing here.
void RaCMyAvatar::ClearInfo()
{
    RaCAvatar::ClearInfo();
    ClearReserveInfo(0);
    m_Locker.Finish();

    m_MoveStartCellX = m_MoveStartCellZ = 0;
    m_StripWeaponPremium = m_StripWeaponType = 0;
    m_TitleEffect5 = 1;
    m_CanMove = m_CanAttack = 1;
    m_SitPending = 0;

    const int state = GetCurState();
    // In these two states a stand motion is saved and the twin is stopped. The parameter tells
    // them apart: 1 for state 9, 0 for state 10.
    if (state == 9 || state == 10)
    {
        SaveMotionState(m_MotionStateMgr.NewData(0, MOTION_STAND, state == 9 ? 1 : 0, 0, 0));
        SendMsgToRdr(RDR_STOP, 0, 0, 0);
    }

    m_HPRecovery.EnableRegen(0);
    DropAllQuests();
    SetSpRewardInfo(0, 0.0f, 0);

    m_Interaction.route.Reset();
    m_Interaction.m_FinishBlow = 0;
    m_Interaction.m_FinishGaugeTime = 0;
    m_Interaction.m_SkillCoolTime = 0.0f;

    m_UsingGlintEffects.Clear();
    m_UsingGlintParts.Clear();
    // The icons are released while the list still names them; cleared first, the list would leave
    // nothing to release.
    ReleaseStatEffectIcons();
    m_StatEffects.clear();
}

void RaCMyAvatar::PreInit()
{
    m_PassiveStatEffects.clear();
    SendMsgToRdr(RDR_MOVE_SPEED, 3, 0, 0);
    SendMsgToRdr(RDR_MOVE_SPEED, 2, 0, 0);
    m_fAttackVelocity = 1.0f;
}

void RaCMyAvatar::Action(float elapsedSeconds)
{
    CalcRec(elapsedSeconds);
    CalcSpReward(elapsedSeconds);
    // The premium timers and the stat effects count down here, before the skill cool time.
    CalcGlintItemEffect(elapsedSeconds);
    CalcStatEffect(elapsedSeconds);
    // Clamped at zero: with 0.02 seconds left and 0.05 elapsed the result is 0 and not -0.03.
    if (m_Interaction.m_SkillCoolTime > 0.0f)
        m_Interaction.m_SkillCoolTime = std::max(0.0f, m_Interaction.m_SkillCoolTime - elapsedSeconds);
    if (RaCGameEngine::m_pThis)
    {
        // The grid view is centred on the position as it stands before the base class's Action
        // runs.
        const VaVector3 position = m_matXform.GetW();
        RaCGameEngine::m_pThis->GetSceneGrid().RecenterView(static_cast<int>(position.x), static_cast<int>(position.z),
                                                            &m_GridEntry);
    }
    RaCAvatar::Action(elapsedSeconds);
}

// The own avatar never reports a hit, whatever the ray.
int RaCMyAvatar::Pick(PICKING_PRECISION, const VaVector3 &, const VaVector3 &, PICKING_INFO &info)
{
    info.bPicked = 0;
    return 0;
}

void RaCMyAvatar::KeyUpProc(int, unsigned long)
{
}

// Releases one icon for each listed effect, by its type, and leaves the list itself as it is;
// emptying it is up to the caller.
void RaCMyAvatar::ReleaseStatEffectIcons()
{
    for (const RASTATEFFECTINFO &effect : m_StatEffects)
        m_Icons.Release(STAT_EFFECT_ICON_KIND, effect.nType);
}

// ---- accessors -----------------------------------------------------------------------------------

const RaMYAVATARINFO &RaCMyAvatar::GetAvatarInfo() const
{
    return m_AvatarInfo;
}

const RaMYTITLEINFO &RaCMyAvatar::GetTitleInfo() const
{
    return m_TitleInfo;
}

const RaMYINTERACTION &RaCMyAvatar::GetInteraction() const
{
    return m_Interaction;
}

RaCItemLocker &RaCMyAvatar::GetLocker()
{
    return m_Locker;
}

const char *RaCMyAvatar::GetWorldName() const
{
    return m_WorldName;
}

// Null empties the name. One byte of the member is kept back for the terminator.
void RaCMyAvatar::SetWorldName(const char *name)
{
    if (!name)
        name = "";
    // Never past the member; a double-byte character is never split.
    const size_t length = FitBytes(name, std::strlen(name), WORLD_NAME_SIZE - 1);
    std::memcpy(m_WorldName, name, length);
    m_WorldName[length] = '\0';
}

int RaCMyAvatar::GetEventCouponStats() const
{
    return m_Interaction.m_EventCoupon;
}

void RaCMyAvatar::SetEventCouponStats(int stats)
{
    m_Interaction.m_EventCoupon = stats;
}

void RaCMyAvatar::ClearReserveInfo(int endFlag)
{
    // The automatic attack ends in any case; the event handle is cleared only when something is
    // reserved.
    m_AutoAttackMode = 0;
    if (m_CurReserve.type != RARESERVE_NONE)
        ClearEventHandle(endFlag);
}

// ---- messages ------------------------------------------------------------------------------------

void RaCMyAvatar::AddRedChatLine(const std::string &text)
{
    if (RaGameCallFilled(g_RaGameCalls.pfnAddChatMsgToAllLogs, "pfnAddChatMsgToAllLogs"))
        g_RaGameCalls.pfnAddChatMsgToAllLogs(text.c_str(), RED);
}

// Returns 1 when the message is used up, which keeps it from the base class; 0 lets MessageProc
// pass it on even when it was applied here. value1 is the server message, and a null one gets id
// 0. Most branches only bring m_AvatarInfo and DispInfo up to date together.
int RaCMyAvatar::HandleStatMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    int handled = 0;
    const auto *message = reinterpret_cast<const RaCSvrEventBase *>(value1);
    const int id = message ? message->GetID() : 0;
    switch (msg)
    {
    case MSG_EPISODE_RESULT:
        // Experience and level changes are applied and still go on to the base class; only the two
        // episode results, sent with param -1, are used up here.
        if (id == RaCSvrEvent_MSG_GAME_CHAR_EXP_NTF::MSG_ID || id == RaCSvrEvent_MSG_GAME_CHAR_LV_UP_NTF::MSG_ID)
            ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
        else if (param == -1 && id == RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF::MSG_ID)
        {
            SendMsgToRdr(RDR_EXPRESSION, 0, 0, 0);
            SendMsgToRdr(RDR_STANCE_2, 0, 0, 0);
            // value2 chooses the result motion: 117 when it is not zero, else 105.
            SendMsgToRdr(RDR_MOTION_2, value2 != 0 ? 117 : 105, 0, 0);
            handled = 1;
        }
        else if (param == -1 && id == RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF::MSG_ID)
        {
            SendMsgToRdr(RDR_EXPRESSION, 0, 0, 0);
            SendMsgToRdr(RDR_STANCE_2, 0, 0, 0);
            SendMsgToRdr(RDR_MOTION, 105, 0, 0);
            SendMsgToRdr(RDR_MOTION_2, 105, 0, 0);
            handled = 1;
        }
        break;
    case MSG_GRADE_UP:
        ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
        break;
    case MSG_STATE_UPDATE:
        // BodyOf gives null for a message of another type, so this chain picks the branch by
        // message type and runs one at most.
        if (const auto *state = BodyOf<RaCSvrEvent_MSG_GAME_SET_STATE_NTF>(message))
        {
            ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
            // The message brings a new maximum; the current HP is passed back in unchanged.
            SetHPInfo(m_nHP, state->hpMax);
            handled = 1;
        }
        else if (const auto *speed = BodyOf<RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF>(message))
        {
            // A speed of zero or less forbids the action until a later message brings a positive
            // one. The base class gets the message too.
            m_CanAttack = speed->attackSpeed > 0.0f ? 1 : 0;
            m_CanMove = speed->moveSpeed > 0.0f ? 1 : 0;
        }
        else if (id == RaCSvrEvent_MSG_GAME_ATTACK_ANS::MSG_ID || id == RaCSvrEvent_MSG_GAME_SKILL_ACTIVE_ANS::MSG_ID)
            ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
        else if (const auto *dex = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF>(message))
        {
            ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
            RaTextArgList args;
            const int category = dex->cateWeapon;
            // Category 1 reads text 7140. A category out of range adds an empty string, so the
            // level stays the second argument of the text.
            AddTextArg(args, category >= 1 && category <= RaMYAVATARINFO::CATEGORIES
                                 ? GetLocaleStringEx(TEXT_WEAPON_NAMES + category, nullptr, 1, 1)
                                 : std::string());
            AddTextArgInt(args, dex->dexInfo.dexLevel);
            AddRedChatLine(GetLocaleStringEx(TEXT_DEX_LEVEL_UP, &args, 1, 0));
        }
        else if (const auto *acquire = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS>(message))
        {
            // A refused purchase costs nothing: money and records change only on success.
            if (acquire->result == SBMSG::RC_SUCCEED)
            {
                m_Inventory.DropMoney(acquire->totalPrice);
                ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
            }
        }
        else if (const auto *up = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS>(message))
        {
            int text = TEXT_SKILL_LEVEL_UP;
            // Success and failure both end in a chat line, and only the text differs. On success
            // the hot key moves from the previous skill id to the new one, so it does not keep
            // pointing to the old level.
            if (up->result == SBMSG::RC_SUCCEED)
            {
                ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
                if (RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr())
                    hotKeys->ReplaceSkillHotKey(up->idPrevAtk, up->idAtk);
            }
            else if (up->result == 10213)
                text = 7135;
            else if (up->result == 10214)
                text = 7137;
            else if (up->result == 10215)
                text = 7136;
            else
                text = 7139;
            AddRedChatLine(GetLocaleStringEx(text, nullptr, 1, 1));
        }
        break;
    case MSG_HUNTING:
        if (const auto *up = BodyOf<RaCSvrEvent_MSG_GAME_HUNT_CHAR_LV_UP_NTF>(message))
        {
            RaTextArgList args;
            AddTextArg(args, GetName());
            AddTextArgInt(args, up->level);
            ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
            AddRedChatLine(GetLocaleStringEx(TEXT_HUNT_LEVEL_UP, &args, 1, 0));
        }
        else if (id == RaCSvrEvent_MSG_GAME_HUNT_CHAR_EXP_UP_NTF::MSG_ID)
            ApplyAvatarInfoMessage(message, m_AvatarInfo, DispInfo());
        break;
    default:
        break;
    }
    return handled;
}

// The handlers are asked in a fixed order, reservation, items, premium, movement, and the first
// that takes the message ends the chain. Reservation and movement supply the result themselves;
// items and premium answer 0. What is left goes through the switch, and except for a stat message
// that is used up it then reaches the base class.
DWORD_PTR RaCMyAvatar::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    DWORD_PTR result = 0;
    if (HandleReserveMessage(msg, param, value1, value2, result))
        return result;
    if (HandleItemMessage(msg, param, value1) || HandlePremiumMessage(msg, param, value1))
        return 0;
    if (HandleMoveMessage(sender, msg, param, value1, value2, result))
        return result;
    switch (msg)
    {
    case MSG_KEY_UP:
        KeyUpProc(param, static_cast<unsigned long>(value1));
        break;
    case MSG_REVIVAL:
        HandleRevival(reinterpret_cast<const RaCSvrEventBase *>(value1));
        break;
    case MSG_GAUGE:
        HandleGauge(reinterpret_cast<const RaCSvrEventBase *>(value1));
        break;
    case MSG_EPISODE_RESULT:
    case MSG_GRADE_UP:
    case MSG_STATE_UPDATE:
    case MSG_HUNTING:
        if (HandleStatMessage(msg, param, value1, value2))
            return 0;
        break;
    case MSG_CHANGE_STATE:
        // A trigger's parameter array (the type at element 1, the value at element 5) and the
        // address of the amount of money.
        if (const auto *trigger = reinterpret_cast<const int32_t *>(value1))
            ChangeState(trigger[1], trigger[5], value2 ? *reinterpret_cast<const int64_t *>(value2) : 0);
        break;
    case MSG_PRE_INIT:
        PreInit();
        break;
    default:
        break;
    }
    return RaCAvatar::MessageProc(sender, msg, param, value1, value2);
}
