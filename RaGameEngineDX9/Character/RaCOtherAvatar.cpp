/*
 * Builds another player's character from one announcement, then follows its equipment and shows
 * its HP popups. Init fills the appearance record, identity, gender and place before calling the
 * avatar base, which checks the gender; only afterwards does it fill the inventory, dress the
 * character and queue the motion it is reported in. A renderer batch is opened before the base
 * call and closed on both ways out. Later messages arrive through MessageProc, which handles them
 * here and passes them on to the base, except for a refused equipment answer.
 */
#include "RaCOtherAvatar.h"
#include "VaRenderMessages.h"

#include "RaCCharacterMovingMgr.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaGameAPI.h"
#include "RaMYINTERACTION.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include "QxCParamNode.h"

#include <cstdint>
#include <cstring>

const KoCRTClass RaCOtherAvatar::rtClass = {"RaCOtherAvatar", 31, static_cast<int32_t>(sizeof(RaCOtherAvatar)),
                                            &RaCAvatar::rtClass};

namespace
{
enum
{
    MONSTER_INFO_MGR = -19,
    MSG_FOOTSTEP = 96,
    MSG_ITEM = 160,
    MSG_SERVER = 191,
    MSG_HP_POPUP = 363,
    MOTION_DIE = 106,
    MOTION_REVIVE = 112,
    MOTION_SIT = 113,
    MOTION_SIT_POSE = 114,
    MOTION_TAKE_UP = 122,
    MOTION_PUSH = 124,
    // The character's status as the server reports it.
    STATUS_DEAD = 1,
    STATUS_REVIVING = 3,
    STATUS_SIT_POSE = 5,
    STATUS_SEATED = 6,
    // What it holds: 1 a carried object, 2 a pushed one.
    INTERACT_CARRY = 1,
    INTERACT_PUSH = 2,
    STATUS_CHANGE_HP = 2,
    HEAL_REVERSING_STATE = 0x400 // abnormal kind 10: healing hurts
};
} // namespace

RaCOtherAvatar::RaCOtherAvatar() = default;

RaCOtherAvatar::~RaCOtherAvatar() = default;

const KoCRTClass *RaCOtherAvatar::GetRTClass() const
{
    return &rtClass;
}

int RaCOtherAvatar::GetClassType()
{
    return 31;
}

int RaCOtherAvatar::Init()
{
    return RaCAvatar::Init();
}

void RaCOtherAvatar::Finish()
{
    RaCAvatar::Finish();
}

void RaCOtherAvatar::Action(float elapsedSeconds)
{
    RaCAvatar::Action(elapsedSeconds);
}

// Joins the two steps each reported pose needs: the motion entry goes into the queue, then the
// renderer is told to stop.
void RaCOtherAvatar::QueueReported(int motion, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    SaveMotionState(m_MotionStateMgr.NewData(0, motion, param, value1, value2));
    SendMsgToRdr(RDR_STOP, 0, 0, 0);
}

