/*
 * Drives one character of the scene: its messages, motion states, hit points, place in the scene
 * grid, visibility, picking and effects. MessageProc is the entrance for messages: it acts on some
 * at once and turns motion requests into entries that SaveMotionState appends to the motion state
 * manager. ExecuteMotionState later carries such an entry into the state machine and deletes it.
 * Model and effects follow the space scope, which grid moves and view messages change; effects
 * wanted out of view are remembered and started on entry. Init() must run before Init(void *),
 * which files the character in the grid, and Finish takes it out again.
 */
#include "RaCCharacter.h"
#include "VaRenderMessages.h"

#include "RaCEpisodeInfoMgr.h"
#include "RaCGameEngine.h"
#include "RaCSceneGrid.h"
#include "RaCSkillMgr.h"
#include "RaCharacterStates.h"
#include "RaGameAPI.h"
#include "RaSMoveInfo.h"
#include "RaSvrEventClasses.h"

#include "KoFSMachine.h"
#include "KoFSMState.h"
#include "KoLogger3.h"
#include "KoStr.h"
#include "QxCParamNode.h"
#include "VaBoundingVol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The 28 is the number GetClassType returns for this class, so the two have to be changed
// together.
const KoCRTClass RaCCharacter::rtClass = {"RaCCharacter", 28, static_cast<int32_t>(sizeof(RaCCharacter)),
                                          &RaCObject::rtClass};
RARENDER_MODE RaCCharacter::s_RenderMode = 0;

