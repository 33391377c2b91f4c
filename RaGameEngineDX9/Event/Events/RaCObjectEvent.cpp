// The object and facility event.
#include "RaCObjectEvent.h"

#include "RaCEffectEvent.h"
#include "RaCPicking.h"
#include "RaCServer.h"
#include "RaCSkillMgr.h"
#include "RaEventTriggerCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"

using namespace RaRelay;

namespace
{
enum
{
    // The UI manager's codes of the facilities, and the object-use result.
    UI_GUIDE_BOARD = 202,
    UI_VENDING_MACHINE = 345,
    UI_HAIR_SHOP = 355,
    UI_OBJECT_USED = 322,
    // Game details: my server id, the interaction state (3 while a facility is in use), the
    // vending-machine flag and the interaction counter.
    DETAIL_MY_SERVER_ID = 1,
    DETAIL_INTERACTION = 7,
    DETAIL_VENDING = 8,
    DETAIL_INTERACTIONS = 9,
    INTERACTION_FACILITY = 3,
    // The character changes its hair (handed the answer), and plays a skill's motion.
    CHAR_CHANGE_HAIR = 355,
    CHAR_MOTION = 138,
    HAIR_MOTION_TYPE = 9
};

// What entering, leaving or only talking to a facility does.
enum RaFACILITYSTEP
{
    STEP_FORWARD, // forwarded only
    STEP_ENTER,
    STEP_LEAVE
};
// One row ties a server message ID to what UseFacility does with it, so a new facility message
// needs a new row here and no new branch in Relay.
struct RaFACILITYROW
{
    unsigned short nID;
    RaFACILITYSTEP step;
    int32_t bVending; // also the vending-machine flag
    int32_t nCode;    // the UI manager's code
};

// clang-format off
const RaFACILITYROW FACILITY_ROWS[] = {
    {RaCSvrEvent_MSG_GUIDE_BOARD_ENTER_NTF::MSG_ID, STEP_ENTER, 0, UI_GUIDE_BOARD},
    {RaCSvrEvent_MSG_GUIDE_BOARD_LEAVE_NTF::MSG_ID, STEP_LEAVE, 0, UI_GUIDE_BOARD},
    {RaCSvrEvent_MSG_GUIDE_INFO_ANS::MSG_ID, STEP_FORWARD, 0, UI_GUIDE_BOARD},
    {RaCSvrEvent_MSG_EPISODE_GUIDE_INFO_NTF::MSG_ID, STEP_FORWARD, 0, UI_GUIDE_BOARD},
    {RaCSvrEvent_MSG_QUEST_GUIDE_INFO_NTF::MSG_ID, STEP_FORWARD, 0, UI_GUIDE_BOARD},
    {RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF::MSG_ID, STEP_ENTER, 0, UI_HAIR_SHOP},
    {RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS::MSG_ID, STEP_FORWARD, 0, UI_HAIR_SHOP},
    {RaCSvrEvent_MSG_GAME_LEAVE_HAIRSHOP_NTF::MSG_ID, STEP_LEAVE, 0, UI_HAIR_SHOP},
    {RaCSvrEvent_MSG_VMACHINE_ENTER_NTF::MSG_ID, STEP_ENTER, 1, UI_VENDING_MACHINE},
    {RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF::MSG_ID, STEP_FORWARD, 0, UI_VENDING_MACHINE},
    {RaCSvrEvent_MSG_VMACHINE_BUY_ANS::MSG_ID, STEP_FORWARD, 0, UI_VENDING_MACHINE},
    {RaCSvrEvent_MSG_VMACHINE_LEAVE_ANS::MSG_ID, STEP_LEAVE, 1, UI_VENDING_MACHINE},
};
// clang-format on

const RaFACILITYROW *FindFacility(unsigned short id)
{
    // A linear search in which the first row with the ID wins, so an ID should stand in the table
    // once. The nullptr at the end tells Relay that the message belongs to no facility.
    for (const RaFACILITYROW &row : FACILITY_ROWS)
        if (row.nID == id)
            return &row;
    return nullptr;
}

// Applies one table row: first the game details, then the UI manager, which thus gets the message
// with the details already changed. STEP_FORWARD rows leave the interaction state and counter
// alone.
void UseFacility(const RaFACILITYROW &row, RaCSvrEventBase *msg)
{
    if (row.step == STEP_ENTER)
    {
        SetGameDetail(DETAIL_INTERACTION, INTERACTION_FACILITY);
        // The counter is raised here and lowered under STEP_LEAVE, so it only balances when each
        // enter message is followed by its leave message.
        AddGameDetail(DETAIL_INTERACTIONS, 1);
    }
    else if (row.step == STEP_LEAVE)
    {
        SetGameDetail(DETAIL_INTERACTION, 0);
        SubGameDetail(DETAIL_INTERACTIONS, 1);
    }
    // The flag is written only for rows that carry it. Entering a vending machine writes 1 and
    // leaving writes 0, while the product info row has bVending 0 and so leaves the flag at 1
    // while the machine is in use.
    if (row.bVending)
        SetGameDetail(DETAIL_VENDING, row.step == STEP_ENTER ? 1 : 0);
    ForwardToUI(row.nCode, msg);
}
} // namespace

