/*
 * Turns mouse pick reports into game actions: moves, attacks, skill aiming, object handling,
 * context menus, UI clicks and cursor feedback. Update takes the hit record from the event's
 * message, filters it, classifies the target and lets Decide route it to the click handlers, which
 * act by sending messages rather than by moving or attacking themselves. What must survive from
 * one pick to the next lives in one shared state, reached through GetPickingState; its
 * reactionMode says how the next click is read. The handlers need m_pHit, the target flags and the
 * button scheme, so Update sets these before it calls Decide. The free functions let other code
 * start or stop aiming, open an NPC dialog or reset the state.
 */
#include "RaCPicking.h"

#include "RaCCameraMgr.h"
#include "RaCCharacter.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCMonster.h"
#include "RaCMyAvatar.h"
#include "RaCPickingMgr.h"
#include "RaCSceneGrid.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaMapCells.h"

#include "QxCParamNode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The event's own members are cleared at each Update, so whatever one pick leaves for the next,
// such as the reaction mode or the pending click, has to be kept here.
RaPICKINGSTATE g_PickingState = {};

// The MGR values and SENDER are message addresses, the DETAIL values are indexes for
// GetGameDetail, and the MOD values are bits of nModifiers. Mouse actions 5, 6 and 9 have no name
// here because FilterPick folds them into the three DOWN actions.
enum
{
    SENDER = -4,
    EVENT_MGR = -4,
    UI_MGR = -7,
    MOUSE_MGR = -9,
    MONSTER_INFO_MGR = -19,
    MOUSE_MOVE = 0,
    LEFT_DOWN = 1,
    LEFT_UP = 2,
    RIGHT_DOWN = 3,
    RIGHT_UP = 4,
    MIDDLE_DOWN = 7,
    MIDDLE_UP = 8,
    MOD_CONTROL = 1,
    MOD_ALT = 2,
    DETAIL_MY_AVATAR = 0,
    DETAIL_MAP = 3,
    DETAIL_CHARGE = 6,
    DETAIL_GO_STATE = 7,
    DETAIL_BUSY = 9,
    DETAIL_NO_DIALOG = 14,
    OPTION_BUTTON_SCHEME = 18,
    SLOT_INTERACTION = 14,
    // Two bits: the tests ask for a nonzero result, so either bit alone is enough.
    FLAG_TAKE = 0x20 | 0x40,
    FLAG_PUSH = 0x80,
    FLAG_RAISED = 0x100,
    FLAG_ATTACK = 0x200
};

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Positions must pass through here before they are compared as cells, so that the avatar, the
// target and the hit point are cut to whole numbers in the same way.
int Cell(float v)
{
    return RaTrTruncate(v);
}

// Without a camera manager the result is 0, the one mode in which FilterPick lets picks through.
int CameraMode()
{
    RaCCameraMgr *cameras = RaCCameraMgr::GetSingletonPtr();
    return cameras ? cameras->GetCameraMode() : 0;
}

void SetPickMode(int mode)
{
    if (RaCPickingMgr *picking = RaCPickingMgr::GetSingletonPtr())
        picking->SetPickMode(mode);
}

// Gives null when the selected hot key holds something other than an item of category 7, so
// callers need no category test of their own.
const RaITEMINFO *SelectedSkill()
{
    RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr();
    if (!hotKeys)
        return nullptr;
    const RaITEMINFO *entry = hotKeys->GetSelectedSkillSlot();
    return entry && entry->itemCate == 7 ? entry : nullptr;
}

// Gives -1 without a hot key manager, the same value that message 229 carries when aiming is
// cancelled.
int SelectedSlot()
{
    RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr();
    return hotKeys ? hotKeys->GetSelectedSkillIndex() : -1;
}

// Packs the first two hit values into one message value, x in the low 16 bits and y above them:
// (300, 200) becomes 200 * 65536 + 300. The mask on x matters for negative values, whose upper
// bits would otherwise spoil y.
DWORD_PTR PackedPoint(const PICKING_INFO &hit)
{
    const uint32_t x = static_cast<uint32_t>(static_cast<int>(hit.vHit[0])) & 0xFFFF;
    const uint32_t y = static_cast<uint32_t>(static_cast<int>(hit.vHit[1])) << 16;
    return y | x;
}

// The cell one step from c toward the avatar's cell on each axis where they differ.
void StepToward(int cx, int cz, int ax, int az, int *x, int *z)
{
    *x = cx + Sign(ax - cx);
    *z = cz + Sign(az - cz);
}

// The attribute is preset to -1 and the point counts as free only if the height query leaves or
// returns that value. Callers pass cell centres, hence their + 0.5.
int NoPlacedObject(float x, float z)
{
    int found = 0, attribute = -1, value = 0;
    GetTerrainHeight(VaVector3(x, 0.0f, z), found, attribute, value);
    return attribute == -1;
}
} // namespace

// Resolves the avatar from its id on each call instead of caching a pointer. The result is null
// when the id finds nothing or an object of another type, so callers must test it.
RaCMyAvatar *GetPickingAvatar()
{
    RaCAccessGameDetails access;
    return dynamic_cast<RaCMyAvatar *>(access.GetObject(GetGameDetail(DETAIL_MY_AVATAR)).Get());
}

RaCTrHMapNvMesh *GetPickingMap()
{
    RaCAccessGameDetails access;
    return dynamic_cast<RaCTrHMapNvMesh *>(access.GetObject(GetGameDetail(DETAIL_MAP)).Get());
}

// Null when the slot call is not installed or the slot is empty. The slot hands out a const
// pointer, and the cast removes that because callers may write to the route.
RaSAutoRoute *GetAutoRoute()
{
    if (!g_RaGameCalls.pfnGetUIObjectSlotValue)
        return nullptr;
    // The avatar publishes the record for the events and the UI to write.
    const void *record = g_RaGameCalls.pfnGetUIObjectSlotValue(SLOT_INTERACTION);
    return record ? &const_cast<RaMYINTERACTION *>(static_cast<const RaMYINTERACTION *>(record))->route : nullptr;
}