namespace
{
// The numbers from MSG_TAKE_UP to MSG_STOP_PUSH (122 to 125) have to stay adjacent, because
// ExecuteMotionState recognises the take steps by that range.
enum
{
    ENGINE = -1,
    MSG_CREATE_OBJECT = 16,
    MSG_DESTROY_OBJECT = 17,
    KIND_SWORD_TAIL = 39,
    MSG_SWORD_TAIL_START = 260,
    MSG_SWORD_TAIL_END = 261,
    MSG_FIELD_CHANGED = 76,
    MSG_MOVE_GRID = 90,
    MSG_VIEW_STATE = 94,
    MSG_MOTION_MAP_CHANGED = 97,
    MSG_WALK = 102,
    MSG_IDLE = 104,
    MSG_DIE = 106,
    MSG_TURN_TO = 109,
    MSG_TALK = 111,
    MSG_REVIVE = 112,
    MSG_TAKE_UP = 122,
    MSG_PUT_DOWN = 123,
    MSG_PUSH = 124,
    MSG_STOP_PUSH = 125,
    MSG_MOTION_END = 126,
    MSG_PASS_TO_TWIN = 127,
    MSG_ONE_OFF = 129,
    MSG_TYPED_MOTION = 138,
    MSG_IDLE_MOTION = 139,
    MSG_CHANGE_MOTION = 140,
    MSG_SPEAK = 143,
    MSG_SERVER = 191,
    MSG_SWORD_TRACE_FACTOR = 262,
    MSG_SWORD_TRACE_END = 264,
    MSG_HIGHLIGHT = 269,
    COMMAND_ARRIVED = 103,
    CLASS_MY_AVATAR = 30,
    CLASS_OTHER_AVATAR = 31
};

// Null while there is no engine, so callers test the result before they use it.
RaCSceneGrid *Grid()
{
    return RaCGameEngine::m_pThis ? &RaCGameEngine::m_pThis->GetSceneGrid() : nullptr;
}

int Truncate(float value)
{
    return static_cast<int>(value);
}

// The cast is unchecked. The caller must have matched GetID() with the MSG_ID of T first, as the
// switch in HandleServerMessage does.
template <class T> const typename T::Traits::Body &Body(const RaCSvrEventBase *message)
{
    return *static_cast<const T *>(message);
}

float Dot(const VaVector3 &a, const VaVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

// The size starts at 0, which makes UpdateSpcObjects and RemoveSpcObjects return at once until
// Init() sets it to 1. The state machine is made here and lives until the destructor; its states
// come from AddStates.
RaCCharacter::RaCCharacter()
    : m_nServerID(-1), m_nResultValue(-1), m_pStateMachine(new KoFSMachine(1)), m_fMotionClock(0.0f),
      m_vPosition(0.0f, 0.0f, 0.0f), m_nHP(0), m_nMaxHP(0), m_bNoCentre(0), m_bAlwaysInView(0), m_GridEntry(-1),
      m_pSubEntries(nullptr), m_nSubEntryCount(0), m_szName(), m_nSize(0), m_nSpaceScope(RASPACESCOPE_NONE),
      m_bModelLoaded(0), m_bEffectLoaded(0), m_fOutOfViewTime(0.0f), m_bFinishing(0), m_nHighlight(0),
      m_bJustSelected(0), m_dwStatus(0), m_fAttackVelocity(1.0f), m_nCharacterEffect(0), m_AbnormalEffects(),
      m_EpisodeEffects(), m_nSwordTail(0), m_bTakeStarted(0), m_nTakeObjectState(RATAKEOBJ_NONE), m_nTakeObjectID(-1)
{
}

// Frees only the memory the character owns. Leaving the grid, stopping effects and ending the
// sword tail are the work of Finish, which has to come first.
RaCCharacter::~RaCCharacter()
{
    delete[] m_pSubEntries;
    delete m_pStateMachine;
}

const KoCRTClass *RaCCharacter::GetRTClass() const
{
    return &rtClass;
}

int RaCCharacter::GetClassType()
{
    return 28;
}

// Turns a flat table into states, one for each run of rows with the same nState. Rows of one state
// must therefore be adjacent: states 1, 1, 2 make two states with room for two transitions and
// one, while 1, 2, 1 would add state 1 twice. A row whose nInput is 0 adds no transition, so a
// state without any can still be listed.
void RaCCharacter::AddStates(const RaCharacterStateRow *rows, int count)
{
    for (int i = 0; i < count;)
    {
        const int state = rows[i].nState;
        int end = i;
        while (end < count && rows[end].nState == state)
            ++end;
        auto *made = new KoFSMState(state, end - i);
        for (int row = i; row < end; ++row)
            if (rows[row].nInput != 0)
                made->AddTransition(rows[row].nInput, rows[row].nOutput);
        m_pStateMachine->AddState(made);
        i = end;
    }
}

// ---- lifecycle -----------------------------------------------------------------------------------

int RaCCharacter::Init()
{
    // Paired with UnregisterPickObject in Finish.
    RegisterPickObject(this);
    m_MotionStateMgr.Init();
    m_vPosition = VaVector3(0.0f, 0.0f, 0.0f);
    m_fMotionClock = 0.0f;
    m_szName[0] = '\0';
    m_nSize = 1;
    delete[] m_pSubEntries;
    m_pSubEntries = nullptr;
    m_nSubEntryCount = 0;
    m_fOutOfViewTime = 0.0f;
    m_nResultValue = -1;
    m_bNoCentre = m_bAlwaysInView = m_bFinishing = m_nHighlight = m_bJustSelected = 0;
    m_dwStatus = 0;
    m_nCharacterEffect = 0;
    m_nSwordTail = 0;
    m_fAttackVelocity = 1.0f;
    SetCharacterEffect(0);
    std::fill(std::begin(m_AbnormalEffects), std::end(m_AbnormalEffects), 0);
    std::fill(std::begin(m_EpisodeEffects), std::end(m_EpisodeEffects), 0);
    return RaCObject::Init();
}

// The second step of the set-up, run once position and size are known. m_vPosition comes in as the
// first cell of the footprint and leaves as its centre: with size 2, x = 10 is filed as cells 10
// and 11, then SetPosition makes it 11.
void RaCCharacter::Init(void *)
{
    // RemoveSpcObjects(1) leaves the size at 0, and with that nothing would be filed in the grid.
    m_nSize = std::max(m_nSize, 1);
    RaCSceneGrid *grid = Grid();
    const int inView =
        m_bAlwaysInView || (grid && grid->IsGridCellInView(Truncate(m_vPosition.x), Truncate(m_vPosition.z)));
    if (inView)
    {
        if (!m_bModelLoaded)
        {
            m_bModelLoaded = 1;
            SendMsgToRdr(RDR_LOAD, 0, 0, 0);
        }
        LoadAllEffect(0);
        m_nSpaceScope = RASPACESCOPE_IN;
    }
    else
    {
        UnloadAllEffect(1);
        m_nSpaceScope = RASPACESCOPE_OUT;
    }
    m_GridEntry.SetNotified(m_nSpaceScope);
    SendMsgToRdr(RDR_SET_UP, 0, 0, 0);
    // The old entries leave the grid before the registration below, which may free the sub-entries
    // and allocate others for a new size.
    RemoveSpcObjects(0);
    UpdateSpcObjects(m_vPosition, 1);
    SetPosition(m_vPosition, 1);
    m_pStateMachine->SetCurrentState(1);
    ClearTakeObjectInfo();
    m_dwStatus = 0;
}

// Runs once a step: speech balloon, object action, grid place, then the clock that lets go of the
// model out of view.
void RaCCharacter::Action(float elapsedSeconds)
{
    const VaVector3 translation = m_matXform.GetW();
    // Filled in through its address while SendMsgToRdr runs. It starts as zeros so that the
    // balloon gets a defined height even when nothing is written.
    VaBoundingVol bounds{VaVector3(0.0f, 0.0f, 0.0f), VaVector3(0.0f, 0.0f, 0.0f), 0.0f};
    SendMsgToRdr(RDR_BOUNDS, 0, reinterpret_cast<DWORD_PTR>(&bounds), 0);
    m_SpeechBalloon.Update(elapsedSeconds, translation, bounds.vMax.y - translation.y);
    ActionObject(elapsedSeconds);
    const int state = GetCurState();
    // In these states the transform moves without a grid message, so the entries are filed again
    // from it in each step. State 16 is the push that ChangeMotionState ends; class 30 is left out
    // here.
    if ((state == 2 || state == 15 || state == 16) && GetClassType() != CLASS_MY_AVATAR)
        UpdateSpcObjects();
    m_fMotionClock += elapsedSeconds;
    if (!IsInAOL() && m_bModelLoaded)
    {
        // Out of view the model is kept a while, so that a character at the edge of the view does
        // not load again and again.
        m_fOutOfViewTime += elapsedSeconds;
        // The time counts from 0 at the moment ViewStateChanged reports the exit. UnloadModel
        // clears m_bModelLoaded, so this runs once per exit, and its 0 keeps the effect ids for
        // the next entry.
        if (m_fOutOfViewTime >= 5.0f)
            UnloadModel(0);
    }
    RaCObject::Action(elapsedSeconds);
}

// Empties the character without taking it out of the grid or the pick list, which is left to
// Finish. The name is cleared before RDR_TEXTS is sent, so the renderer is told about the texts
// after the change.
void RaCCharacter::ClearInfo()
{
    UnloadModel(1);
    m_MotionStateMgr.DeleteAllMotionState();
    m_MotionStateMgr.Lock(0, 0);
    m_szName[0] = '\0';
    SendMsgToRdr(RDR_TEXTS, 0, 0, 0);
    m_nSort = 0;
}

void RaCCharacter::Finish()
{
    // Set first, so that SetGeneralMaterial sends no material to the renderer during or after the
    // shutdown; Init() clears it.
    m_bFinishing = 1;
    UnregisterPickObject(this);
    // The release also sets the size to 0, so a later UpdateSpcObjects cannot file the character
    // again.
    RemoveSpcObjects(1);
    m_bModelLoaded = 0;
    SetCharacterEffect(0);
    SetAbnormalEffect(0xFFFF, 0);
    UnloadAllEffect(1);
    // Needs the object messages, so it runs before the base class finishes.
    FinishSwordTrace();
    RaCObject::Finish();
}

// ---- messages ------------------------------------------------------------------------------------

void RaCCharacter::ViewStateChanged(int param)
{
    // Param 0 is the entry into view and 1 the exit; another value changes no scope and only
    // records the present one again. A character that comes back before its model was dropped
    // sends no second RDR_LOAD, but RDR_VIEW_ENTERED goes out on each entry.
    if (param == 0)
    {
        m_nSpaceScope = RASPACESCOPE_IN;
        if (!m_bModelLoaded)
        {
            m_bModelLoaded = 1;
            SendMsgToRdr(RDR_LOAD, 0, 0, 0);
        }
        SendMsgToRdr(RDR_VIEW_ENTERED, 0, 0, 0);
        LoadAllEffect(0);
    }
    else if (param == 1)
    {
        m_nSpaceScope = RASPACESCOPE_OUT;
        // Restarts the time that Action measures. The model stays loaded here; only the effects
        // stop at once, with their ids kept for LoadAllEffect.
        m_fOutOfViewTime = 0.0f;
        UnloadAllEffect(0);
    }
    m_GridEntry.SetNotified(m_nSpaceScope);
}

// Cases that return 0 end the message here, while those that break also hand it to RaCObject.
// value1 and value2 hold numbers or pointers depending on the message. Motion requests are not
// played here but queued through SaveMotionState, so the state machine may change well after the
// message.
DWORD_PTR RaCCharacter::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // False while an object is being lifted, put down or pushed. Idle requests are dropped then,
    // since they would cut off the running take step.
    const int carryingOrFree = m_nTakeObjectState == RATAKEOBJ_NONE || m_nTakeObjectState == RATAKEOBJ_CARRYING;
    switch (msg)
    {
    case MSG_FIELD_CHANGED: {
        KoStr path;
        if (GetCurFieldPath(path, 0))
        {
            // The path is a local string, so the pointer sent to the renderer is good only during
            // the call.
            path.Append(".map");
            SendMsgToRdr(RDR_MOTION_MAP, 5, reinterpret_cast<DWORD_PTR>(path.CStr()), 0);
        }
        return 0;
    }
    case MSG_MOVE_GRID: {
        const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
        if (!node || node->nType != QxCParamNode::TYPE_VECTOR)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCCharacter::MessageProc: message %d without a position (object %d)\n", msg, m_nID);
            g_Log.LineSkip(1);
            return 0;
        }
        const VaVector3 position(node->fX, node->fY, node->fZ);
        // The entries move first, because the scope read next depends on the cells they stand in.
        // The position given is the first cell of the footprint; SetPosition turns it into the
        // centre afterwards.
        UpdateSpcObjects(position, 0);
        const int scope = m_GridEntry.GetLowestState();
        // Only a change to fully in or out is passed on; with another state the character keeps
        // its present scope. The direct call has loaded the model or stopped the effects before
        // the new position reaches the renderer.
        if (scope != m_nSpaceScope && (scope == RASPACESCOPE_IN || scope == RASPACESCOPE_OUT))
            MessageProc(m_nID, MSG_VIEW_STATE, scope == RASPACESCOPE_OUT ? 1 : 0, 0, 0);
        SetPosition(position, 1);
        return 0;
    }
    case MSG_VIEW_STATE:
        ViewStateChanged(param);
        return 0;
    case MSG_MOTION_MAP_CHANGED:
        SendMsgToRdr(RDR_MOTION_MAP_REFRESH, 1, 0, 0);
        return 0;
    case MSG_WALK: {
        auto *node = reinterpret_cast<QxCParamNode *>(value1);
        // The size is checked before the copy, since a shorter buffer would be read and written
        // past its end.
        if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < sizeof(RaSMoveInfo))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCCharacter::MessageProc: message %d without move information (object %d)\n", msg, m_nID);
            g_Log.LineSkip(1);
            return 0;
        }
        if (param == 0)
        {
            RaSMoveInfo move;
            // Copying out and back makes no demand on the alignment of the sender's buffer.
            std::memcpy(&move, node->pBuffer, sizeof(move));
            const float half = static_cast<float>(m_nSize) * 0.5f;
            // Moves the destination to the centre of the footprint whose first cell it names: 12.8
            // becomes 12.5 for size 1 and 13.0 for size 2.
            move.dest[0] = static_cast<float>(Truncate(move.dest[0])) + half;
            move.dest[2] = static_cast<float>(Truncate(move.dest[2])) + half;
            // Written back before NewData is called, so the queued entry is made from the centred
            // destination. The sender's buffer is changed by this.
            std::memcpy(node->pBuffer, &move, sizeof(move));
            // Holds the destination from now on, although the walk has yet to be played. Code that
            // needs the place where the character stands now reads the transform, as
            // GetPositionInfo does.
            m_vPosition = VaVector3(move.dest[0], move.dest[1], move.dest[2]);
        }
        SaveMotionState(m_MotionStateMgr.NewData(1, msg, param, value1, value2));
        return 0;
    }
    case MSG_IDLE:
        if (carryingOrFree)
            SaveMotionState(m_MotionStateMgr.NewData(0, msg, param, value1, value2));
        return 0;
    // These four are queued whatever the take state is, unlike the idle requests.
    case MSG_DIE:
    case MSG_TALK:
    case MSG_REVIVE:
    case MSG_ONE_OFF:
        SaveMotionState(m_MotionStateMgr.NewData(0, msg, param, value1, value2));
        return 0;
    case MSG_TURN_TO:
        // A turn with a param is a motion and waits its turn in the queue; without one the
        // renderer turns the character at once.
        if (param != 0)
            SaveMotionState(m_MotionStateMgr.NewData(1, msg, param, value1, value2));
        else
            SendMsgToRdr(RDR_TURN, 0, value1, value2);
        return 0;
    case MSG_TAKE_UP:
        TakeUpObject(param);
        return 0;
    case MSG_PUT_DOWN:
        TakeDownObject(param, static_cast<int>(value1), static_cast<int>(value2));
        return 0;
    case MSG_PUSH:
        PushObject(param, static_cast<int>(value1), static_cast<int>(value2));
        return 0;
    case MSG_STOP_PUSH:
        StopPushObject(param);
        return 0;
    case MSG_PASS_TO_TWIN:
        SendMsgToRdr(RDR_PASSED, param, value1, value2);
        return 0;
    case MSG_TYPED_MOTION:
        // value1 is the motion type. Type 0 is subject to the same test as the idle requests; the
        // other types pass even in the middle of a take step.
        if (value1 != 0 || carryingOrFree)
        {
            float first = 0.0f, second = 1.0f;
            // value2 points to two floats or is null, in which case 0 and 1 are used.
            if (const auto *floats = reinterpret_cast<const float *>(value2))
            {
                first = floats[0];
                second = floats[1];
            }
            SaveMotionState(m_MotionStateMgr.NewData(static_cast<RAMOTION_TYPE>(static_cast<int32_t>(value1)), param,
                                                     first, second));
        }
        return 0;
    // Queued under the number MSG_IDLE, so ExecuteMotionState feeds the state machine the same
    // input as for an idle message.
    case MSG_IDLE_MOTION:
        if (carryingOrFree)
            SaveMotionState(m_MotionStateMgr.NewData(0, MSG_IDLE, param, 0, 0));
        return 0;
    // Acts on the state machine at once, past the queue.
    case MSG_CHANGE_MOTION:
        ChangeMotionState(param, 1);
        return 0;
    case MSG_SPEAK:
        // Speech out of view is dropped, not kept for the next entry.
        if (IsInAOL())
        {
            m_SpeechBalloon.SetText(reinterpret_cast<const char *>(value1));
            if (param != 0)
                SendMsgToRdr(RDR_EXPRESSION, param, 0, 0);
        }
        break;
    case MSG_SERVER:
        HandleServerMessage(value1);
        break;
    // The three messages 262, 263 and 264 are meant for the tail object and are passed on
    // unchanged while there is one.
    case MSG_SWORD_TRACE_FACTOR:
    case MSG_SWORD_TRACE_FACTOR + 1:
    case MSG_SWORD_TRACE_END:
        if (m_nSwordTail)
            SendMsg(m_nSwordTail, msg, param, value1, value2);
        break;
    case MSG_HIGHLIGHT: {
        const int before = m_nHighlight;
        // 0 is no highlight, 1 a plain one and 2 a selection. m_bJustSelected is set only by the
        // step into 2: going from 1 to 2 gives 1, and a repeated 2 gives 0 again.
        m_nHighlight = param == 0 ? 0 : value1 != 0 ? 2 : 1;
        m_bJustSelected = before != 2 && m_nHighlight == 2 ? 1 : 0;
        break;
    }
    default:
        break;
    }
    return RaCObject::MessageProc(sender, msg, param, value1, value2);
}