void RaCObjectEvent::Start()
{
    // ChangeHair branches on this state: a leftover STATE_OVER would end the event before its
    // answer was handled.
    m_nState = STATE_NEW;
    m_Skill.Clear();
}

int RaCObjectEvent::Update()
{
    // A hair answer is taken out of the relay path because it can keep the event running over
    // several updates. Other messages go to the base class.
    RaCSvrEventBase *msg = Received(GetMessage(ENGINE_CODE));
    if (msg && msg->GetID() == RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS::MSG_ID)
        return ChangeHair(msg);
    return RaCRelayEvent::Update();
}

void RaCObjectEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    RaEVENTTRIGGERCALLS &trigger = RaEventTriggerCalls::Get();
    // BodyOf yields null unless the message is of the asked type, so at most one branch runs. Each
    // trigger function is tested before its call, and a notice whose function is not set is
    // dropped.
    if (auto *create = BodyOf<RaCSvrEvent_MSG_OBJECT_CREATE_NTF>(msg))
    {
        if (trigger.pfnAddObject)
            trigger.pfnAddObject(create->id, static_cast<int>(create->type), create->subid, create->idCli,
                                 create->shell, create->posX, create->posY, create->direction, create->visible,
                                 create->usable);
    }
    else if (auto *destroy = BodyOf<RaCSvrEvent_MSG_OBJECT_DESTROY_NTF>(msg))
    {
        if (trigger.pfnDestroyObject)
            trigger.pfnDestroyObject(destroy->id);
    }
    else if (auto *show = BodyOf<RaCSvrEvent_MSG_OBJECT_SHOW_NTF>(msg))
    {
        if (trigger.pfnSetVisibleObject)
            trigger.pfnSetVisibleObject(show->id, 1);
    }
    else if (auto *hide = BodyOf<RaCSvrEvent_MSG_OBJECT_HIDE_NTF>(msg))
    {
        if (trigger.pfnSetVisibleObject)
            trigger.pfnSetVisibleObject(hide->id, 0);
    }
    else if (auto *lobby = BodyOf<RaCSvrEvent_MSG_LOBBY_STATE_NTF>(msg))
    {
        if (trigger.pfnChangeObjectState)
            trigger.pfnChangeObjectState(lobby->id, lobby->state);
    }
    else if (auto *used = BodyOf<RaCSvrEvent_MSG_OBJECT_USE_ANS>(msg))
    {
        ResetPickingState(1);
        // The use is over either way.
        SubGameDetail(DETAIL_INTERACTIONS, 1);
        // The server's error code is turned round for the UI: err 0 is sent as 1 (success), any
        // other value as 0.
        Send(-7, UI_OBJECT_USED, static_cast<int>(used->err) == 0 ? 1 : 0);
    }
    else if (const RaFACILITYROW *row = FindFacility(id))
        UseFacility(*row, msg);
}

// Runs again on each Update while the hair answer is the event's message. Only the first pass, in
// STATE_NEW, does the work; the two tests below keep later passes from starting the effect again.
int RaCObjectEvent::ChangeHair(RaCSvrEventBase *msg)
{
    if (m_nState == STATE_EFFECT)
        return EVENT_RUNNING;
    if (m_nState == STATE_OVER)
        return EVENT_DONE;
    const auto *answer = BodyOf<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS>(msg);
    const bool ok = static_cast<int>(answer->err) == 0;
    if (ok)
    {
        // The answer names the character by its server ID, but messages and skill targets need the
        // local object ID.
        const int target = LocalID(RaCServer::MAP_CHARACTER, answer->idChar);
        HandTo(target, CHAR_CHANGE_HAIR, msg);
        RaSSkillTarget character;
        character.SetObject(target);
        m_Skill.SetActor(character);
        // The character is both actor and target, and the request carries this event's own ID as
        // its KIND_EVENT owner.
        m_Skill.Set(RaCSkillData::KIND_EVENT, static_cast<int32_t>(GetID()), SKILL_HAIR_CHANGE, character, character, 0,
                    nullptr, 1.0f);
        if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
            skills->ActivateSkill(m_Skill, 0, 0, 0);
        m_nState = STATE_EFFECT;
    }
    // Everyone's hair change is shown, but the UI hears only of the player's own. This stands
    // outside the success branch so that a refusal reaches the UI too, after which the event ends
    // at once.
    if (answer->idChar == GetGameDetail(DETAIL_MY_SERVER_ID))
        ForwardToUI(UI_HAIR_SHOP, msg);
    return ok ? EVENT_RUNNING : EVENT_DONE;
}

void RaCObjectEvent::OnMessage(int code, intptr_t value)
{
    if (code == RaCEffectEvent::CODE_SKILL_END)
        m_nState = STATE_OVER;
    else if (code == RaCEffectEvent::CODE_MOTION)
    {
        // The motion goes to the character named in the record; a value without a record is
        // ignored.
        if (const RaSSkillMotionMsg *rec = SkillMotionRecordOf(value))
            Send(rec->nCharacterID, CHAR_MOTION, rec->nMotion, HAIR_MOTION_TYPE);
    }
    RaCEvent::OnMessage(code, value);
}

int RaCObjectEvent::GetState() const
{
    return m_nState;
}

const RaCSkillData &RaCObjectEvent::GetSkill() const
{
    return m_Skill;
}
