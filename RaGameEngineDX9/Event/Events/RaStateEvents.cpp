// The character and world state events.
#include "RaStateEvents.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCCharacter.h"
#include "RaCEnvDB.h"
#include "RaCMyAvatar.h"
#include "RaCSkillMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"

#include <cstring>

using namespace RaRelay;

namespace
{
enum
{
    RC_SUCCEED = 1,
    // The UI manager's refreshes: the main menu window, the avatar status window; and its handling
    // of answers the NPC trade windows wait for.
    UI_MAIN_MENU = 225,
    UI_AVATAR_STATUS = 227,
    UI_NPC_TRADE_ANSWER = 161,
    // The motion commands of a character's state machine.
    CMD_TURN = 109,
    CMD_SIT_CHAIR = 113,
    CMD_SIT_FLOOR = 114,
    CMD_STAND = 115,
    CMD_ONE_OFF_MOTION = 335,
    CMD_CHAT_MOTION = 329,
    CMD_ESCAPE_REQUESTED = 298,
    // The UI movie object selects a movie, then plays it.
    MOVIE_SELECT = 307,
    MOVIE_PLAY = 308,
    // Class types: characters from 28 to 34, another player's avatar 31.
    CLASS_CHARACTER_FIRST = 28,
    CLASS_CHARACTER_LAST = 34,
    CLASS_OTHER_AVATAR = 31
};

// Compares the message id alone, for branches that read no field of the body; where fields are
// needed, the chains below use BodyOf, whose null result moves on to the next branch.
template <class T> int Is(unsigned short id)
{
    return id == T::MSG_ID;
}

// Gives -1 for an id without an object. That lies outside the range 28 to 34 and differs from 31,
// so callers can compare the result directly without a separate check for a missing object.
int ClassTypeOf(int id)
{
    RaCAccessGameDetails access;
    QxCPtr<QxCObject> object = access.GetObject(id);
    return object ? object.Get()->GetClassType() : -1;
}

int IsCharacter(int id)
{
    const int type = ClassTypeOf(id);
    return type >= CLASS_CHARACTER_FIRST && type <= CLASS_CHARACTER_LAST;
}

// A node of three floats for a motion command.
QxCParamNode *PointNode(float x, float y, float z)
{
    QxCParamNode *node = NewParam();
    if (!node)
        return nullptr;
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = x;
    node->fY = y;
    node->fZ = z;
    return node;
}

// Sends a motion command that carries its point in a parameter node. If no node can be made, the
// command is dropped rather than sent without its point.
void SendPoint(int target, int command, float x, float y, float z)
{
    QxCParamNode *node = PointNode(x, y, z);
    if (node)
        SendMsg(-4, target, command, 0, node, DWORD_PTR(0));
}

// The alarm of the unique monster's reward: through the alarm-message manager of the user
// interface, which may not exist yet (said once).
void ShowItemAlarm(const char *text, int key)
{
    if (g_RaGameCalls.pfnShowItemAlmMsg)
    {
        g_RaGameCalls.pfnShowItemAlmMsg(text, 11, key, 0, 2300);
        return;
    }
    static int s_bSaid = 0;
    if (!s_bSaid)
    {
        s_bSaid = 1;
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCCharacterEffectEvent: no alarm-message manager for the unique monster's alarm\n");
        g_Log.LineSkip(1);
    }
}

// 1 when the two values are a chat motion command of the table, as the game sends them.
int IsChatMotionCommand(int32_t command, int32_t motion)
{
    RaCAvatarInfoMgr *table = RaCAvatarInfoMgr::GetSingletonPtr();
    if (!table)
        return 0;
    // Rows are read from index 0 until GetMotionCommand returns null, so a gap in the table would
    // hide the rows behind it. Both values must match within the same row.
    for (int i = 0; const RaMOTIONCOMMAND *c = table->GetMotionCommand(i); ++i)
    {
        if (c->nMotion == command && c->nParam == motion)
            return 1;
    }
    return 0;
}
} // namespace