// The value is the address of the event, read only during the call. The status bits drive the
// logic and the effect bits the visuals, so the start and stop messages update both.
void RaCCharacter::HandleServerMessage(DWORD_PTR value)
{
    const auto *message = reinterpret_cast<const RaCSvrEventBase *>(value);
    if (!message)
        return;
    switch (message->GetID())
    {
    case RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF::MSG_ID: {
        const auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF>(message);
        unsigned short mask = 0;
        for (const auto &element : body.vecStatusChangeEffect)
        {
            // A status is a bit of a 16-bit mask; a larger id from the server starts nothing.
            if (element.idStatus >= 16)
            {
                g_Log.PrintErrTag(__FILE__, __LINE__);
                g_Log.Print("RaCCharacter: status %d outside the 16 status bits ignored (object %d)\n",
                            int(element.idStatus), m_nID);
                g_Log.LineSkip(1);
                continue;
            }
            // The factor brings the duration down by a thousand: 2500 becomes 2.5.
            StartAbnormalState(element.idStatus, body.varHpRec, body.varMoveSpd, body.varAtkSpd,
                               static_cast<float>(element.dur) * 0.001f);
            // Collects the accepted statuses, so that the effects are switched in one call after
            // the loop: statuses 1 and 10 give 0x0402.
            mask = static_cast<unsigned short>(mask | (1u << element.idStatus));
        }
        SetAbnormalEffect(mask, 1);
        break;
    }
    case RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF::MSG_ID: {
        const auto &body = Body<RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF>(message);
        // effectType is used as a bit mask here, not as a status number: 0x0400 ends status 10.
        StopAbnormalState(body.effectType);
        SetAbnormalEffect(body.effectType, 0);
        break;
    }
    case RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF::MSG_ID: {
        const auto &body = Body<RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF>(message);
        SetEpisodeEffect(1, body.idEffect, static_cast<int>(body.typePart));
        break;
    }
    case RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF::MSG_ID: {
        const auto &body = Body<RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF>(message);
        // The off message is matched by its effect id alone, so the slot has to be searched for.
        // The first match is cleared; an id found in no slot changes nothing.
        for (int slot = 0; slot < EPISODE_EFFECTS; ++slot)
            if (m_EpisodeEffects[slot] == body.idEffect)
            {
                SetEpisodeEffect(0, body.idEffect, slot);
                break;
            }
        break;
    }
    default:
        break;
    }
}

