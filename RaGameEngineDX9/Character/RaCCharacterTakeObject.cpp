// RaCCharacter: carried and pushed objects. A request joins the take list and queues its motion;
// the front request is the step being carried out. Its motion's execution starts the step, the
// twin's key frames move it on, the end of its animation ends it, and every frame the logical
// object follows the character's hands.
#include "RaCCharacter.h"

#include "RaGameAPI.h"

#include "QxCParamNode.h"
#include "VaGeometry.h"

#include <cmath>

namespace
{
// The same numbers serve twice: as message of the motion saved for a request, and as the motion
// that StartTakeObject() and EndTakeObject() switch on.
enum
{
    MSG_TAKE_UP = 122,
    MSG_PUT_DOWN = 123,
    MSG_PUSH = 124,
    MSG_STOP_PUSH = 125,
    BONE_HANDS = 2,
    CLASS_MY_AVATAR = 30
};

// The centre of a cell on the ground.
VaVector3 CellCentre(int x, int z)
{
    // Cell 3 runs from 3.0 to 4.0, so its centre is 3.5; the height is looked up last, at the
    // finished x and z.
    VaVector3 p(static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(z) + 0.5f);
    p.y = GetTerrainHeight(p);
    return p;
}
} // namespace

void RaCCharacter::TakeUpObject(int objectID)
{
    // A lift needs no target, so the request's position stays zero; EndTakeObject() places nothing
    // for this motion.
    m_TakeObjectList.push_back({RATAKEOBJ_LIFT_START, objectID, VaVector3(0.0f, 0.0f, 0.0f)});
    // A request joining an empty list becomes current at once. Behind another it waits until
    // RemoveCurTakeObjectInfo() brings it to the front.
    if (m_TakeObjectList.size() == 1)
        SetCurTakeObjectInfo(RATAKEOBJ_LIFT_START);
    VaVector3 position(0.0f, 0.0f, 0.0f);
    GetLogicalObjectPos(objectID, position);
    SaveMotionState(
        m_MotionStateMgr.NewData(0, MSG_TAKE_UP, 0, reinterpret_cast<DWORD_PTR>(NewVectorNode(position)), 0));
}

void RaCCharacter::TakeDownObject(int objectID, int x, int z)
{
    const VaVector3 p = CellCentre(x, z);
    m_TakeObjectList.push_back({RATAKEOBJ_PUT_DOWN, objectID, p});
    if (m_TakeObjectList.size() == 1)
        SetCurTakeObjectInfo(RATAKEOBJ_PUT_DOWN);
    SaveMotionState(m_MotionStateMgr.NewData(0, MSG_PUT_DOWN, 0, reinterpret_cast<DWORD_PTR>(NewVectorNode(p)), 0));
}

// The request keeps the target cell for the object, while the motion gets the halfway point for
// the character. The two positions must not be swapped: EndTakeObject() puts the object on the
// request's position.
void RaCCharacter::PushObject(int objectID, int x, int z)
{
    m_TakeObjectList.push_back({RATAKEOBJ_PUSH_START, objectID, CellCentre(x, z)});
    if (m_TakeObjectList.size() == 1)
        SetCurTakeObjectInfo(RATAKEOBJ_PUSH_START);
    const VaVector3 v = GetClassType() == CLASS_MY_AVATAR ? m_matXform.GetW() : m_vPosition;
    // With the character at x 10.3 and target cell 12, fx is 10 and the halfway x is (12 - 10) *
    // 0.5 + 10 + 0.5 = 11.5, midway between the centres 10.5 and 12.5.
    const float fx = std::trunc(v.x), fz = std::trunc(v.z);
    // Halfway between the centre of the character's cell and the centre of the target cell.
    const VaVector3 half((static_cast<float>(x) - fx) * 0.5f + fx + 0.5f, 0.0f,
                         (static_cast<float>(z) - fz) * 0.5f + fz + 0.5f);
    m_vPosition = half;
    SaveMotionState(m_MotionStateMgr.NewData(0, MSG_PUSH, 0, reinterpret_cast<DWORD_PTR>(NewVectorNode(half)), 0));
}