// ---- the program-wide state --------------------------------------------------------------------

RaPICKINGSTATE &GetPickingState()
{
    return g_PickingState;
}

// Clearing bPicked is enough to void the pending click, since IsPickValid rejects such a record.
// The request count is kept unless withCount is set, and while it is above zero SecondaryClick
// refuses a new push.
void ResetPickingState(int withCount)
{
    g_PickingState.pendingClick.bPicked = 0;
    EndPickingAction();
    g_PickingState.pushRequested = 0;
    if (withCount)
        g_PickingState.requestCount = 0;
}

// Aiming has to be left through its cancel path, which restores the pick mode and informs the UI;
// overwriting the mode alone would leave both as they were. The cancel sets the mode to none, so
// the new mode must be stored after it.
void SetPickingState(int mode)
{
    if (g_PickingState.reactionMode == RaPICK_AIMING)
        StartSkillAiming(-1);
    g_PickingState.reactionMode = mode;
}

void EndPickingAction()
{
    if (g_PickingState.reactionMode == RaPICK_AIMING)
        StartSkillAiming(-1);
    g_PickingState.reactionMode = RaPICK_NONE;
}

int IsSkillAiming()
{
    return g_PickingState.reactionMode == RaPICK_AIMING;
}

// Checks by id whether the target of a record still exists, without touching its stored pointer,
// so a record kept from an earlier pick can be tested too. Classes without a lookup here, such as
// ground and UI, are valid as soon as bPicked is set.
int IsPickValid(const PICKING_INFO *record)
{
    if (!record || !record->bPicked)
        return 0;
    switch (record->nClassType)
    {
    case RaCPicking::CLASS_AVATAR:
    case RaCPicking::CLASS_MONSTER:
    case RaCPicking::CLASS_NPC: {
        RaCAccessGameDetails access;
        return access.GetObject(record->nObjectID).Get() != nullptr;
    }
    case RaCPicking::CLASS_OBJECT: {
        RaCTrHMapNvMesh *map = GetPickingMap();
        return map && map->GetLogicalTerrainObject(record->nObjectID) ? 1 : 0;
    }
    default:
        return 1;
    }
}

// Slot -1 cancels whatever reaction mode is active, not just aiming. Any other slot only picks the
// condition to test: slot 0 needs a charge above zero, the rest need the cool time to be over. The
// skill itself comes from the hot key manager's selection.
void StartSkillAiming(int slot)
{
    if (slot == -1)
    {
        RaCPicking::CancelSkillAiming();
        return;
    }
    // A running aim ends before the checks below, so if one of them fails the player is left
    // without aiming rather than with the old skill.
    if (g_PickingState.reactionMode == RaPICK_AIMING)
        RaCPicking::CancelSkillAiming();
    if (!IsBattleZoneType())
        return;
    const RaITEMINFO *skill = SelectedSkill();
    if (!skill || !g_RaCItemDB.FindATK(skill->itemType))
        return;
    if (slot == 0)
    {
        if (GetGameDetail(DETAIL_CHARGE) > 0)
            RaCPicking::EnterSkillAiming();
        return;
    }
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (avatar && avatar->IsEndSkillCoolTime())
        RaCPicking::EnterSkillAiming();
}

// Go state 3, set at the end, works as a latch: while it stays nonzero, a second call returns at
// once and Update treats picks outside the UI as no hit.
void StartNpcDialog(int npcID)
{
    if (GetGameDetail(DETAIL_BUSY) != 0 || GetGameDetail(DETAIL_GO_STATE) != 0 || GetGameDetail(DETAIL_NO_DIALOG) == 1)
        return;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendNpcDialogStartNtf(npcID);
    SendMsg(SENDER, npcID, 111, 0, DWORD_PTR(0), DWORD_PTR(0));
    SetGameDetail(DETAIL_GO_STATE, 3);
}

// Finds the cell x, z where the avatar should stand to put its object down on cell a, b. The
// choice is the neighbour on the avatar's side: with the avatar at (10, 10) and the target (13,
// 12) it is (12, 11). Returns 0 if the target already holds an object or no standing cell is
// found.
int FindPutDownCell(RaCCharacter *avatar, int a, int b, int *x, int *z)
{
    if (!avatar || !x || !z)
        return 0;
    if (!NoPlacedObject(a + 0.5f, b + 0.5f))
        return 0;
    const int ax = Cell(avatar->GetPosition().x), az = Cell(avatar->GetPosition().z);
    const int dx = a - ax, dz = b - az;
    *x = a;
    *z = b;
    // If the avatar stands on the target cell itself, both differences are 0 and it has to step
    // aside, to z + 1, or the object would land on its own cell.
    if (dx >= 1)
        *x -= 1;
    else if (dx < 0)
        *x += 1;
    else if (dz == 0)
        *z += 1;
    if (dz > 0)
        *z -= 1;
    else if (dz < 0)
        *z += 1;
    // The avatar is already in the chosen cell, so the tests for a free, standable cell are
    // skipped. With the avatar at (12, 12) and the target (13, 12) this is the case.
    if (*x == ax && *z == az)
        return 1;
    if (IsStandableCell(*x, *z, 0, 0) && NoPlacedObject(*x + 0.5f, *z + 0.5f))
        return 1;
    return FindRingCell(a, b, x, z, 1, 0);
}

// ---- the event ------------------------------------------------------------------------------------

RaCPicking::RaCPicking()
    : m_pHit(nullptr), m_nButtonScheme(0), m_bEnemy(0), m_bAttackable(0), m_bDropClick(0), m_bKeepClick(0)
{
}