// ---- motion states -------------------------------------------------------------------------------

void RaCCharacter::SaveMotionState(RaMOTIONSTATEDATA *entry)
{
    // Queues an entry and settles the lock that goes with it; a null entry is ignored. The kind
    // decides how data may be cast: to RaMOTIONSTATEMSG for a message, else to RaMOTIONSTATEID.
    if (!entry)
        return;
    int force = 0, lock = -1;
    if (entry->kind == RAMOTIONSTATE_MSG)
    {
        const int motion = static_cast<const RaMOTIONSTATEMSG *>(entry->data)->motion;
        if (motion == MSG_DIE)
            force = 1, lock = 1;
        else if (motion == MSG_REVIVE)
            force = 1, lock = 0;
    }
    else if (static_cast<const RaMOTIONSTATEID *>(entry->data)->type == 6)
    {
        // Type 6 puts the machine into state 4 at once, without waiting for the entry to be
        // executed. From then on RaCCharacter::Lock changes nothing.
        m_pStateMachine->SetCurrentState(4);
        force = 1, lock = 1;
    }
    m_MotionStateMgr.AppendMotionState(entry, force);
    // The lock follows the append, so it cannot keep out the entry that asks for it. It goes
    // straight to the manager, because RaCCharacter::Lock does nothing in states 4 and 5 and could
    // not undo the lock on a revival.
    if (lock == 1)
        m_MotionStateMgr.Lock(1, 1);
    else if (lock == 0)
        m_MotionStateMgr.Lock(0, 0);
}

// Takes an entry off the queue: when executed is 0 it leaves without being played. Even then the
// take steps go through, since the object being carried must follow them, and a death still clears
// the take data. The entry is deleted at the end and must not be used afterwards.
void RaCCharacter::ExecuteMotionState(RaMOTIONSTATEDATA *entry, int executed)
{
    if (!entry)
        return;
    if (entry->kind == RAMOTIONSTATE_MSG)
    {
        const int motion = static_cast<const RaMOTIONSTATEMSG *>(entry->data)->motion;
        const int take = motion >= MSG_TAKE_UP && motion <= MSG_STOP_PUSH;
        if (motion == MSG_DIE)
            ClearTakeObjectInfo();
        // The take step is started before the state machine receives its input.
        if (take)
            StartTakeObject(motion);
        if (executed || take)
            m_pStateMachine->StateTransition(motion);
    }
    else
    {
        const int type = static_cast<const RaMOTIONSTATEID *>(entry->data)->type;
        // Types 3 to 5, 6 and 8 set their state directly, whatever the present state allows; type
        // 1 goes through the transition table as an idle input. Type 6 clears the take data
        // whether it is executed or not.
        if (executed)
            switch (type)
            {
            case 1:
                m_pStateMachine->StateTransition(MSG_IDLE);
                break;
            case 3:
            case 4:
            case 5:
                m_pStateMachine->SetCurrentState(11);
                break;
            case 6:
                m_pStateMachine->SetCurrentState(4);
                ClearTakeObjectInfo();
                break;
            case 8:
                m_pStateMachine->SetCurrentState(10);
                break;
            default:
                break;
            }
        else if (type == 6)
            ClearTakeObjectInfo();
    }
    m_MotionStateMgr.DeleteMotionState(entry, executed);
}