// Queues an entry that exists to be popped: StartTakeObject() removes it as soon as its motion
// runs, so this request has no end step and needs no position.
void RaCCharacter::StopPushObject(int objectID)
{
    // The state stays as it is until the motion runs, even on an empty list.
    m_TakeObjectList.push_back({RATAKEOBJ_NONE, objectID, VaVector3(0.0f, 0.0f, 0.0f)});
    SaveMotionState(m_MotionStateMgr.NewData(0, MSG_STOP_PUSH, 0, 0, 0));
}

void RaCCharacter::StartTakeObject(int motion)
{
    switch (motion)
    {
    case MSG_TAKE_UP:
    case MSG_PUT_DOWN:
    case MSG_PUSH:
        // Loads the front request again; the argument counts only when the list is empty. The call
        // clears m_bTakeStarted, so the flag has to be set after it.
        SetCurTakeObjectInfo(RATAKEOBJ_NONE);
        m_bTakeStarted = 1;
        break;
    case MSG_STOP_PUSH:
        RemoveCurTakeObjectInfo(RATAKEOBJ_NONE);
        break;
    default:
        break;
    }
}

// Closes the front request. The object is set on the stored target before the pop, because the pop
// discards that position and may load the next request's object.
void RaCCharacter::EndTakeObject(int motion)
{
    switch (motion)
    {
    case MSG_TAKE_UP:
        // Carrying becomes the state only if no request waits; otherwise the next request's type
        // takes over.
        RemoveCurTakeObjectInfo(RATAKEOBJ_CARRYING);
        break;
    case MSG_PUT_DOWN:
    case MSG_PUSH:
        if (!m_TakeObjectList.empty())
            SetLogicalObjectPos(m_nTakeObjectID, m_TakeObjectList.front().vPosition);
        RemoveCurTakeObjectInfo(motion == MSG_PUT_DOWN ? RATAKEOBJ_NONE : RATAKEOBJ_PUSHED);
        break;
    default:
        break;
    }
}

// Makes the front request current. With an empty list the given state is a resting one: carrying
// or pushed keeps the object's ID, so ActionObject() can go on moving a carried object, and only
// RATAKEOBJ_NONE drops it.
void RaCCharacter::SetCurTakeObjectInfo(RaTAKEOBJ_TYPE state)
{
    if (m_TakeObjectList.empty())
    {
        m_nTakeObjectState = state;
        if (state == RATAKEOBJ_NONE)
            m_nTakeObjectID = -1;
    }
    else
    {
        m_nTakeObjectState = m_TakeObjectList.front().type;
        m_nTakeObjectID = m_TakeObjectList.front().nObjectID;
    }
    m_bTakeStarted = 0;
}

void RaCCharacter::RemoveCurTakeObjectInfo(RaTAKEOBJ_TYPE state)
{
    if (!m_TakeObjectList.empty())
        m_TakeObjectList.pop_front();
    SetCurTakeObjectInfo(state);
}

// Resets the list and the current step together, so no state is left without its request. Motions
// already saved are not withdrawn here.
void RaCCharacter::ClearTakeObjectInfo()
{
    m_TakeObjectList.clear();
    m_bTakeStarted = 0;
    m_nTakeObjectState = RATAKEOBJ_NONE;
    m_nTakeObjectID = -1;
}

// Advances the state within one request: lift start, lifting, carrying; or push start, pushing,
// pushed. The request stays in the list until EndTakeObject() removes it, and resting states are
// left as they are.
void RaCCharacter::GoNextTakeObjectState()
{
    switch (m_nTakeObjectState)
    {
    case RATAKEOBJ_LIFT_START:
        m_nTakeObjectState = RATAKEOBJ_LIFTING;
        break;
    case RATAKEOBJ_LIFTING:
        m_nTakeObjectState = RATAKEOBJ_CARRYING;
        break;
    case RATAKEOBJ_PUT_DOWN:
        if (!m_TakeObjectList.empty())
            SetLogicalObjectPos(m_nTakeObjectID, m_TakeObjectList.front().vPosition);
        // Leaving the put-down state stops ActionObject() from pulling the object back to the
        // hands on the next frame.
        m_nTakeObjectState = RATAKEOBJ_NONE;
        break;
    case RATAKEOBJ_PUSH_START:
        m_nTakeObjectState = RATAKEOBJ_PUSHING;
        break;
    case RATAKEOBJ_PUSHING:
        m_nTakeObjectState = RATAKEOBJ_PUSHED;
        break;
    default:
        break;
    }
}