// Starts or stops the effect of one table row; a type without a row does nothing. Starting has up
// to three independent parts: the alarm, the skill if nSkillID is not 0, and the movie if
// nMsgValue is not 0. Stopping ends only the skill.
void RaUniqueMonsterEffect(int type, int start)
{
    const RaUniqueMonSpEffect *r = g_RaCEnvDB.FindUniqueMonSpEffect(type);
    if (!r)
        return;
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (start)
    {
        // The row's text may fill its array to the last unit without a terminator. The copy is
        // therefore one unit longer than the array, and that last unit is always set to zero
        // before the conversion reads it.
        constexpr size_t UNITS = sizeof(r->szNotice) / sizeof(r->szNotice[0]);
        char16_t notice[UNITS + 1];
        std::memcpy(notice, r->szNotice, sizeof(r->szNotice));
        notice[UNITS] = u'\0';
        char text[65];
        WideToMulti(notice, text, sizeof(text));
        ShowItemAlarm(text, r->nMonsterID);
        if (r->nSkillID != 0 && skills)
        {
            RaSSkillTarget target;
            // The type decides whom the effect is on: 1 and 2 take the object found by
            // FindBossID(2), 3 to 7 take the player's avatar. Type 5, for example, plays on the
            // avatar, while type 8 would leave the target as constructed.
            if (type == 1 || type == 2)
                target.SetObject(FindBossID(2));
            else if (type >= 3 && type <= 7)
                target.SetObject(MyAvatar());
            // The same target serves as actor and as both targets of the request, so it has to be
            // chosen before this point.
            RaCSkillData request;
            request.SetActor(target);
            request.Set(RaCSkillData::KIND_EFFECT_EVENT, r->nSkillID, r->nSkillID, target, target, 0, nullptr, 1.0f);
            skills->ActivateSkill(request, 0, 0, 0);
        }
        if (r->nMsgValue != 0)
        {
            const int movie = GetGameDetail(5);
            Send(movie, MOVIE_SELECT, r->nMsgValue);
            Send(movie, MOVIE_PLAY);
        }
    }
    else if (r->nSkillID != 0 && skills)
    {
        // The stop request repeats the kind and skill id of the start but sets no actor and passes
        // empty targets. A change to the kind or ids used in the start branch has to be made here
        // too.
        RaCSkillData request;
        const RaSSkillTarget none;
        request.Set(RaCSkillData::KIND_EFFECT_EVENT, r->nSkillID, r->nSkillID, none, none, 0, nullptr, 1.0f);
        skills->StopSkill(request);
    }
}

void RaCUpdateGaugeInfo::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_GAME_START_REGAIN_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_STOP_REGAIN_NTF>(id) ||
        Is<RaCSvrEvent_MSG_GAME_SET_HP_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_GENERAL_POTION_NTF>(id))
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
    }
    else if (auto *cp = BodyOf<RaCSvrEvent_MSG_GAME_UPDATE_CHARGE_POINT_NTF>(msg))
    {
        // Without my avatar's object the charge points have nobody to go to.
        QxCPtr<QxCObject> object = GetObject(MyAvatar());
        if (auto *avatar = dynamic_cast<RaCMyAvatar *>(object.Get()))
        {
            avatar->SetUguu(cp->uguuCurrent, cp->uguuToNextUpdate);
            avatar->UpdateCP(cp->chargePoint);
        }
    }
    else if (auto *hp = BodyOf<RaCSvrEvent_MSG_GAME_MON_HPINFO_NTF>(msg))
    {
        // Map 1 is used for the monster's id, unlike the 0 used for idChar elsewhere in these
        // events. A result of 0 or below means there is no object to update, and the hit points
        // are dropped.
        const int monster = LocalID(1, hp->idMonster);
        if (monster > 0)
        {
            QxCPtr<QxCObject> object = GetObject(monster);
            if (auto *character = dynamic_cast<RaCCharacter *>(object.Get()))
                character->SetHPInfo(hp->hpCurrent, hp->hpMax);
        }
    }
}

void RaCUpdateCharState::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    // The defaults describe a message about the player: it goes to the avatar and refreshes the
    // status window. Branches change only what differs, so a message that matches none of them is
    // still handed to the avatar.
    const int mine = MyAvatar();
    int target = mine;
    int status = 1;
    int menu = 0;
    int recalc = 0;
    if (Is<RaCSvrEvent_MSG_GAME_SET_STATE_NTF>(id))
        recalc = 1;
    else if (auto *speed = BodyOf<RaCSvrEvent_MSG_GAME_ATK_MOV_CHANGE_NTF>(msg))
    {
        // A speed change may belong to another character and leaves the status window alone even
        // when it is the player's own.
        target = LocalID(0, speed->idChar);
        status = 0;
    }
    else if (auto *dex = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_DEX_LV_UP_NTF>(msg))
        target = LocalID(0, dex->idChar);
    else if (Is<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_ANS>(id))
        Send(-7, UI_NPC_TRADE_ANSWER, 0, reinterpret_cast<DWORD_PTR>(msg));
    else if (Is<RaCSvrEvent_MSG_GAME_SKILL_LEVELUP_ANS>(id))
        menu = 1;

    if (target > 0)
        HandTo(target, ENGINE_CODE, msg);
    if (recalc)
        NotifyItemNotice(0);
    // The window refreshes are for the player only. If another character's dexterity level rises,
    // target is that character's id, so it gets the message but the status flag, still 1, has no
    // effect.
    if (target == mine)
    {
        if (status)
            Send(-7, UI_AVATAR_STATUS);
        if (menu)
            Send(-7, UI_MAIN_MENU);
    }
}

void RaCTimeInfoEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (!Is<RaCSvrEvent_MSG_WORLD_TIME_NTF>(id))
        return;
    HandTo(GetGameDetail(3), ENGINE_CODE, msg);
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCCharStateEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    if (auto *sit = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_SIT_RESULT_NTF>(msg))
    {
        // The server's id is overwritten in the message itself, because a failed sit hands this
        // same message on. The translation must happen once only: a second pass would look up a
        // local id as if it were the server's.
        sit->idChar = LocalID(0, sit->idChar);
        // A refused sit goes to the character as the message; an accepted one becomes a motion
        // command. Adding 0.5 aims at the middle of the cell, and posY becomes the z coordinate:
        // cell 12, 7 gives the point 12.5, 0, 7.5.
        if (static_cast<int>(sit->result) != RC_SUCCEED)
            HandTo(sit->idChar, ENGINE_CODE, msg);
        else
            SendPoint(sit->idChar, sit->bChair ? CMD_SIT_CHAIR : CMD_SIT_FLOOR, sit->posX + 0.5f, 0.0f,
                      sit->posY + 0.5f);
    }
    else if (auto *stand = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_STAND_NTF>(msg))
    {
        stand->idChar = LocalID(0, stand->idChar);
        Send(stand->idChar, CMD_STAND);
    }
    else if (auto *turn = BodyOf<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF>(msg))
    {
        turn->idChar = LocalID(0, turn->idChar);
        // The two parts of the direction go into x and z with the height left at 0, so dir 1, -1
        // is sent as 1, 0, -1.
        SendPoint(turn->idChar, CMD_TURN, static_cast<float>(turn->dir[0]), 0.0f, static_cast<float>(turn->dir[1]));
    }
    else if (auto *motion = BodyOf<RaCSvrEvent_MSG_GAME_CHG_PC_MOTION_NTF>(msg))
    {
        motion->idChar = LocalID(0, motion->idChar);
        // A negative idMotion2 is sent as 0, since the cast to an unsigned DWORD_PTR would turn -1
        // into a huge value. idMotion1 is passed on as it is.
        Send(motion->idChar, CMD_ONE_OFF_MOTION, motion->bChgType, static_cast<DWORD_PTR>(motion->idMotion1),
             static_cast<DWORD_PTR>(motion->idMotion2 < 0 ? 0 : motion->idMotion2));
    }
}

void RaCCharacterEffectEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    const int mine = MyAvatar();
    // Stays -1 unless a branch names a receiver, so the unique monster's reward, which is carried
    // out by RaUniqueMonsterEffect, is not handed to an object afterwards.
    int target = -1;
    int status = 0;
    int recalc = 0;
    // The handler translates the ids of the target kinds it knows; any other id is the server's
    // own and may only name a character by chance, so it goes to nothing but a character.
    auto translatedOrCharacter = [](int translated, int32_t objectID) {
        // With a skill effect of type 4 and id 57, 57 is used at once. With type 3 it is used only
        // if object 57 exists and its class type is from 28 to 34; otherwise the result is -1 and
        // nothing is handed over.
        return translated || IsCharacter(objectID) ? objectID : -1;
    };
    if (auto *start = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF>(msg))
    {
        // The list of translated types has to stay the same here and in the stop branch below, or
        // an effect could start on an object that never receives its stop.
        const int t = start->type;
        target = translatedOrCharacter(t == 1 || t == 2 || t == 4 || t == 8 || t == 12, start->id);
    }
    else if (auto *stop = BodyOf<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF>(msg))
    {
        const int t = stop->type;
        target = translatedOrCharacter(t == 1 || t == 2 || t == 4 || t == 8 || t == 12, stop->id);
    }
    else if (auto *on = BodyOf<RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF>(msg))
        target = translatedOrCharacter(on->typeTarget == 1 || on->typeTarget == 2, on->idTarget);
    else if (auto *off = BodyOf<RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF>(msg))
        target = translatedOrCharacter(off->typeTarget == 1 || off->typeTarget == 2, off->idTarget);
    else if (auto *reward = BodyOf<RaCSvrEvent_MSG_GAME_UNIQUE_MONSTER_REWARD_NTF>(msg))
        RaUniqueMonsterEffect(reward->type, reward->bStart);
    else if (Is<RaCSvrEvent_MSG_GAME_PASSIVE_EFFECT_START_NTF>(id))
        target = mine;
    else if (auto *change = BodyOf<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF>(msg))
    {
        // This id is translated here, unlike those of the skill effects above. Only a change on
        // the player's own avatar asks for the item notice and the status window.
        target = LocalID(0, change->idChar);
        if (target == mine)
            status = recalc = 1;
    }
    else if (Is<RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_STOP_NTF>(id))
    {
        // The stop is taken as the player's own without reading a character from the message, so
        // both refreshes always follow.
        target = mine;
        status = recalc = 1;
    }

    if (target > 0)
        HandTo(target, ENGINE_CODE, msg);
    if (recalc)
        NotifyItemNotice(2);
    if (status)
        Send(-7, UI_AVATAR_STATUS);
}

void RaCTitleEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    const int mine = MyAvatar();
    int idChar = 0;
    int result = 0;
    if (auto *equip = BodyOf<RaCSvrEvent_MSG_GAME_EQUIP_TITLE_ANS>(msg))
    {
        idChar = equip->idChar;
        result = static_cast<int>(equip->result);
    }
    else if (auto *strip = BodyOf<RaCSvrEvent_MSG_GAME_STRIP_TITLE_ANS>(msg))
    {
        idChar = strip->idChar;
        result = static_cast<int>(strip->result);
    }
    else
    {
        // These three messages are passed to the player's avatar and the interface without reading
        // a character id or result, so they return before the shared handling below, which needs
        // both.
        if (Is<RaCSvrEvent_MSG_GAME_GET_TITLE_NTF>(id) || Is<RaCSvrEvent_MSG_GAME_DEACTIVATE_TITLE_NTF>(id) ||
            Is<RaCSvrEvent_MSG_GAME_ACTIVATE_TITLE_NTF>(id))
        {
            HandTo(mine, ENGINE_CODE, msg);
            ForwardToUI(ENGINE_CODE, msg);
        }
        return;
    }
    // idChar is used as an object id and compared with the avatar's without a LocalID call, so it
    // must already be local when the message arrives here.
    HandTo(idChar, ENGINE_CODE, msg);
    if (idChar == mine)
    {
        // A failed answer still reaches the interface, but only a success refreshes the status
        // window. For another player's title, neither happens.
        if (result == RC_SUCCEED)
            Send(-7, UI_AVATAR_STATUS);
        ForwardToUI(ENGINE_CODE, msg);
    }
}

void RaCEscapeEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (Is<RaCSvrEvent_MSG_ESCAPE_REQUEST_NTF>(id))
    {
        // Game detail 9 works as a count: a request adds 1, and an accept or a cancel takes 1
        // away. A new way of ending a request must lower it too, or the count stays raised.
        AddGameDetail(9, 1);
        Send(MyAvatar(), CMD_ESCAPE_REQUESTED);
    }
    else if (Is<RaCSvrEvent_MSG_ESCAPE_ACCEPT_NTF>(id))
    {
        const int zone = static_cast<int>(GetZoneType());
        RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
        // The leave notice is sent only in zone types 1 and 4 and only if the sender exists. The
        // count below is lowered in either case.
        if ((zone == 1 || zone == 4) && sender)
            sender->SendLeaveScsNtf();
        SubGameDetail(9, 1);
    }
    else if (Is<RaCSvrEvent_MSG_ESCAPE_CANCEL_NTF>(id))
        SubGameDetail(9, 1);
    else
        return;
    ForwardToUI(ENGINE_CODE, msg);
}

void RaCAOIEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    auto *aoi = BodyOf<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>(msg);
    // Another player's block: only what the game itself sends (its character, parameter 1 and a
    // chat motion command of the table) may make a character move.
    if (!aoi || aoi->data.GetSize() != 16 || !aoi->data.GetData())
        return;
    // The size check above guarantees exactly four 32-bit values. Copying them out avoids relying
    // on the alignment of the received block.
    int32_t values[4];
    std::memcpy(values, aoi->data.GetData(), sizeof(values));
    const int32_t target = values[0];
    // The first value is used directly as a local object id. A missing object gives class type -1
    // and the player's own avatar is not type 31, so neither can be moved by this message. The
    // table is searched last, after the cheaper tests.
    if (values[1] != 1 || ClassTypeOf(target) != CLASS_OTHER_AVATAR || !IsChatMotionCommand(values[2], values[3]))
        return;
    Send(target, CMD_CHAT_MOTION, values[1], static_cast<DWORD_PTR>(values[2]), static_cast<DWORD_PTR>(values[3]));
}