// Feeds a command to the state machine after the work that belongs to it. For the end of a motion
// the present state tells which take step is over, so it has to be read before the transition in
// the last line changes it.
void RaCCharacter::ChangeMotionState(int command, int)
{
    // On arrival the grid entries are filed once more at the place the transform has reached.
    if (command == COMMAND_ARRIVED)
        UpdateSpcObjects();
    else if (command == MSG_MOTION_END)
    {
        const int state = GetCurState();
        if (state == 13)
            EndTakeObject(MSG_TAKE_UP);
        else if (state == 14)
            EndTakeObject(MSG_PUT_DOWN);
        else if (state == 16)
            EndTakeObject(MSG_PUSH);
        else if (m_nTakeObjectState != RATAKEOBJ_NONE && m_bTakeStarted)
        {
            // The take step lost its animation: it is ended here by the step it stands in.
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("%s, CharID( %d, Svr %d), State %d, ObjState %d, Started %d\n",
                        "RaCCharacter::ChangeMotionState", m_nID, m_nServerID, state, m_nTakeObjectState,
                        m_bTakeStarted);
            g_Log.PrintErrTag(__FILE__, __LINE__);
            // "이 창이 뜨면 액티브 오브젝트 관련하여 게임이 정상 진행되는지를 확인하시기 바랍니다.\n 또한,
            //  나중에 게임 종료 후에 c:\sobetinglog.txt 파일을 프로그램 파트에 전달해 주시기 바랍니다."
            g_Log.Print("\xC0\xCC \xC3\xA2\xC0\xCC \xB6\xDF\xB8\xE9 \xBE\xD7\xC6\xBC\xBA\xEA \xBF\xC0\xBA\xEA\xC1\xA7"
                        "\xC6\xAE \xB0\xFC\xB7\xC3\xC7\xCF\xBF\xA9 \xB0\xD4\xC0\xD3\xC0\xCC \xC1\xA4\xBB\xF3 \xC1\xF8"
                        "\xC7\xE0\xB5\xC7\xB4\xC2\xC1\xF6\xB8\xA6 \xC8\xAE\xC0\xCE\xC7\xCF\xBD\xC3\xB1\xE2 \xB9\xD9"
                        "\xB6\xF8\xB4\xCF\xB4\xD9.\n \xB6\xC7\xC7\xD1, \xB3\xAA\xC1\xDF\xBF\xA1 \xB0\xD4\xC0\xD3 "
                        "\xC1\xBE\xB7\xE1 \xC8\xC4\xBF\xA1 c:\\sobetinglog.txt \xC6\xC4\xC0\xCF\xC0\xBB \xC7\xC1"
                        "\xB7\xCE\xB1\xD7\xB7\xA5 \xC6\xC4\xC6\xAE\xBF\xA1 \xC0\xFC\xB4\xDE\xC7\xD8 \xC1\xD6\xBD\xC3"
                        "\xB1\xE2 \xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.");
            g_Log.LineSkip(1);
            // The machine has left the state that would name the step, so the take state chooses
            // which end is run. Whatever is neither lifting, carrying nor putting down is ended as
            // a push.
            switch (m_nTakeObjectState)
            {
            case RATAKEOBJ_LIFT_START:
            case RATAKEOBJ_LIFTING:
            case RATAKEOBJ_CARRYING:
                EndTakeObject(MSG_TAKE_UP);
                break;
            case RATAKEOBJ_PUT_DOWN:
                EndTakeObject(MSG_PUT_DOWN);
                break;
            default:
                EndTakeObject(MSG_PUSH);
                break;
            }
        }
    }
    m_pStateMachine->StateTransition(command);
}

void RaCCharacter::ProcessTrigger()
{
}

void RaCCharacter::SetMotionInfo(unsigned long)
{
}

int RaCCharacter::GetCurState() const
{
    return m_pStateMachine ? m_pStateMachine->GetCurrentState() : 0;
}

// States 4 and 5 keep the lock they have. State 4 is entered together with a full lock in
// SaveMotionState, which an ordinary unlock must not lift.
void RaCCharacter::Lock(int locked, int refuseAll)
{
    const int state = GetCurState();
    if (state != 4 && state != 5)
        m_MotionStateMgr.Lock(locked, refuseAll);
}

int RaCCharacter::IsLock() const
{
    return m_MotionStateMgr.IsLocked();
}

int RaCCharacter::GetEpisodeTeam()
{
    return -1;
}

// ---- HP, name, position --------------------------------------------------------------------------

void RaCCharacter::GetHPInfo(int &current, int &maximum)
{
    current = m_nHP;
    maximum = m_nMaxHP;
}

// The current value is held between 0 and the maximum: 150 of 100 is stored as 100, and -5 as 0.
// With a negative maximum the current value becomes 0.
void RaCCharacter::SetHPInfo(int current, int maximum)
{
    m_nMaxHP = maximum;
    m_nHP = std::max(0, std::min(current, maximum));
}

// The sum is formed in 64 bits, because a large delta could overflow an int before SetHPInfo
// limits it.
void RaCCharacter::ChangeHPInfo(int delta)
{
    SetHPInfo(static_cast<int>(std::clamp(static_cast<int64_t>(m_nHP) + delta, int64_t(INT32_MIN), int64_t(INT32_MAX))),
              m_nMaxHP);
}

void RaCCharacter::SetName(const char16_t *name, int length)
{
    // The length counts characters, not bytes: 10 characters ask for 21 bytes. A null or empty
    // name clears the old one.
    if (!name || length <= 0)
    {
        m_szName[0] = '\0';
        return;
    }
    // Two bytes a character and the terminator, but never past the member.
    const int64_t size = std::min<int64_t>(2 * static_cast<int64_t>(length) + 1, NAME_SIZE);
    WideToMulti(name, m_szName, static_cast<int>(size));
}

// With place set, the position names the first cell of the footprint and is moved to its centre,
// at terrain height: x = 7.3 becomes 7.5 for size 1 and 8.5 for size 3. A centre passed in again
// would shift a larger character, since 8 becomes 9 for size 2. Without place the position is
// taken as it is.
void RaCCharacter::SetPosition(VaVector3 position, int place)
{
    if (place)
    {
        const float offset = m_bNoCentre ? 0.0f : static_cast<float>(m_nSize) * 0.5f;
        m_vPosition = VaVector3(static_cast<float>(Truncate(position.x)) + offset, GetTerrainHeight(position),
                                static_cast<float>(Truncate(position.z)) + offset);
    }
    else
        m_vPosition = position;
    SendMsgToRdr(RDR_PLACE, 0, reinterpret_cast<DWORD_PTR>(&m_vPosition), 0);
}