// Handles one pick report. The order matters: filtering comes first, then tracking of movement and
// skill clicks, the early exits for no hit, blocked input and dragging, and only then the target
// flags and the click itself.
int RaCPicking::Update()
{
    m_bEnemy = m_bAttackable = m_bDropClick = m_bKeepClick = 0;
    m_pHit = nullptr;
    const QxMESSAGE msg = GetMessage(MSG_PICKING);
    // The node must be a buffer large enough for a whole PICKING_INFO, as it is read in place
    // through a cast. m_pHit points into that buffer, so changes by FilterPick and ClampAimPoint
    // are seen by every later step.
    const auto *node = reinterpret_cast<const QxCParamNode *>(msg.dwValue1);
    if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < sizeof(PICKING_INFO))
        return EVENT_FAILED;
    m_pHit = reinterpret_cast<PICKING_INFO *>(node->pBuffer);
    PICKING_INFO &hit = *m_pHit;
    m_nButtonScheme = 0;

    FilterPick(hit);
    // Tracked even when nothing was hit. moved restarts at right button down and tells ContextMenu
    // whether the mouse travelled before the release; skillClick holds back Decide until the left
    // button that fired a skill comes up.
    if (hit.nMouseAction == MOUSE_MOVE && !(hit.nModifiers & PICKING_STILL_REPORT))
        g_PickingState.moved = 1;
    else if (hit.nMouseAction == LEFT_UP)
        g_PickingState.skillClick = 0;
    else if (hit.nMouseAction == RIGHT_DOWN)
        g_PickingState.moved = 0;

    if (hit.bPicked != 1)
    {
        OnNoHit();
        return EVENT_DONE;
    }
    if (hit.nClassType == CLASS_UI)
        CheckPushRelease();
    else
    {
        // During an automatic route, a go state or a busy state the world takes no clicks, but UI
        // hits skip this test and stay usable.
        const RaSAutoRoute *route = GetAutoRoute();
        if ((route && route->goActive) || GetGameDetail(DETAIL_GO_STATE) != 0 || GetGameDetail(DETAIL_BUSY) != 0)
        {
            OnNoHit();
            return EVENT_DONE;
        }
    }
    // While an item is dragged, the left release is the only action that counts. Returning here
    // also leaves the pending click and the cursor untouched.
    if (g_RaGameCalls.pfnGetDragItem && g_RaGameCalls.pfnGetDragItem())
    {
        if (hit.nMouseAction == LEFT_UP)
            DropDraggedItem();
        return EVENT_DONE;
    }
    if (hit.nClassType == CLASS_AVATAR)
    {
        RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
        auto *other = dynamic_cast<RaCAvatar *>(HitCharacter());
        RaCMyAvatar *me = GetPickingAvatar();
        // Another avatar is an enemy only in a zone of type 2, in an episode with PK on, and when
        // its team differs from mine.
        m_bEnemy = GetZoneType() == 2 && episode && episode->IsPK() && other && me &&
                           other->GetTeamID() != episode->GetMyTeam()
                       ? 1
                       : 0;
    }
    else if (hit.nClassType == CLASS_OBJECT)
    {
        RaCTrLogicalObject *object = HitObject();
        m_bAttackable = object && (object->GetParam().nFlags & FLAG_ATTACK) && !object->GetParam().bDestroyed ? 1 : 0;
    }
    RaCMyAvatar *avatar = GetPickingAvatar();
    const int autoAttack = avatar && avatar->GetAutoAttackMode() != 0;
    unsigned long scheme = 0;
    GetGameConfig(OPTION_BUTTON_SCHEME, &scheme);
    m_nButtonScheme = static_cast<int32_t>(scheme);

    Decide(autoAttack);

    // Moves never touch the pending click. For button actions a drop request wins over a keep
    // request, and with neither the new hit replaces the old one.
    if (hit.nMouseAction != MOUSE_MOVE)
    {
        if (m_bDropClick)
        {
            g_PickingState.pendingClick.bPicked = 0;
            g_PickingState.pendingClick.pObject = nullptr;
            g_PickingState.pendingClick.nClassType = 0;
        }
        else if (!m_bKeepClick)
            g_PickingState.pendingClick = hit;
    }
    UpdatePickCursor();
    return EVENT_DONE;
}

// The range test relies on the character classes being numbered from CLASS_MY_AVATAR to CLASS_NPC.
// The stored pointer is used directly, so for other avatars, monsters and NPCs this depends on
// FilterPick having checked the id earlier in the same Update.
RaCCharacter *RaCPicking::HitCharacter() const
{
    if (!m_pHit || m_pHit->nClassType < CLASS_MY_AVATAR || m_pHit->nClassType > CLASS_NPC)
        return nullptr;
    return dynamic_cast<RaCCharacter *>(m_pHit->pObject);
}

RaCTrLogicalObject *RaCPicking::HitObject() const
{
    if (!m_pHit || m_pHit->nClassType != CLASS_OBJECT)
        return nullptr;
    return dynamic_cast<RaCTrLogicalObject *>(m_pHit->pObject);
}

// Turns a record into a miss in go state 5, outside camera mode 0, or when its target is gone. The
// mouse action is kept, so OnNoHit can still react to a button release.
void RaCPicking::FilterPick(PICKING_INFO &record)
{
    if (!record.bPicked)
        return;
    if (GetGameDetail(DETAIL_GO_STATE) == 5 || CameraMode() != 0 || !IsPickValid(&record))
    {
        record.bPicked = 0;
        record.pObject = nullptr;
        record.nClassType = 0;
        return;
    }
    // UI hits leave before the folding below, so the UI receives the original action code.
    if (record.nClassType == CLASS_UI)
        return;
    if (record.nMouseAction == 5)
        record.nMouseAction = LEFT_DOWN;
    else if (record.nMouseAction == 6)
        record.nMouseAction = RIGHT_DOWN;
    else if (record.nMouseAction == 9)
        record.nMouseAction = MIDDLE_DOWN;
}