void RaCOtherAvatar::Init(void *createParam)
{
    ClearInfo();
    const auto *message = static_cast<const RaCSvrEventBase *>(createParam);
    const auto *body = BodyOf<RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF>(message);
    if (!body)
    {
        // No gender after ClearInfo: the avatar base logs the message and destroys the avatar.
        RaCAvatar::Init(createParam);
        return;
    }
    const SBMSG::CHAR_DISP_INFO &info = body->info;
    BuildAvatarInfo(info, m_AvatarInfo);
    m_nServerID = info.idChar;
    m_nSort = info.gender;
    m_vPosition = VaVector3(static_cast<float>(body->posCurX), 0.0f, static_cast<float>(body->posCurY));

    // Other players show no real HP.
    SetHPInfo(1, 1);
    // The wire name need not end in a terminator.
    char16_t name[sizeof(info.name) / sizeof(info.name[0]) + 1] = {};
    std::memcpy(name, info.name, sizeof(info.name));
    SetName(name, 13);

    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    // The team is looked up only during a team-play episode; otherwise the team fields are not
    // touched here.
    if (episode && episode->IsTeamPlay())
    {
        m_nTeamID = episode->FindMemberTeam(body->idChar);
        SendMsgToRdr(RDR_TEAM, 0, 0, 0);
    }

    // Opens the batch with 1; the matching 0 must be sent on each path out of this method,
    // including the early return for a refused gender.
    SendMsgToRdr(RDR_BATCH, 1, 0, 0);
    RaCAvatar::Init(createParam);
    if (m_nSort != 1 && m_nSort != 2)
    {
        // The avatar base refused the gender and destroys the avatar: nothing more is dressed.
        SendMsgToRdr(RDR_BATCH, 0, 0, 0);
        return;
    }
    SetSpRewardType(static_cast<_QUEST_REWARD_TYPE>(body->typeQuestReward));
    CopyGlintItemEffectInfo(body->infoGlintItemEffect, m_GlintItemEffectInfo);

    // The worn items are all it holds, without serials; an item over two parts is held twice and
    // put on once.
    int types[RA_EQUIP_SLOT_COUNT];
    int premium[RA_EQUIP_SLOT_COUNT];
    // Fills the inventory and the two arrays in one pass, all indexed by equipment slot. An empty
    // slot keeps its type of 0 or less in the array and adds nothing to the inventory.
    for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        types[i] = info.equipTypeInfo.curEquipPartType[i];
        premium[i] = info.equipTypeInfo.bGlintPart[i] ? 1 : 0;
        if (types[i] <= 0)
            continue;
        int stones[5];
        Stones(info.reinforceslot[i], stones);
        if (premium[i])
            m_Inventory.AppendGlintItem(types[i], -1, -1, 1, 1, stones);
        else
            m_Inventory.AppendBelonging(types[i], -1, -1, stones);
    }
    // Called after the loop, when the inventory already holds the worn items that the arrays name.
    RaCAvatar::EquipAllItems(types, premium);
    EquipTitle(body->idTitle, 1);

    // The character may come into view in the middle of something, so its reported status is
    // turned into a queued motion. A status not listed here queues nothing.
    switch (body->status)
    {
    case STATUS_DEAD:
        QueueReported(MOTION_DIE, 0, 0, 2);
        break;
    case STATUS_REVIVING:
        QueueReported(MOTION_REVIVE, 0, 0, 2);
        break;
    case STATUS_SIT_POSE:
    case STATUS_SEATED: {
        // Seated at the centre of its cell; the entry owns the node.
        QxCParamNode *seat = NewVectorNode(
            VaVector3(static_cast<float>(body->posCurX) + 0.5f, 0.0f, static_cast<float>(body->posCurY) + 0.5f));
        QueueReported(body->status == STATUS_SIT_POSE ? MOTION_SIT_POSE : MOTION_SIT, GetSitPose(),
                      reinterpret_cast<DWORD_PTR>(seat), 1);
        break;
    }
    default:
        break;
    }
    // A seated character keeps the facing of its seat.
    if (body->status != STATUS_SEATED)
        if (QxCParamNode *direction =
                NewVectorNode(VaVector3(static_cast<float>(body->dir[0]), 0.0f, static_cast<float>(body->dir[1]))))
        {
            SendMsgToRdr(RDR_TURN, 0, reinterpret_cast<DWORD_PTR>(direction), 0);
            // Unlike the seat node above, no queue entry takes this one over, so it is deleted
            // here once the message has been sent.
            DeleteParam(direction);
        }

    // Checked apart from the status, so a motion for the held object can be queued behind the one
    // queued above.
    if (body->typeInteract == INTERACT_CARRY || body->typeInteract == INTERACT_PUSH)
    {
        const RaTAKEOBJ_TYPE kind = body->typeInteract == INTERACT_CARRY ? RATAKEOBJ_CARRYING : RATAKEOBJ_PUSHED;
        m_TakeObjectList.push_back({kind, body->idInteractObject, VaVector3(0.0f, 0.0f, 0.0f)});
        // The held object becomes the current one only if it is the sole entry in the list.
        if (m_TakeObjectList.size() == 1)
            SetCurTakeObjectInfo(kind);
        QueueReported(body->typeInteract == INTERACT_CARRY ? MOTION_TAKE_UP : MOTION_PUSH, 0, 0, 2);
    }
    SendMsgToRdr(RDR_BATCH, 0, 0, 0);
}