// Reads the transform, that is, where the character stands now; m_vPosition may already hold the
// destination of a walk.
void RaCCharacter::GetPositionInfo(float &halfSize, VaVector3 &position)
{
    halfSize = static_cast<float>(m_nSize) * 0.5f;
    position = m_matXform.GetW();
}

// Gives the first and last cell covered, both included. Size 3 centred on 8.5 is shifted by 1 to
// 7.5, so the cells run from 7 to 9. The y of a RaPOS holds the world z.
void RaCCharacter::GetPositionInfo(RaPOS &first, RaPOS &last)
{
    VaVector3 at = m_matXform.GetW();
    if (m_nSize > 1)
    {
        const float shift = static_cast<float>(m_nSize - 1) * 0.5f;
        at.x -= shift;
        at.z -= shift;
    }
    first.Set(Truncate(at.x), Truncate(at.z));
    last.Set(first.x + m_nSize - 1, first.y + m_nSize - 1);
}

void RaCCharacter::GetBasePosition(int &x, int &z)
{
    x = m_GridEntry.m_nCellX;
    z = m_GridEntry.m_nCellY;
}

VaMatrix4 RaCCharacter::GetBoneMatrix(int bone)
{
    VaMatrix4 matrix;
    // The renderer writes the bone through the address; the identity is what the caller gets when
    // nothing is written.
    matrix.SetIdentity();
    SendMsgToRdr(RDR_BONE, bone, reinterpret_cast<DWORD_PTR>(&matrix), 0);
    return matrix;
}

void RaCCharacter::SetGeneralMaterial(VaCMaterial *material)
{
    if (!m_bFinishing)
        SendMsgToRdr(RDR_MATERIAL, 0, reinterpret_cast<DWORD_PTR>(material), 0);
}

// ---- the scene grid ------------------------------------------------------------------------------

void RaCCharacter::UpdateSpcObjects(const VaVector3 &first, int registerEntries)
{
    // Files or moves the cells of the footprint, with first as the lowest one in x and z.
    // m_GridEntry stands for that cell and the sub-entries for the others, so a character of size
    // 2 has three sub-entries. A size of 0 means released and files nothing.
    if (m_nSize <= 0)
        return;
    RaCSceneGrid *grid = Grid();
    if (!grid)
        return;
    const int type = GetClassType();
    const int size = m_nSize;
    // Computed in 64 bits, since the square of a large size would overflow an int before the limit
    // is tested.
    const int64_t footprint = int64_t(size) * size;
    if (footprint > MAX_FOOTPRINT)
    {
        // Never filed, so a move has nothing to move either; said once, at the filing.
        if (registerEntries)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("[RaCCharacter::UpdateSpcObjects] character %d covers %d x %d cells; it is not placed in the "
                        "scene grid.\n",
                        m_nID, size, size);
        }
        return;
    }
    const int cells = static_cast<int>(footprint);
    if (registerEntries)
    {
        // Becomes 1 only for another player's avatar in a team episode, when its team is not the
        // player's own.
        int marker = 0;
        RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        if (type == CLASS_OTHER_AVATAR && episode && episode->IsTeamPlay())
            marker = GetEpisodeTeam() != episode->GetMyTeam() ? 1 : 0;
        // The array is kept when the count still fits, so registering again at the same size
        // allocates nothing. Each new sub-entry is tied to m_GridEntry as its callback.
        if (size > 1 && m_nSubEntryCount != cells - 1)
        {
            // The entries of another size are out of the grid (RemoveSpcObjects) before a new
            // registration.
            delete[] m_pSubEntries;
            m_pSubEntries = new RaCGridProxyEntry[cells - 1];
            m_nSubEntryCount = cells - 1;
            for (int i = 0; i < cells - 1; ++i)
                m_pSubEntries[i].SetGridEntryCallback(&m_GridEntry);
        }
        m_GridEntry.SetGridEntry(m_nID, type, cells, marker, size > 1 ? m_pSubEntries : nullptr);
        grid->UpdateGridObject(&m_GridEntry, first, 1, 1);
    }
    else
        grid->MoveGridObject(&m_GridEntry, first);
    // A move must not index sub-entries that were made for another size, or not made at all; the
    // main entry has moved by then.
    if (size <= 1 || m_nSubEntryCount != cells - 1)
        return;
    for (int i = 1; i < cells; ++i)
    {
        // Walks the footprint row by row, with cell 0 already covered by m_GridEntry. For size 3,
        // i = 5 is column 2 of row 1 and uses sub-entry 4.
        const VaVector3 cell(first.x + static_cast<float>(i % size), first.y, first.z + static_cast<float>(i / size));
        if (registerEntries)
            grid->UpdateGridObject(&m_pSubEntries[i - 1], cell, 1, 1);
        else
            grid->MoveGridObject(&m_pSubEntries[i - 1], cell);
    }
}

// Goes back from the centre in the transform to the middle of the first cell: size 2 centred on 11
// gives 10.5, which lies in cell 10.
void RaCCharacter::UpdateSpcObjects()
{
    VaVector3 first = m_matXform.GetW();
    if (m_nSize > 1)
    {
        const float shift = static_cast<float>(m_nSize - 1) * 0.5f;
        first.x -= shift;
        first.z -= shift;
    }
    UpdateSpcObjects(first, 0);
}

// Without release the size and the sub-entries stay, ready for a new registration. With release
// the character counts as having no footprint until Init sets a size again.
void RaCCharacter::RemoveSpcObjects(int release)
{
    if (m_nSize <= 0)
        return;
    if (RaCSceneGrid *grid = Grid())
    {
        grid->RemoveGridObject(&m_GridEntry);
        for (int i = 0; i < m_nSubEntryCount; ++i)
            grid->RemoveGridObject(&m_pSubEntries[i]);
    }
    if (release)
    {
        m_nSize = 0;
        // Takes the sub-entries out of the main entry before they are freed, so that it keeps no
        // pointer into the deleted array.
        m_GridEntry.SetGridEntry(m_GridEntry.GetOwnerID(), m_GridEntry.GetKind(), 1, m_GridEntry.GetMarker(), nullptr);
        delete[] m_pSubEntries;
        m_pSubEntries = nullptr;
        m_nSubEntryCount = 0;
    }
}

// m_bAlwaysInView wins over the scope, so such a character never starts the unload time in Action.
int RaCCharacter::IsInAOL() const
{
    return m_bAlwaysInView || m_nSpaceScope == RASPACESCOPE_IN ? 1 : 0;
}