// The requests stay in the list with ID -1 instead of being erased, since each one is paired with
// a saved motion whose start or end pops one entry.
void RaCCharacter::ResetTakeObjectID(int objectID)
{
    if (m_nTakeObjectID == objectID)
        m_nTakeObjectID = -1;
    for (RaTAKEOBJINFO &request : m_TakeObjectList)
        if (request.nObjectID == objectID)
            request.nObjectID = -1;
}

void RaCCharacter::ActionObject(float)
{
    const int state = m_nTakeObjectState;
    if (state != RATAKEOBJ_LIFTING && state != RATAKEOBJ_PUT_DOWN && state != RATAKEOBJ_PUSHING &&
        state != RATAKEOBJ_CARRYING)
        return;
    // An object the terrain gave out again is no longer ours to move.
    if (m_nTakeObjectID < 0)
        return;
    const VaMatrix4 bone = GetBoneMatrix(BONE_HANDS);
    const VaVector3 n = m_matXform.GetN();
    VaVector3 v = m_matXform.GetW();
    switch (state)
    {
    case RATAKEOBJ_LIFTING:
    case RATAKEOBJ_PUT_DOWN: {
        VaVector3 b = bone.GetW();
        b.y = v.y;
        const VaVector3 u = m_matXform.GetU();
        // The bone is lowered to the character's height, so this is its distance from the
        // character's up axis. Hands 0.3 away put the object 0.3 ahead along n, or 0.8 while
        // lifting. A zero axis defines no line and counts as distance 0.
        float d = u.GetLength2() > 0.0f ? vaDistPointLine(b, v, u) : 0.0f;
        if (state == RATAKEOBJ_LIFTING)
            d += 0.5f;
        v = VaVector3(v.x + n.x * d, bone.GetW().y, v.z + n.z * d);
        break;
    }
    case RATAKEOBJ_PUSHING: {
        const VaVector3 hands = bone.GetPos();
        v = VaVector3(hands.x + n.x * 0.5f, hands.y + n.y * 0.5f, hands.z + n.z * 0.5f);
        // The ground height is taken before the snap to the centre line. Facing mostly along x, a
        // z of 7.8 then becomes 7.5 while x stays free.
        v.y = GetTerrainHeight(v);
        // The object stays on the centre line of its row or column.
        if (std::fabs(n.x) > std::fabs(n.z))
            v.z = std::trunc(v.z) + 0.5f;
        else
            v.x = std::trunc(v.x) + 0.5f;
        break;
    }
    default: // carrying
        // A carried object keeps the character's own x and z; only its height follows the hands.
        v.y = bone.GetW().y;
        break;
    }
    SetLogicalObjectPos(m_nTakeObjectID, v);
}

// Overrides the step alone: the list, the object's ID and the started flag keep their values.
void RaCCharacter::SetTakeObjectState(int state)
{
    m_nTakeObjectState = state;
}

const std::deque<RaTAKEOBJINFO> &RaCCharacter::GetTakeObjectList() const
{
    return m_TakeObjectList;
}

// Set from the start of a lift, put-down or push until the current request is loaded again or
// cleared.
int RaCCharacter::IsTakeStarted() const
{
    return m_bTakeStarted;
}

// Wraps a position for the motion data. The node is not deleted here, as its pointer travels on
// with the motion; when no node is to be had, the motion gets 0.
QxCParamNode *RaCCharacter::NewVectorNode(const VaVector3 &v)
{
    QxCParamNode *node = NewParam();
    if (!node)
        return nullptr;
    node->Clear();
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = v.x;
    node->fY = v.y;
    node->fZ = v.z;
    return node;
}