// Also runs for real hits while world input is blocked, so bPicked may still be 1. A left release
// discards a dragged item and any button action ends aiming, while a plain move keeps it.
void RaCPicking::OnNoHit()
{
    CheckPushRelease();
    if (m_pHit->nMouseAction == LEFT_UP && g_RaGameCalls.pfnGetDragItem && g_RaGameCalls.pfnGetDragItem() &&
        g_RaGameCalls.pfnSetDragItem)
        g_RaGameCalls.pfnSetDragItem(nullptr);
    if (m_pHit->nMouseAction != MOUSE_MOVE && g_PickingState.reactionMode == RaPICK_AIMING)
        CancelSkillAiming();
    UpdatePickCursor();
}

void RaCPicking::SendUIClick(int msg, int post)
{
    if (post)
        PostMsg(SENDER, UI_MGR, msg, m_pHit->nObjectID, DWORD_PTR(m_pHit->nMouseAction), PackedPoint(*m_pHit));
    else
        SendMsg(SENDER, UI_MGR, msg, m_pHit->nObjectID, DWORD_PTR(m_pHit->nMouseAction), PackedPoint(*m_pHit));
}

// The UI or another avatar is told about the drop and the drag item is left as it is; over
// anything else the drag is simply cleared.
void RaCPicking::DropDraggedItem()
{
    if (m_pHit->nClassType == CLASS_UI)
    {
        SendUIClick(228, 0);
        return;
    }
    if (m_pHit->nClassType == CLASS_AVATAR && GetGameDetail(DETAIL_GO_STATE) != 3)
    {
        RaCCharacter *other = HitCharacter();
        SendMsg(SENDER, UI_MGR, 230, other ? other->GetID() : m_pHit->nObjectID, DWORD_PTR(0), DWORD_PTR(0));
        return;
    }
    if (g_RaGameCalls.pfnSetDragItem)
        g_RaGameCalls.pfnSetDragItem(nullptr);
}

// Chooses between attack, mode handling and plain click. During auto attack a primary click on an
// attackable target starts a new attack; any other primary or secondary click first switches auto
// attack off and is then handled normally.
void RaCPicking::Decide(int autoAttack)
{
    if (g_PickingState.skillClick)
        return;
    if (!autoAttack)
    {
        ClickByMode();
        return;
    }
    if (IsPrimary() && (m_bEnemy || m_bAttackable || m_pHit->nClassType == CLASS_MONSTER))
    {
        RequestAttack(16);
        return;
    }
    if (IsPrimary() || IsSecondary())
        if (RaCMyAvatar *avatar = GetPickingAvatar())
            avatar->SetAutoAttackMode(0);
    Click();
}

// Routes the hit by reaction mode. Modes without a case, such as taking up or walking to a window,
// depend on whether the avatar is carrying something.
void RaCPicking::ClickByMode()
{
    if (m_pHit->nClassType == CLASS_UI)
    {
        SendUIClick(215, 1);
        if (g_PickingState.reactionMode == RaPICK_AIMING && m_pHit->nMouseAction != MOUSE_MOVE)
            CancelSkillAiming();
        return;
    }
    switch (g_PickingState.reactionMode)
    {
    case RaPICK_PUT_DOWN:
        CarryClick();
        break;
    // A release during the walk must clear the push request before Click runs. Click stays
    // available, so the player can walk elsewhere or attack instead.
    case RaPICK_PUSH_WALK:
        CheckPushRelease();
        Click();
        break;
    case RaPICK_PUSH_REQ:
    // A release clears the request first, and CarryClick then looks for a new hold. The same
    // action cannot set it again, because no action is both release and secondary in either
    // scheme.
    case RaPICK_PUSHING:
        CheckPushRelease();
        CarryClick();
        break;
    case RaPICK_AIMING:
        AimClick();
        break;
    default: {
        RaCMyAvatar *avatar = GetPickingAvatar();
        if (avatar && avatar->GetTakeObjectState() != 0)
            CarryClick();
        else
            Click();
        break;
    }
    }
}