int RaCCharacter::GetSpaceScope() const
{
    return m_bAlwaysInView ? RASPACESCOPE_IN : m_nSpaceScope;
}

// The effects are stopped even when no model is loaded; clearEffects decides whether their ids are
// forgotten as well.
void RaCCharacter::UnloadModel(int clearEffects)
{
    if (m_bModelLoaded)
    {
        SendMsgToRdr(RDR_RELEASE, 0, 0, 0);
        m_bModelLoaded = 0;
    }
    UnloadAllEffect(clearEffects);
}

// ---- picking -------------------------------------------------------------------------------------

int RaCCharacter::Pick(PICKING_PRECISION precision, const VaVector3 &origin, const VaVector3 &direction,
                       PICKING_INFO &info)
{
    // On a miss only bPicked is written; the other fields of info keep what they held, so callers
    // must test it first.
    if (!IsInAOL())
    {
        info.bPicked = 0;
        return 0;
    }
    VaVector3 hit;
    float distance;
    if (precision == PICKING_PRECISION_BOUNDS)
    {
        VaBoundingVol bounds{VaVector3(0.0f, 0.0f, 0.0f), VaVector3(0.0f, 0.0f, 0.0f), 0.0f};
        SendMsgToRdr(RDR_BOUNDS, 0, reinterpret_cast<DWORD_PTR>(&bounds), 0);
        const VaVector3 centre((bounds.vMin.x + bounds.vMax.x) * 0.5f, (bounds.vMin.y + bounds.vMax.y) * 0.5f,
                               (bounds.vMin.z + bounds.vMax.z) * 0.5f);
        const VaVector3 toCentre(centre.x - origin.x, centre.y - origin.y, centre.z - origin.z);
        // The squared length of the direction. Dividing by it lets the direction have any length,
        // and a zero direction tests the origin itself.
        const float length = Dot(direction, direction);
        const float t = length > 0.0f ? Dot(toCentre, direction) / length : 0.0f;
        // The vector from the centre to the nearest point of the ray's line. With the origin at 0,
        // direction (0,0,2) and centre (1,0,10), t is 20 / 4 = 5 and the vector is (-1,0,0), a hit
        // for a radius of 1 or more.
        const VaVector3 closest(origin.x + t * direction.x - centre.x, origin.y + t * direction.y - centre.y,
                                origin.z + t * direction.z - centre.z);
        if (Dot(closest, closest) > bounds.fRadius * bounds.fRadius)
        {
            info.bPicked = 0;
            return 0;
        }
        // The bounds test reports the centre as the hit point, not the place where the ray enters
        // the sphere, and measures the distance to that centre.
        hit = centre;
        distance = std::sqrt(Dot(toCentre, toCentre));
    }
    else if (precision == PICKING_PRECISION_EXACT)
    {
        float t = 0.0f;
        const VaVector3 ray[2] = {origin, direction};
        SendMsgToRdr(RDR_PICK, 0, reinterpret_cast<DWORD_PTR>(&t), reinterpret_cast<DWORD_PTR>(ray));
        // The renderer writes t only through the pointer, so the 0 it starts with means no hit.
        // Written this way, the test also refuses a NaN.
        if (!(t > 0.0f))
        {
            info.bPicked = 0;
            return 0;
        }
        hit = VaVector3(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
        // t counts in lengths of the direction, so it equals the world distance when the direction
        // has length 1.
        distance = t;
    }
    else
    {
        info.bPicked = 0;
        return 0;
    }
    info.bPicked = 1;
    info.pObject = this;
    info.nClassType = GetClassType();
    info.fDistance = distance;
    info.vHit[0] = hit.x;
    info.vHit[1] = hit.y;
    info.vHit[2] = hit.z;
    info.nObjectID = GetID();
    return 1;
}

// ---- effects -------------------------------------------------------------------------------------

void RaCCharacter::PlayEffect(int skillId, int on)
{
    // Effects are played as skills that the character casts on itself. Id 0 stands for an empty
    // slot and is ignored, which lets callers pass their slots untested. Start and stop build the
    // same request.
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!skills || skillId == 0)
        return;
    RaSSkillTarget self;
    self.SetObject(m_nID);
    RaCSkillData request;
    request.Set(RaCSkillData::KIND_CHARACTER, m_nID, skillId, self, self, 0, nullptr, 1.0f);
    if (on)
        skills->ActivateSkill(request, 0, 0, 0);
    else
        skills->StopSkill(request);
}

// Out of view the id is only remembered, and LoadAllEffect starts it on entry. Setting the running
// id again returns early, so the effect does not restart.
void RaCCharacter::SetCharacterEffect(unsigned long skillId)
{
    const int id = static_cast<int>(skillId);
    if (id == m_nCharacterEffect)
        return;
    if (IsInAOL())
    {
        if (m_nCharacterEffect)
            PlayEffect(m_nCharacterEffect, 0);
        if (id)
            PlayEffect(id, 1);
    }
    m_nCharacterEffect = id;
}

// Switches the effects whose bits are in the mask and leaves the others alone. A bit already in
// the wanted state is skipped, so a repeated start from the server plays nothing twice. Bit 10
// plays skill ABNORMAL_SKILL_BASE + 10.
void RaCCharacter::SetAbnormalEffect(unsigned short mask, int on)
{
    const int flag = on ? 1 : 0;
    for (int bit = 0; bit < ABNORMAL_EFFECTS; ++bit)
    {
        if (!(mask & (1u << bit)) || m_AbnormalEffects[bit] == flag)
            continue;
        m_AbnormalEffects[bit] = flag;
        if (IsInAOL())
            PlayEffect(ABNORMAL_SKILL_BASE + bit, flag);
    }
}

void RaCCharacter::SetEpisodeEffect(int on, int skillId, int part)
{
    // The part comes from the server: there are three slots.
    if (part < 0 || part >= EPISODE_EFFECTS)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCCharacter::SetEpisodeEffect: effect part %d ignored (object %d, effect %d)\n", part, m_nID,
                    skillId);
        g_Log.LineSkip(1);
        return;
    }
    // A slot holds one effect, so the old one is stopped before another takes its place. With on
    // at 0 the slot is emptied whatever skillId says.
    if (m_EpisodeEffects[part])
    {
        if (IsInAOL())
            PlayEffect(m_EpisodeEffects[part], 0);
        m_EpisodeEffects[part] = 0;
    }
    if (on)
    {
        if (IsInAOL())
            PlayEffect(skillId, 1);
        m_EpisodeEffects[part] = skillId;
    }
}