// Tries the message as each equipment type in turn and passes the item to PutOnOff. The result is
// 1 only for a refused answer; a message of no known type gives 0 like a successful one, so the
// base still sees it.
int RaCOtherAvatar::HandleEquipMessage(DWORD_PTR value)
{
    const auto *message = reinterpret_cast<const RaCSvrEventBase *>(value);
    int weaponType = 0; // the reported weapon type is not used for others
    if (const auto *equip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(message))
    {
        if (equip->result != SBMSG::RC_SUCCEED)
            return 1;
        const _ID_64 serial = SerialOf(equip->idBeItem);
        PutOnOff(0, equip->typeBeItem, serial.low, serial.high, 1, 0, weaponType, equip->reinforceslot, 0);
    }
    else if (const auto *strip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(message))
    {
        if (strip->result != SBMSG::RC_SUCCEED)
            return 1;
        const _ID_64 serial = SerialOf(strip->idBeItem);
        // Taking off uses the same call as putting on, with 0 for the on flag and no stones.
        PutOnOff(0, strip->typeBeItem, serial.low, serial.high, 0, 0, weaponType, nullptr, 0);
    }
    else if (const auto *glintEquip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(message))
    {
        // The glint answers report success as an error code of 0, not through a result code as the
        // plain ones do. Their items go to PutOnOff with 1 as the first argument.
        if (glintEquip->err != 0)
            return 1;
        const _ID_64 serial = SerialOf(glintEquip->idBeItem);
        PutOnOff(1, glintEquip->typeBeItem, serial.low, serial.high, 1, 0, weaponType, glintEquip->reinforceslot, 0);
    }
    else if (const auto *glintStrip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>(message))
    {
        if (glintStrip->err != 0)
            return 1;
        const _ID_64 serial = SerialOf(glintStrip->idBeItem);
        PutOnOff(1, glintStrip->typeBeItem, serial.low, serial.high, 0, 0, weaponType, nullptr, 0);
    }
    else if (const auto *trigger = BodyOf<RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF>(message))
        PutOnOff(0, trigger->param[2], trigger->param[4], trigger->param[5], trigger->param[1], 0, weaponType, nullptr,
                 0);
    return 0;
}

void RaCOtherAvatar::HandleStatusChange(DWORD_PTR value)
{
    const auto *start =
        BodyOf<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF>(reinterpret_cast<const RaCSvrEventBase *>(value));
    if (!start)
        return;
    for (const SBMSG::STATUS_CHANGE_EFFECT &effect : start->vecStatusChangeEffect)
    {
        // Other effect types are skipped, as only this one produces a popup for other players.
        if (effect.idStatus != STATUS_CHANGE_HP)
            continue;
        int change = static_cast<int>(static_cast<float>(effect.val) * 0.01f);
        if (GetAbnormalState() & HEAL_REVERSING_STATE)
            change = -change;
        // Only the popup is sent; the stored HP stays at 1 of 1. The amount goes out negated: a
        // value of 2500 gives a change of 25 and sends -25. The last value is 1 here, where the
        // player's own avatar sends 0.
        SendMsg(MONSTER_INFO_MGR, MSG_HP_POPUP, m_nID, static_cast<DWORD_PTR>(-static_cast<intptr_t>(change)),
                DWORD_PTR(1));
    }
}

DWORD_PTR RaCOtherAvatar::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_FOOTSTEP:
        // The foot's world matrix comes in value 2: a message's parameter cannot hold an address.
        if (const auto *foot = reinterpret_cast<const VaMatrix4 *>(value2))
            if (RaCCharacterMovingMgr *steps = RaCCharacterMovingMgr::GetSingletonPtr())
                steps->Add(foot->GetW(), foot->GetN(), static_cast<int>(value1), 0);
        break;
    case MSG_ITEM:
        // A refused answer ends here, so the base does not get to act on an equipment change that
        // did not happen.
        if (HandleEquipMessage(value1))
            return 0;
        break;
    case MSG_SERVER:
        HandleStatusChange(value1);
        break;
    default:
        break;
    }
    return RaCAvatar::MessageProc(sender, msg, param, value1, value2);
}