// Opens only in a school zone and only if the mouse has not moved since right button down, so
// turning the view with that button does not bring up the menu.
void RaCPicking::ContextMenu()
{
    if (!IsSchoolZoneType() || g_PickingState.moved)
        return;
    RaCCharacter *other = HitCharacter();
    SendMsg(SENDER, UI_MGR, 231, other ? other->GetID() : m_pHit->nObjectID, DWORD_PTR(0), DWORD_PTR(0));
    SendMsg(SENDER, GetGameDetail(DETAIL_MY_AVATAR), 298, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Aiming is tested here as well as in ClickByMode, because the auto attack path calls this method
// directly.
void RaCPicking::Click()
{
    if (m_pHit->nClassType == CLASS_UI)
    {
        SendUIClick(215, 1);
        if (g_PickingState.reactionMode == RaPICK_AIMING && m_pHit->nMouseAction != MOUSE_MOVE)
            CancelSkillAiming();
        return;
    }
    int state = 0;
    if (!GetObjectState(GetGameDetail(DETAIL_MY_AVATAR), CLASS_MY_AVATAR, &state))
        return;
    // In state 10 two things remain: a primary click sends the clicked point to the avatar as
    // message 110, and a right release on another avatar opens the menu.
    if (state == 10)
    {
        if (IsPrimary())
            SendMsg(SENDER, GetGameDetail(DETAIL_MY_AVATAR), 110, 0,
                    RaCCharacter::NewVectorNode(VaVector3(m_pHit->vHit[0], 0.0f, m_pHit->vHit[2])), DWORD_PTR(0));
        else if (m_pHit->nMouseAction == RIGHT_UP && m_pHit->nClassType == CLASS_AVATAR)
        {
            EndPickingAction();
            ContextMenu();
        }
        return;
    }
    if (g_PickingState.reactionMode == RaPICK_AIMING)
    {
        AimClick();
        return;
    }
    // The old action ends before the handler runs, since the handler may set a new reaction mode
    // that a later EndPickingAction would wipe out.
    if (IsPrimary())
    {
        EndPickingAction();
        PrimaryClick();
    }
    else if (IsSecondary())
    {
        EndPickingAction();
        if (m_pHit->nClassType == CLASS_OBJECT)
            SecondaryClick();
    }
    else if (m_pHit->nMouseAction == RIGHT_UP && m_pHit->nClassType == CLASS_AVATAR)
    {
        EndPickingAction();
        ContextMenu();
    }
    else
        m_bKeepClick = 1;
}

// Without Control the target's class decides between attack, approach and move. With Control an
// attackable target is still attacked, but any other hit becomes message 110 with the clicked
// point instead of a walk.
void RaCPicking::PrimaryClick()
{
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (!(m_pHit->nModifiers & MOD_CONTROL))
    {
        switch (m_pHit->nClassType)
        {
        case CLASS_AVATAR:
            if (m_bEnemy)
                RequestAttack(16);
            break;
        case CLASS_MONSTER:
            RequestAttack(16);
            break;
        case CLASS_NPC: {
            RaCCharacter *npc = HitCharacter();
            if (GetGameDetail(DETAIL_NO_DIALOG) == 1 || !npc || !avatar)
            {
                m_bDropClick = 1;
                break;
            }
            // The click only sends the avatar to a cell near the NPC; the dialog is not opened
            // here, and Update keeps the hit as the pending click. x and z start as the avatar's
            // own cell in case the search leaves them unchanged.
            VaVector3 from = npc->GetPosition();
            VaVector3 to = avatar->GetPosition();
            int reached = 0, found = 0, x = Cell(to.x), z = Cell(to.z);
            FindApproachCell(from, to, 4, &reached, &found, &x, &z);
            if (reached || found)
                RequestMove(float(x), to.y, float(z), 1, 1);
            break;
        }
        case CLASS_GROUND:
            RequestMove(m_pHit->vHit[0], m_pHit->vHit[1], m_pHit->vHit[2], 1, 1);
            break;
        case CLASS_OBJECT:
            ObjectPrimaryClick();
            break;
        default:
            break;
        }
        return;
    }
    if (m_bEnemy || m_bAttackable || m_pHit->nClassType == CLASS_MONSTER)
        RequestAttack(16);
    else if (g_PickingState.reactionMode == RaPICK_NONE && avatar && avatar->GetTakeObjectState() == 0)
        SendMsg(SENDER, avatar->GetID(), 110, 0,
                RaCCharacter::NewVectorNode(VaVector3(m_pHit->vHit[0], 0.0f, m_pHit->vHit[2])), DWORD_PTR(0));
}

// Finds the cell to walk to for a clicked object. The tests run by priority, so an object that is
// both raised and pushable counts as raised. Each failed search drops the click, so Update does
// not keep it as pending.
void RaCPicking::ObjectPrimaryClick()
{
    RaCTrLogicalObject *object = HitObject();
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (!object || !avatar)
    {
        m_bDropClick = 1;
        return;
    }
    const RaSTrTriggerParam &param = object->GetParam();
    const VaVector3 position = object->GetXform().GetPos();
    const int cx = Cell(position.x), cz = Cell(position.z);
    VaVector3 me = avatar->GetPosition();
    const int ax = Cell(me.x), az = Cell(me.z);
    int tx = 0, tz = 0;
    if (object->GetType() == 2)
    {
        VaVector3 from = position;
        int reached = 0, found = 0, x = ax, z = az;
        FindApproachCell(from, me, 4, &reached, &found, &x, &z);
        if (reached || found)
        {
            RequestMove(float(x), me.y, float(z), 1, 1);
            g_PickingState.reactionMode = RaPICK_WINDOW;
        }
        else
            m_bDropClick = 1;
        return;
    }
    if (m_bAttackable)
    {
        RequestAttack(16);
        return;
    }
    if (param.nType == RaSTrTriggerParam::TYPE_CHAIR)
    {
        // A hit point the avatar cannot use is shifted one unit along the object's normalized
        // forward direction. If the avatar is in state 9 on that cell already, no move is sent.
        VaVector3 seat(m_pHit->vHit[0], m_pHit->vHit[1], m_pHit->vHit[2]);
        if (!CheckPointByMyAvatar(seat))
        {
            VaVector3 forward = object->GetXform().GetN();
            forward.Normalize();
            seat += forward;
        }
        if (avatar->GetCurState() == 9 && ax == Cell(seat.x) && az == Cell(seat.z))
            return;
        RequestMove(seat.x, seat.y, seat.z, 1, 1);
        return;
    }
    if (param.nFlags & FLAG_RAISED)
    {
        if (!IsStandableCell(cx, cz, 0, 0))
        {
            m_bDropClick = 1;
            return;
        }
        tx = cx;
        tz = cz;
    }
    else if (param.nFlags & FLAG_PUSH)
    {
        if (!FindCellTowardMyAvatar(cx, cz, &tx, &tz))
        {
            m_bDropClick = 1;
            return;
        }
    }
    else if ((param.nFlags & FLAG_TAKE) || param.nType == 4)
    {
        // Aims for the neighbour cell on the avatar's side: an object at (10, 10) and an avatar at
        // (13, 8) give (11, 9). If that cell cannot be stood on, a cell of the ring around the
        // object is taken.
        StepToward(cx, cz, ax, az, &tx, &tz);
        if (!IsStandableCell(tx, tz, 0, 0) && !FindRingCell(cx, cz, &tx, &tz, 1, 0))
        {
            m_bDropClick = 1;
            return;
        }
        if (param.nType == 4)
            m_bDropClick = 1;
    }
    else
    {
        // For other objects the clicked point itself is the goal if the avatar can use it and the
        // scene grid reports no object there; otherwise the goal is a cell next to it.
        const int hx = Cell(m_pHit->vHit[0]), hz = Cell(m_pHit->vHit[2]);
        VaVector3 ground(m_pHit->vHit[0], 0.0f, m_pHit->vHit[2]);
        int free = CheckPointByMyAvatar(ground) && IsMovableTerrain(hx, hz);
        if (free)
            if (RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr())
                free = grid->CollectGridObjectsByKind(hx, hz, 1, CLASS_OBJECT).empty();
        if (free)
        {
            tx = hx;
            tz = hz;
        }
        else
        {
            StepToward(hx, hz, ax, az, &tx, &tz);
            if (!IsStandableCell(tx, tz, 0, 0) && !FindRingCell(hx, hz, &tx, &tz, 1, 0))
            {
                m_bDropClick = 1;
                return;
            }
        }
    }
    RequestMove(float(tx), m_pHit->vHit[1], float(tz), 1, 0);
}

// Sends the avatar to an object to push it or take it up. The reaction mode is set before the move
// request, and it records what the walk is for. Objects of type 4 are only walked to, and objects
// without a matching flag are ignored.
void RaCPicking::SecondaryClick()
{
    RaCTrLogicalObject *object = HitObject();
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (!object || !avatar)
        return;
    const RaSTrTriggerParam &param = object->GetParam();
    const VaVector3 position = object->GetXform().GetPos();
    const int cx = Cell(position.x), cz = Cell(position.z);
    const int ax = Cell(avatar->GetPosition().x), az = Cell(avatar->GetPosition().z);
    int tx = 0, tz = 0;
    if (param.nFlags & FLAG_PUSH)
    {
        if (g_PickingState.reactionMode == RaPICK_PUSH_WALK || g_PickingState.requestCount > 0 ||
            !FindCellTowardMyAvatar(cx, cz, &tx, &tz))
        {
            m_bDropClick = 1;
            return;
        }
        g_PickingState.reactionMode = RaPICK_PUSH_WALK;
        g_PickingState.pushRequested = 1;
    }
    else if ((param.nFlags & FLAG_TAKE) || param.nType == 4)
    {
        StepToward(cx, cz, ax, az, &tx, &tz);
        if (!IsStandableCell(tx, tz, 0, 0) && !FindRingCell(cx, cz, &tx, &tz, 1, 0))
        {
            m_bDropClick = 1;
            return;
        }
        if (param.nType != 4)
            g_PickingState.reactionMode = RaPICK_TAKE_UP;
    }
    else
        return;
    RequestMove(float(tx), m_pHit->vHit[1], float(tz), 1, 0);
}

// Reads clicks while the avatar holds an object. In take states 2 and 7 a primary ground click
// walks on and gives up a planned put-down, and a secondary one plans it. In states 4, 5, 6 and 8
// only the holding or releasing of the push button matters.
void RaCPicking::CarryClick()
{
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (!avatar)
        return;
    switch (avatar->GetTakeObjectState())
    {
    case 2:
    case 7:
        if (m_pHit->nClassType != CLASS_GROUND)
            return;
        if (IsPrimary())
        {
            RequestMove(m_pHit->vHit[0], m_pHit->vHit[1], m_pHit->vHit[2], 1, 1);
            EndPickingAction();
        }
        else if (IsSecondary())
        {
            int x = 0, z = 0;
            if (!FindPutDownCell(avatar, Cell(m_pHit->vHit[0]), Cell(m_pHit->vHit[2]), &x, &z))
                return;
            // Two places are involved: dropPoint is where the object goes, and the move leads to
            // the centre of the standing cell beside it, so cell 12 becomes 12.5.
            g_PickingState.dropPoint = VaVector3(m_pHit->vHit[0], m_pHit->vHit[1], m_pHit->vHit[2]);
            RequestMove(x + 0.5f, 0.0f, z + 0.5f, 1, 1);
            g_PickingState.reactionMode = RaPICK_PUT_DOWN;
        }
        return;
    case 4:
    case 5:
    case 6:
    case 8:
        if (g_PickingState.pushRequested)
            CheckPushRelease();
        else
            CheckPushHold();
        return;
    default:
        return;
    }
}

// The hold counts only when the secondary click hits the very object the avatar has taken, not
// another one nearby.
void RaCPicking::CheckPushHold()
{
    if (g_PickingState.pushRequested || !IsSecondary() || m_pHit->nClassType != CLASS_OBJECT)
        return;
    RaCTrLogicalObject *object = HitObject();
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (object && avatar && object->GetID() == avatar->GetTakeObjectID())
        g_PickingState.pushRequested = 1;
}

void RaCPicking::CheckPushRelease()
{
    if (g_PickingState.pushRequested && IsRelease())
        g_PickingState.pushRequested = 0;
}

// Scheme 0 leaves Alt with the left button to IsSecondary, so one press is never both. For a
// scheme other than 0 or 1, this and the two tests below give 0 and no click is recognised.
int RaCPicking::IsPrimary() const
{
    const int action = m_pHit->nMouseAction;
    if (m_nButtonScheme == 0)
        return action == LEFT_DOWN && !(m_pHit->nModifiers & MOD_ALT);
    if (m_nButtonScheme == 1)
        return action == LEFT_DOWN;
    return 0;
}

int RaCPicking::IsSecondary() const
{
    const int action = m_pHit->nMouseAction;
    if (m_nButtonScheme == 0)
        return (action == LEFT_DOWN && (m_pHit->nModifiers & MOD_ALT)) || action == MIDDLE_DOWN;
    if (m_nButtonScheme == 1)
        return action == RIGHT_DOWN;
    return 0;
}

// In scheme 1 a left press also counts as a release, so a primary click ends a push even while the
// right button is still down.
int RaCPicking::IsRelease() const
{
    const int action = m_pHit->nMouseAction;
    if (m_nButtonScheme == 0)
        return action == LEFT_UP || action == MIDDLE_UP;
    if (m_nButtonScheme == 1)
        return action == RIGHT_UP || action == LEFT_DOWN;
    return 0;
}

void RaCPicking::RequestMove(float x, float y, float z, int param, int value2)
{
    SendMsg(SENDER, EVENT_MGR, 98, param, RaCCharacter::NewVectorNode(VaVector3(x, y, z)), DWORD_PTR(value2));
}

// Builds the attack block and sends it to my avatar; mode 16 is a plain attack, mode 32 the
// selected skill. Words 0 and 5 hold the skill's item type and the slot 0 mark, word 2 the target
// class, and words 3 and 4 either the ground cell or the target's id. A refused target drops the
// click and sends nothing.
void RaCPicking::RequestAttack(int mode)
{
    int32_t block[6] = {};
    if (mode == 32)
    {
        const RaITEMINFO *skill = SelectedSkill();
        if (!skill)
        {
            m_bDropClick = 1;
            return;
        }
        block[0] = skill->itemType;
        block[5] = SelectedSlot() == 0 ? 1 : 0;
        // Must come before the coordinates are copied below, or a ground skill would be sent with
        // a point beyond its reach.
        ClampAimPoint();
    }
    block[1] = 0;
    block[2] = m_pHit->nClassType;
    if (m_pHit->nClassType == CLASS_GROUND)
    {
        block[3] = static_cast<int32_t>(m_pHit->vHit[0]);
        block[4] = static_cast<int32_t>(m_pHit->vHit[2]);
    }
    else if (m_pHit->nClassType == CLASS_OBJECT)
    {
        if (!m_bAttackable)
        {
            m_bDropClick = 1;
            return;
        }
        block[3] = m_pHit->nObjectID;
    }
    else
    {
        RaCCharacter *target = HitCharacter();
        // Characters in state 4 or 5 are refused as targets; UpdatePickCursor leaves them unmarked
        // by the same test.
        if (!target || target->GetCurState() == 4 || target->GetCurState() == 5)
        {
            m_bDropClick = 1;
            return;
        }
        block[3] = target->GetID();
        block[4] = 0;
    }
    QxCParamNode *node = NewParam();
    if (!node)
        return;
    node->nType = QxCParamNode::TYPE_BUFFER;
    node->pBuffer = new char[sizeof(block)];
    std::memcpy(node->pBuffer, block, sizeof(block));
    node->dwValue2 = sizeof(block);
    RaCMyAvatar *avatar = GetPickingAvatar();
    // Only plain attacks switch auto attack on, with mode 2 if Control was held and 1 otherwise. A
    // refused target has returned by now and leaves the mode as it was.
    if (mode == 16 && avatar)
        avatar->SetAutoAttackMode((m_pHit->nModifiers & MOD_CONTROL) ? 2 : 1);
    SendMsg(SENDER, GetGameDetail(DETAIL_MY_AVATAR), 134, mode, node, DWORD_PTR(0));
}

// Pulls the aimed point into the skill's area by rewriting the hit record. With reach 3, the
// avatar at (10, 10) and the target (16, 11), x is cut to 13; if the shape still excludes (13,
// 11), z steps to 10. The loop is capped at 4 * (reach + 2) steps, here 20. A point already inside
// keeps its fractions, and a negative reach means no change.
void RaCPicking::ClampAimPoint()
{
    const RaITEMINFO *skill = SelectedSkill();
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (!skill || !avatar)
        return;
    const RaATK *atk = g_RaCItemDB.FindATK(skill->itemType);
    if (!atk || atk->nReach < 0)
        return;
    const int range = atk->nReach;
    const int ax = Cell(avatar->GetPosition().x), az = Cell(avatar->GetPosition().z);
    const int tx = Cell(m_pHit->vHit[0]), tz = Cell(m_pHit->vHit[2]);
    if (IsInAreaShape(range, tx, tz, ax, az))
        return;
    const int hx = ax - tx, hz = az - tz;
    const int sx = Sign(hx), sz = Sign(hz);
    const bool clampX = range < std::abs(hx), clampZ = range < std::abs(hz);
    int x = clampX ? ax - range * sx : tx;
    int z = clampZ ? az - range * sz : tz;
    // Each step moves the point one cell toward the avatar, so the loop ends at the avatar's cell.
    for (int guard = 0; !IsInAreaShape(range, x, z, ax, az) && guard < 4 * (range + 2); ++guard)
    {
        // With both axes cut, the axis on which the target was nearer moves, which keeps the point
        // roughly in the aimed direction. On an exact diagonal both move, and z is put back if the
        // point is still outside.
        if (clampX && clampZ)
        {
            const int d = std::abs(hx) - std::abs(hz);
            if (d > 0)
                z += sz;
            else if (d < 0)
                x += sx;
            else
            {
                x += sx;
                z += sz;
                if (!IsInAreaShape(range, x, z, ax, az))
                    z -= sz;
            }
        }
        else if (clampX)
            z += sz;
        else
            x += sx;
    }
    m_pHit->vHit[0] = float(x);
    m_pHit->vHit[2] = float(z);
}

// The left press fires whatever the button scheme or Alt says. Any other button action cancels
// aiming, including a left release, and leaves the pending click alone. Moves clamp the point so
// that the marker sent by UpdatePickCursor stays within reach.
void RaCPicking::AimClick()
{
    if (m_pHit->nMouseAction == MOUSE_MOVE)
        ClampAimPoint();
    else if (m_pHit->nMouseAction == LEFT_DOWN)
    {
        // The attack goes out while aiming is still on. skillClick then makes Decide ignore hits
        // until the left release, so holding the button does not lead to a walk or a second
        // action.
        RequestAttack(32);
        g_PickingState.skillClick = 1;
        CancelSkillAiming();
        return;
    }
    else
        CancelSkillAiming();
    m_bKeepClick = 1;
}

// Aiming starts from no action with empty hands, or by breaking off a push walk or a walk to a
// window; other modes refuse it. A running auto attack is set to mode 2 even if aiming is then
// refused.
void RaCPicking::EnterSkillAiming()
{
    RaCMyAvatar *avatar = GetPickingAvatar();
    if (avatar && avatar->GetAutoAttackMode() != 0)
        avatar->SetAutoAttackMode(2);
    const int mode = g_PickingState.reactionMode;
    if (!((mode == RaPICK_NONE && avatar && avatar->GetTakeObjectState() == 0) || mode == RaPICK_PUSH_WALK ||
          mode == RaPICK_WINDOW))
        return;
    SendMsg(SENDER, GetGameDetail(DETAIL_MY_AVATAR), 299, 0, DWORD_PTR(0), DWORD_PTR(0));
    g_PickingState.reactionMode = RaPICK_AIMING;
    SetPickMode(RaCPickingMgr::PICK_MODE_GROUND);
    SendMsg(SENDER, UI_MGR, 229, SelectedSlot(), DWORD_PTR(0), DWORD_PTR(0));
}

// Sets the mode directly because EndPickingAction would call back into this method while the mode
// is still aiming. Slot -1 in message 229 tells the UI that no skill is being aimed.
void RaCPicking::CancelSkillAiming()
{
    g_PickingState.reactionMode = RaPICK_NONE;
    SetPickMode(RaCPickingMgr::PICK_MODE_NORMAL);
    SendMsg(SENDER, UI_MGR, 229, -1, DWORD_PTR(0), DWORD_PTR(0));
    PostMsg(SENDER, MONSTER_INFO_MGR, 273, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Sends cursor and target information for the current hit. Marks that no longer apply are cleared
// first; then a branch either sends its own messages and returns, or sets kind and value for the
// common message 265 at the end.
void RaCPicking::UpdatePickCursor()
{
    const PICKING_INFO &hit = *m_pHit;
    const int cls = hit.bPicked ? hit.nClassType : 0;
    // Monsters count here whatever their state, so one in state 4 or 5 causes neither the clearing
    // below nor a new mark.
    const bool special = cls == CLASS_MONSTER || m_bEnemy || m_bAttackable;
    if (!special)
    {
        PostMsg(SENDER, MOUSE_MGR, 269, 0, DWORD_PTR(0), DWORD_PTR(0));
        PostMsg(SENDER, MONSTER_INFO_MGR, 268, -1, DWORD_PTR(0), DWORD_PTR(0));
    }
    if (cls != CLASS_NPC && cls != CLASS_OBJECT)
        PostMsg(SENDER, MONSTER_INFO_MGR, 271, -1, DWORD_PTR(0), DWORD_PTR(0));
    int kind = 0, value = 0;
    if (CameraMode() != 0)
        kind = 11;
    else if (g_PickingState.reactionMode == RaPICK_AIMING)
        PostMsg(SENDER, MONSTER_INFO_MGR, 273, 1, DWORD_PTR(static_cast<int>(hit.vHit[0])),
                DWORD_PTR(static_cast<int>(hit.vHit[2])));
    else
    {
        RaCCharacter *character = HitCharacter();
        const int pressed = hit.nMouseAction == LEFT_DOWN ? 1 : 0;
        switch (cls)
        {
        case CLASS_UI:
            kind = 12;
            break;
        // Returns without message 265, so pointing at my own avatar changes nothing about the
        // cursor's kind.
        case CLASS_MY_AVATAR:
            return;
        case CLASS_AVATAR:
            PostMsg(SENDER, MOUSE_MGR, 265, 31, DWORD_PTR(m_bEnemy), DWORD_PTR(0));
            if (m_bEnemy && character && character->GetCurState() != 4 && character->GetCurState() != 5)
                PostMsg(SENDER, MOUSE_MGR, 269, character->GetID(), DWORD_PTR(pressed), DWORD_PTR(0));
            return;
        case CLASS_MONSTER: {
            if (!character || character->GetCurState() == 4 || character->GetCurState() == 5)
                return;
            auto *monster = dynamic_cast<RaCMonster *>(character);
            const int boss = monster ? monster->IsBoss() : 0;
            PostMsg(SENDER, MOUSE_MGR, 269, character->GetID(), DWORD_PTR(pressed), DWORD_PTR(0));
            PostMsg(SENDER, MONSTER_INFO_MGR, 268, character->GetID(), DWORD_PTR(boss), DWORD_PTR(0));
            kind = 33;
            value = boss;
            break;
        }
        case CLASS_NPC:
            PostMsg(SENDER, MOUSE_MGR, 265, 34, DWORD_PTR(0), DWORD_PTR(0));
            PostMsg(SENDER, MONSTER_INFO_MGR, 271, character ? character->GetID() : hit.nObjectID, DWORD_PTR(0),
                    DWORD_PTR(0));
            return;
        case CLASS_GROUND: {
            VaVector3 point(hit.vHit[0], hit.vHit[1], hit.vHit[2]);
            kind = 36;
            value = CheckPointByMyAvatar(point);
            break;
        }
        case CLASS_OBJECT: {
            RaCTrLogicalObject *object = HitObject();
            QxCParamNode *node = NewParam();
            if (node)
            {
                // The object's type, trigger type and flags are more than one message value can
                // carry, so they travel in a buffer copied to the heap; the local array is gone
                // when this method returns. A missing object is sent as zeros.
                int32_t words[3] = {object ? object->GetType() : 0, object ? object->GetParam().nType : 0,
                                    object ? object->GetParam().nFlags : 0};
                node->nType = QxCParamNode::TYPE_BUFFER;
                node->pBuffer = new char[sizeof(words)];
                std::memcpy(node->pBuffer, words, sizeof(words));
                node->dwValue2 = sizeof(words);
                PostMsg(SENDER, MOUSE_MGR, 265, 47, node, DWORD_PTR(m_bAttackable));
            }
            PostMsg(SENDER, MONSTER_INFO_MGR, 268, hit.nObjectID, DWORD_PTR(0), DWORD_PTR(1));
            PostMsg(SENDER, MONSTER_INFO_MGR, 271, hit.nObjectID, DWORD_PTR(1), DWORD_PTR(0));
            return;
        }
        default:
            break;
        }
    }
    PostMsg(SENDER, MOUSE_MGR, 265, kind, DWORD_PTR(value), DWORD_PTR(0));
}