// Starts what the setters have remembered, and returns 0 if that was already done. The flag keeps
// a second entry message from playing everything twice.
int RaCCharacter::LoadAllEffect(int)
{
    if (m_bEffectLoaded)
        return 0;
    PlayEffect(m_nCharacterEffect, 1);
    for (int bit = 0; bit < ABNORMAL_EFFECTS; ++bit)
        if (m_AbnormalEffects[bit])
            PlayEffect(ABNORMAL_SKILL_BASE + bit, 1);
    for (int id : m_EpisodeEffects)
        PlayEffect(id, 1);
    m_bEffectLoaded = 1;
    return 1;
}

int RaCCharacter::UnloadAllEffect(int forget)
{
    if (!m_bEffectLoaded)
        return 0;
    PlayEffect(m_nCharacterEffect, 0);
    for (int bit = 0; bit < ABNORMAL_EFFECTS; ++bit)
        if (m_AbnormalEffects[bit])
            PlayEffect(ABNORMAL_SKILL_BASE + bit, 0);
    for (int id : m_EpisodeEffects)
        PlayEffect(id, 0);
    // Done after the stops above, which still need the ids.
    if (forget)
    {
        m_nCharacterEffect = 0;
        std::fill(std::begin(m_AbnormalEffects), std::end(m_AbnormalEffects), 0);
        std::fill(std::begin(m_EpisodeEffects), std::end(m_EpisodeEffects), 0);
    }
    m_bEffectLoaded = 0;
    return 1;
}

void RaCCharacter::StartAbnormalState(int type, int, unsigned char, unsigned char attackSpeed, float)
{
    // Shifting a 32-bit value by 32 or more is undefined, so such types are refused.
    if (type < 0 || type >= 32)
        return;
    // Only type 10 changes the attack velocity, which arrives in percent: 150 gives 1.5.
    if (type == 10)
        m_fAttackVelocity = static_cast<float>(attackSpeed) * 0.01f;
    m_dwStatus |= 1u << type;
}

void RaCCharacter::StopAbnormalState(unsigned short mask)
{
    // The mask is widened before it is inverted, so the status bits from 16 up are kept.
    m_dwStatus &= ~static_cast<uint32_t>(mask);
}

// ---- the sword tail ------------------------------------------------------------------------------

int RaCCharacter::InitSwordTrace(unsigned long a, unsigned long b)
{
    // A tail still in use is ended first, so that it is not left behind in the engine.
    FinishSwordTrace();
    SendMsg(ENGINE, MSG_CREATE_OBJECT, KIND_SWORD_TAIL, DWORD_PTR(0), DWORD_PTR(0));
    // The engine hands the new id back only through this call, so it has to come right after the
    // creation, before another object is made.
    const int id = GetLastCreatedObjectID();
    // 0 means no tail, and the other methods test for it. A failed creation ends up here too, and
    // the result is still 1.
    m_nSwordTail = id > 0 ? id : 0;
    if (m_nSwordTail)
        SendMsg(m_nSwordTail, MSG_SWORD_TAIL_START, 0, DWORD_PTR(a), DWORD_PTR(b));
    return 1;
}

void RaCCharacter::FinishSwordTrace()
{
    if (!m_nSwordTail)
        return;
    SendMsg(m_nSwordTail, MSG_SWORD_TAIL_END, 0, DWORD_PTR(0), DWORD_PTR(0));
    // The destruction is posted, not sent. Since the id is forgotten right after, MessageProc
    // forwards nothing more to the tail.
    PostMsg(ENGINE, MSG_DESTROY_OBJECT, m_nSwordTail, DWORD_PTR(0), DWORD_PTR(0));
    m_nSwordTail = 0;
}

// ---- readers -------------------------------------------------------------------------------------

int RaCCharacter::GetServerID() const
{
    return m_nServerID;
}
const char *RaCCharacter::GetName() const
{
    return m_szName;
}
// Bit n is set while status n is on; compare StartAbnormalState.
unsigned long RaCCharacter::GetAbnormalState() const
{
    return m_dwStatus;
}
float RaCCharacter::GetAttackVelocity() const
{
    return m_fAttackVelocity;
}
const RaCMotionStateMgr *RaCCharacter::GetMotionStateMgr() const
{
    return &m_MotionStateMgr;
}
RaCMotionStateMgr *RaCCharacter::GetMotionStateMgr()
{
    return &m_MotionStateMgr;
}
int RaCCharacter::GetTakeObjectState() const
{
    return m_nTakeObjectState;
}
int RaCCharacter::GetTakeObjectID() const
{
    return m_nTakeObjectID;
}
int RaCCharacter::GetSize() const
{
    return m_nSize;
}
// During a walk this is already the destination, not the place the transform shows.
const VaVector3 &RaCCharacter::GetPosition() const
{
    return m_vPosition;
}
int RaCCharacter::IsModelLoaded() const
{
    return m_bModelLoaded;
}
int RaCCharacter::IsEffectLoaded() const
{
    return m_bEffectLoaded;
}
int RaCCharacter::GetHighlight() const
{
    return m_nHighlight;
}
int RaCCharacter::IsJustSelected() const
{
    return m_bJustSelected;
}
int RaCCharacter::GetCharacterEffect() const
{
    return m_nCharacterEffect;
}
// A part out of range reads as 0, the same as an empty slot.
int RaCCharacter::GetEpisodeEffect(int part) const
{
    return part >= 0 && part < EPISODE_EFFECTS ? m_EpisodeEffects[part] : 0;
}
int RaCCharacter::IsAbnormalEffectOn(int bit) const
{
    return bit >= 0 && bit < ABNORMAL_EFFECTS ? m_AbnormalEffects[bit] : 0;
}
int RaCCharacter::GetSwordTail() const
{
    return m_nSwordTail;
}
const RaSSpeechBalloon &RaCCharacter::GetSpeechBalloon() const
{
    return m_SpeechBalloon;
}
const RaCGridObjectEntry &RaCCharacter::GetGridEntry() const
{
    return m_GridEntry;
}
// Null until a footprint of more than one cell is registered, and again after a release. The array
// belongs to the character and may be replaced by a registration at another size.
const RaCGridProxyEntry *RaCCharacter::GetSubEntries() const
{
    return m_pSubEntries;
}
// The mode is static: one value shared by all characters.
void RaCCharacter::SetRenderMode(RARENDER_MODE mode)
{
    s_RenderMode = mode;
}
RARENDER_MODE RaCCharacter::GetRenderMode()
{
    return s_RenderMode;
}
