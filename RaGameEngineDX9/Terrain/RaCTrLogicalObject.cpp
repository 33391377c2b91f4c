/*
 * Keeps the state of one placed map object and turns it into ray picks, a footprint in the scene
 * grid, and requests for animation and fading. Pick tests read the centre and radius, while the
 * footprint is worked out from the box, so bounds have to be set before either gives a useful
 * answer. Hit points choose the animation; destruction takes the object off the picking list and
 * out of the grid before its flags change. The main grid entry is a member and the further ones
 * are a heap array that points back to it. Moving the object does not refile it; that takes
 * another call of CheckAddAttackable.
 */
#include "RaCTrLogicalObject.h"

#include "RaCGameEngine.h"
#include "RaCGridProxyEntry.h"
#include "RaCObject.h"
#include "RaCSceneGrid.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"

#include "KoLogger3.h"

#include <algorithm>
#include <climits>

const KoCRTClass RaCTrLogicalObject::rtClass = {"RaCTrLogicalObject", RaCTrLogicalObject::CLASS_TYPE,
                                                static_cast<int32_t>(sizeof(RaCTrLogicalObject)), &KoCBase::rtClass};

namespace
{
enum
{
    DETAIL_TERRAIN = 3,
    ANI_DESTROYED = 3,
    // The three damage stages have to stay inside the span from ANI_HP_THREE_QUARTERS to
    // ANI_HP_QUARTER, and the full and destroyed ids outside it, because CheckHPAnimation
    // recognises a damage stage by that range.
    ANI_HP_QUARTER = 17,
    ANI_HP_HALF = 15,
    ANI_HP_THREE_QUARTERS = 13,
    ANI_HP_FULL = 12,
};

VaVector3 Sub(const VaVector3 &a, const VaVector3 &b)
{
    return VaVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const VaVector3 &a, const VaVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VaVector3 Along(const VaVector3 &start, const VaVector3 &direction, float t)
{
    return VaVector3(start.x + t * direction.x, start.y + t * direction.y, start.z + t * direction.z);
}

// A ramp towards its target from the previous target, never past either end.
void Ramp(float &current, float target, float previous, float elapsed, float duration)
{
    if (current == target)
        return;
    // The step is a share of the whole distance, so the speed is constant: from 1 to 0 over a
    // duration of 2, an elapsed 0.5 changes the value by -0.25. The lower limit on the duration
    // keeps zero from being divided by.
    current += (target - previous) * elapsed / std::max(duration, 0.001f);
    current = std::clamp(current, std::min(previous, target), std::max(previous, target));
}

void Retarget(float &target, float &previous, float value)
{
    // Setting the same target again must not restart anything. Without this return previous would
    // become equal to target, and the clamp in Ramp would jump straight to the end.
    if (value == target)
        return;
    // The old target has to be saved before it is overwritten, since it is the other end of the
    // range Ramp clamps to.
    previous = target;
    target = std::clamp(value, 0.0f, 1.0f);
}

// Fills the whole result for both kinds of pick. What distance and point mean depends on the
// caller: the centre for a bounds pick, a point on the ray for an exact one.
void ReportHit(PICKING_INFO &info, RaIPick *object, int id, float distance, const VaVector3 &point)
{
    info.bPicked = 1;
    info.pObject = object;
    info.nClassType = RaCTrLogicalObject::CLASS_TYPE;
    info.nObjectID = id;
    info.fDistance = distance;
    info.vHit[0] = point.x;
    info.vHit[1] = point.y;
    info.vHit[2] = point.z;
}
} // namespace

int RaTrTruncate(float value)
{
    // Converting a float that an int cannot hold is undefined, so both ends are tested before the
    // cast. The limit is 2 to the power 31, which a float holds exactly, while INT_MAX itself
    // would be rounded.
    if (value >= 2147483648.0f)
        return INT_MAX;
    // The negated comparison is also true for NaN, which a plain "less or equal" test would let
    // through to the cast.
    if (!(value > -2147483648.0f))
        return INT_MIN;
    return static_cast<int>(value);
}

// Both ramps start at rest, with current, target and previous all 1. The animation id -1 matches
// no id that CheckHPAnimation can choose, so its first call makes a request whatever the hit
// points are.
RaCTrLogicalObject::RaCTrLogicalObject()
    : m_matXform(_vaMat4Identity), m_BoundingVol{VaVector3(0.0f), VaVector3(0.0f), 0.0f}, m_vCenter(0.0f), m_nID(-1),
      m_nHFile(-1), m_bSelfShadow(0), m_bReceiveShadow(0), m_bLODBillboard(0), m_nTransType(1), m_fTrans(1.0f),
      m_fTransTarget(1.0f), m_fTransPrev(1.0f), m_bVisible(1), m_bPickable(1), m_fTransBill(1.0f),
      m_fTransBillTarget(1.0f), m_fTransBillPrev(1.0f), m_nAniID(-1), m_bAniProgress1(0), m_bAniProgress2(0),
      m_bAniRequest1(1), m_bAniRequest2(0), m_nAniCounter(0), m_nRemoveTimer(0), m_bAniRequest3(0), m_nVanishState(0),
      m_nReserved(0), m_eType(RaOBJ_STATIC), m_bRegistered(0), m_pGridEntries(nullptr), m_nGridEntries(0)
{
}

// The terrain unregisters and unfiles its objects before it deletes them; what is still held here
// goes too, so that neither the picking manager nor the scene grid keeps a dead pointer.
RaCTrLogicalObject::~RaCTrLogicalObject()
{
    if (m_bRegistered)
    {
        m_bRegistered = 0;
        UnregisterPickObject(this);
    }
    // Called directly and not through CheckRemoveAttackable, which returns early for an object
    // that is destroyed or not attackable.
    FreeGridEntries();
}

const KoCRTClass *RaCTrLogicalObject::GetRTClass() const
{
    return &rtClass;
}

int RaCTrLogicalObject::GetCategory()
{
    return CATEGORY;
}

int RaCTrLogicalObject::GetClassType()
{
    return CLASS_TYPE;
}

// Clears bPicked on every call but writes the other result fields only on a hit. Being invisible
// stops the pick only for server objects; other types are governed by m_bPickable alone.
int RaCTrLogicalObject::Pick(PICKING_PRECISION precision, const VaVector3 &start, const VaVector3 &direction,
                             PICKING_INFO &info)
{
    info.bPicked = 0;
    if ((m_eType == RaOBJ_SERVER && !m_bVisible) || !m_bPickable)
        return 0;
    if (precision == PICKING_PRECISION_BOUNDS)
    {
        const VaVector3 toCenter = Sub(m_vCenter, start);
        const float length2 = Dot(direction, direction);
        if (!(length2 > 0.0f)) // no direction, no ray
            return 0;
        // The ray parameter of the point nearest the centre, in lengths of direction, which
        // therefore need not be a unit vector. With start (0,0,0), direction (2,0,0) and centre
        // (10,1,0), t is 20 / 4 = 5, the nearest point is (10,0,0) and the miss distance is 1.
        const float t = Dot(toCenter, direction) / length2;
        const VaVector3 miss = Sub(Along(start, direction, t), m_vCenter);
        const float radius2 = m_BoundingVol.fRadius * m_BoundingVol.fRadius;
        // Written as a negated test so that NaN in the ray or the bounds counts as a miss.
        if (!(Dot(miss, miss) <= radius2))
            return 0;
        // A sphere behind the start is not on the ray, unless the start lies inside it.
        if (t < 0.0f && !(Dot(toCenter, toCenter) <= radius2))
            return 0;
        // The coarse pick reports the centre and the distance to it, not the place where the ray
        // enters the sphere.
        ReportHit(info, this, m_nID, toCenter.GetLength(), m_vCenter);
        return 1;
    }
    // A zero radius, as the constructor leaves it, means no bounds have been given, so there is
    // nothing to ask the terrain about.
    if (precision != PICKING_PRECISION_EXACT || m_BoundingVol.fRadius == 0.0f)
        return 0;
    // The terrain's twin knows the model's triangles; it writes the distance along the ray.
    RaCObject *terrain =
        RaCGameEngine::m_pThis ? RaCGameEngine::m_pThis->FindObject(GetGameDetail(DETAIL_TERRAIN)) : nullptr;
    if (!terrain)
        return 0;
    // The answer comes back through this address. The starting -1 stays when nothing is written
    // and then reads as a miss below. Both t and ray live on the stack, so the receiver may use
    // the pointers only during the call.
    float t = -1.0f;
    const VaVector3 *ray[2] = {&start, &direction};
    terrain->SendMsgToRdr(RDR_PICK, m_nID, reinterpret_cast<DWORD_PTR>(&t), reinterpret_cast<DWORD_PTR>(ray));
    if (!(t > 0.0f))
        return 0;
    // The distance reported is the ray parameter, which equals a world distance only when
    // direction has length 1.
    ReportHit(info, this, m_nID, t, Along(start, direction, t));
    return 1;
}

void RaCTrLogicalObject::SetXform(const VaMatrix4 &xform)
{
    m_matXform = xform;
}

const VaMatrix4 &RaCTrLogicalObject::GetXform() const
{
    return m_matXform;
}

// Changes the matrix alone, as SetXform does; box and centre stay where they were. MoveBoundingVol
// shifts all of them together.
void RaCTrLogicalObject::SetPos(const VaVector3 &position)
{
    m_matXform.SetPos(position);
}

// The radius is taken as given and not checked against the box. Cells already filed in the scene
// grid are not updated.
void RaCTrLogicalObject::SetBoundingVol(const VaBoundingVol &volume)
{
    m_BoundingVol = volume;
    m_vCenter = VaVector3((volume.vMin.x + volume.vMax.x) * 0.5f, (volume.vMin.y + volume.vMax.y) * 0.5f,
                          (volume.vMin.z + volume.vMax.z) * 0.5f);
}

const VaBoundingVol &RaCTrLogicalObject::GetBoundingVol() const
{
    return m_BoundingVol;
}

const VaVector3 &RaCTrLogicalObject::GetCenter() const
{
    return m_vCenter;
}

// Shifts everything by one offset, so the matrix keeps its place relative to the box. With a box
// from y 0 to 4, centre (10,2,10) and position (20,5,10), h is 2 and d is (10,5,0): the box then
// spans y 5 to 9 and the centre is at y 7. The radius does not change.
void RaCTrLogicalObject::MoveBoundingVol(const VaVector3 &position)
{
    const float h = (m_BoundingVol.vMax.y - m_BoundingVol.vMin.y) * 0.5f;
    VaVector3 d = Sub(position, m_vCenter);
    d.y += h;
    m_BoundingVol.vMin += d;
    m_BoundingVol.vMax += d;
    VaVector3 moved = m_matXform.GetPos();
    moved += d;
    m_matXform.SetPos(moved);
    m_vCenter = VaVector3(position.x, position.y + h, position.z);
}

// The half added or taken off selects cells by their centres: a box from x 2.3 to 5.8 gives
// columns 2 to 5, one from 2.6 to 5.4 gives columns 3 to 4.
void RaCTrLogicalObject::GetMinMax(int &minColumn, int &minRow, int &maxColumn, int &maxRow) const
{
    const VaVector3 &low = m_BoundingVol.vMin, &high = m_BoundingVol.vMax;
    minColumn = RaTrTruncate(low.x + 0.5f);
    minRow = RaTrTruncate(low.z + 0.5f);
    maxColumn = RaTrTruncate(high.x - 0.5f);
    maxRow = RaTrTruncate(high.z - 0.5f);
    // A box narrower than a cell covers the cell that holds more of it.
    if (maxColumn < minColumn)
    {
        // For a box from 2.7 to 3.1 the minimum is 3 and the maximum 2. It reaches 0.1 into cell 3
        // and 0.3 into cell 2, so cell 2 is kept; a tie goes to the higher cell.
        if (high.x - float(minColumn) < float(minColumn) - low.x)
            minColumn = maxColumn;
        else
            maxColumn = minColumn;
    }
    if (maxRow < minRow)
    {
        if (high.z - float(minRow) < float(minRow) - low.z)
            minRow = maxRow;
        else
            maxRow = minRow;
    }
}

void RaCTrLogicalObject::SetID(int id)
{
    m_nID = id;
}

int RaCTrLogicalObject::GetID() const
{
    return m_nID;
}

void RaCTrLogicalObject::SetHFile(int model)
{
    m_nHFile = model;
}

int RaCTrLogicalObject::GetHFile() const
{
    return m_nHFile;
}

void RaCTrLogicalObject::SetType(RaOBJ_TYPE type)
{
    m_eType = type;
}

RaOBJ_TYPE RaCTrLogicalObject::GetType() const
{
    return m_eType;
}

RaSTrTriggerParam &RaCTrLogicalObject::GetParam()
{
    return m_Param;
}

const RaSTrTriggerParam &RaCTrLogicalObject::GetParam() const
{
    return m_Param;
}

void RaCTrLogicalObject::SetProperty(int selfShadow, int receiveShadow, int transType, int lodBillboard)
{
    m_bSelfShadow = selfShadow;
    m_bReceiveShadow = receiveShadow;
    m_nTransType = transType;
    m_bLODBillboard = lodBillboard;
}

int RaCTrLogicalObject::IsSelfShadow() const
{
    return m_bSelfShadow;
}

int RaCTrLogicalObject::IsReceiveShadow() const
{
    return m_bReceiveShadow;
}

int RaCTrLogicalObject::IsUseLODBillboard() const
{
    return m_bLODBillboard;
}

int RaCTrLogicalObject::GetTransType() const
{
    return m_nTransType;
}

void RaCTrLogicalObject::SetTransparency(float value)
{
    Retarget(m_fTransTarget, m_fTransPrev, value);
}

void RaCTrLogicalObject::UpdateTransparency(float elapsed, float duration)
{
    Ramp(m_fTrans, m_fTransTarget, m_fTransPrev, elapsed, duration);
}

float RaCTrLogicalObject::GetTransparency() const
{
    return m_fTrans;
}

float RaCTrLogicalObject::GetTransparencyTarget() const
{
    return m_fTransTarget;
}

// With keep 0 the current value already equals the target, so the next UpdateTransBill returns at
// once.
void RaCTrLogicalObject::SetTransBill(float value, int keep)
{
    Retarget(m_fTransBillTarget, m_fTransBillPrev, value);
    if (!keep)
        m_fTransBill = m_fTransBillTarget;
}

void RaCTrLogicalObject::UpdateTransBill(float elapsed, float duration)
{
    Ramp(m_fTransBill, m_fTransBillTarget, m_fTransBillPrev, elapsed, duration);
}

float RaCTrLogicalObject::GetTransBill() const
{
    return m_fTransBill;
}

float RaCTrLogicalObject::GetTransBillTarget() const
{
    return m_fTransBillTarget;
}

void RaCTrLogicalObject::SetVisible(int visible)
{
    m_bVisible = visible;
}

int RaCTrLogicalObject::GetVisible() const
{
    return m_bVisible;
}

void RaCTrLogicalObject::SetPickable(int pickable)
{
    m_bPickable = pickable;
}

int RaCTrLogicalObject::GetPickable() const
{
    return m_bPickable;
}

// Only records the state and does not call the picking manager. It has to match the real
// registration, because the destructor and SetDestroyed unregister the object only when this is
// set.
void RaCTrLogicalObject::SetRegistered(int registered)
{
    m_bRegistered = registered;
}

int RaCTrLogicalObject::IsRegistered() const
{
    return m_bRegistered;
}

// The maximum has to be set first: with a maximum of 0, a value of 500 becomes 0. There is no
// lower limit, and reaching zero changes only the animation; SetDestroyed is a separate call.
void RaCTrLogicalObject::SetHP(int hp)
{
    m_Param.nHP = hp > m_Param.nMaxHP ? m_Param.nMaxHP : hp;
    CheckHPAnimation(1);
}

// Picks a stage from the share of hit points left and requests it only on a change. 30 of 100
// gives 0.3 and so ANI_HP_HALF; exactly 0.25 also belongs to that stage, since each limit falls to
// the healthier side.
void RaCTrLogicalObject::CheckHPAnimation(int flag)
{
    // Without a maximum the object looks destroyed.
    const float ratio = m_Param.nMaxHP > 0 ? float(m_Param.nHP) / float(m_Param.nMaxHP) : 0.0f;
    int animation = ANI_HP_FULL, first = 1;
    if (ratio <= 0.0f)
    {
        animation = ANI_DESTROYED;
        first = flag;
    }
    else if (ratio < 0.25f)
        animation = ANI_HP_QUARTER;
    else if (ratio < 0.5f)
        animation = ANI_HP_HALF;
    else if (ratio < 0.75f)
        animation = ANI_HP_THREE_QUARTERS;
    // Repeated hits within one stage must not restart its animation, because SetAnimation clears
    // the progress flags and the counter.
    if (animation == m_nAniID)
        return;
    SetAnimation(animation, first, (animation == ANI_HP_FULL || flag == 0) ? 1 : 0, 1);
    // Has to follow SetAnimation, which would clear these flags again. With flag 0 both progress
    // flags are set for a damaged stage.
    if (animation >= ANI_HP_THREE_QUARTERS && animation <= ANI_HP_QUARTER)
    {
        m_bAniProgress1 = 1;
        if (flag == 0)
            m_bAniProgress2 = 1;
    }
}

// Passing 0 only clears the flag: the object is not registered or filed again here. A repeated
// call with the same nonzero value skips the unregistering and unfiling.
void RaCTrLogicalObject::SetDestroyed(int destroyed)
{
    if (destroyed && destroyed != m_Param.bDestroyed)
    {
        // Only what was registered is taken off the picking manager's list.
        if ((m_Param.nType != 2 || m_Param.bActive) && m_bRegistered)
        {
            m_bRegistered = 0;
            UnregisterPickObject(this);
        }
        // Has to run before bDestroyed is stored below, because CheckRemoveAttackable does nothing
        // for an object already marked destroyed.
        CheckRemoveAttackable();
    }
    if (destroyed)
    {
        // bActive is read here and in the registration test above, so it may be cleared only after
        // both.
        if (m_Param.bActive)
            m_nVanishState = 1;
        m_Param.bActive = 0;
    }
    m_Param.bDestroyed = destroyed;
}

// Files one entry per covered cell: the member entry for the first and an owned array for the
// rest. The old footprint is dropped first, so the call can be repeated after the object has
// moved.
void RaCTrLogicalObject::CheckAddAttackable()
{
    if (!(m_Param.nFlags & RaSTrTriggerParam::FLAG_ATTACKABLE) || m_Param.bDestroyed)
        return;
    RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
    if (!grid)
        return;
    FreeGridEntries();
    int minColumn, minRow, maxColumn, maxRow;
    GetMinMax(minColumn, minRow, maxColumn, maxRow);
    // The sides are computed in 64 bits because the difference of two ints from opposite ends of
    // the range does not fit an int.
    const int64_t columns = int64_t(maxColumn) - minColumn + 1, rows = int64_t(maxRow) - minRow + 1;
    // Either side alone may be too long to multiply (a box from a broken volume spans the int range).
    const int64_t cells = columns > MAX_FOOTPRINT || rows > MAX_FOOTPRINT ? int64_t(MAX_FOOTPRINT) + 1 : columns * rows;
    // The old entries are already gone at this point, so an object that is too large ends up with
    // no cells in the grid.
    if (cells > MAX_FOOTPRINT)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCTrLogicalObject::CheckAddAttackable] object %d covers %lld x %lld cells; it is not placed in "
                    "the scene grid.\n",
                    m_nID, static_cast<long long>(columns), static_cast<long long>(rows));
        return;
    }
    if (cells == 1)
    {
        m_GridEntry.SetGridEntry(m_nID, CLASS_TYPE, 1, 0, nullptr);
        grid->UpdateGridObject(&m_GridEntry, m_vCenter, 1, 1);
        return;
    }
    // The member entry takes one cell, so a footprint of 3 by 2 cells needs 5 further entries.
    m_nGridEntries = static_cast<int32_t>(cells - 1);
    m_pGridEntries = new RaCGridProxyEntry[m_nGridEntries];
    // Each further entry holds the address of m_GridEntry, so this object must stay at the same
    // address while they exist.
    for (int i = 0; i < m_nGridEntries; ++i)
        m_pGridEntries[i].SetGridEntryCallback(&m_GridEntry);
    m_GridEntry.SetGridEntry(m_nID, CLASS_TYPE, static_cast<int>(cells), 0, m_pGridEntries);
    grid->UpdateGridObject(&m_GridEntry, VaVector3(float(minColumn), 0.0f, float(minRow)), 1, 1);
    int next = 0;
    // The 64-bit counters let the loop end even when the last row or column is INT_MAX. Skipping
    // the first cell makes next run through exactly the entries allocated above.
    for (int64_t row = minRow; row <= maxRow; ++row)
        for (int64_t column = minColumn; column <= maxColumn; ++column)
            if (column != minColumn || row != minRow)
                grid->UpdateGridObject(&m_pGridEntries[next++], VaVector3(float(column), 0.0f, float(row)), 1, 1);
}

void RaCTrLogicalObject::CheckRemoveAttackable()
{
    if (!(m_Param.nFlags & RaSTrTriggerParam::FLAG_ATTACKABLE) || m_Param.bDestroyed)
        return;
    FreeGridEntries();
}

// Out of the grid's cells and its queue of filings waiting for a map; the further entries go.
void RaCTrLogicalObject::FreeGridEntries()
{
    // The member entry is not destroyed here, so it has to be taken out of the grid explicitly.
    // This also runs for an object that was not filed before.
    if (RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr())
        grid->ForgetEntry(&m_GridEntry);
    delete[] m_pGridEntries; // each further entry takes itself out of the grid
    m_pGridEntries = nullptr;
    m_nGridEntries = 0;
    // The entry still refers to the array just deleted, so it is set back to a single cell with no
    // further entries.
    m_GridEntry.SetGridEntry(m_nID, CLASS_TYPE, 1, 0, nullptr);
}

void RaCTrLogicalObject::SetAnimation(int animation, int request1, int request2, int request3)
{
    m_nAniID = animation;
    m_bAniRequest1 = request1;
    m_bAniRequest2 = request2;
    m_bAniRequest3 = request3;
    m_bAniProgress1 = 0;
    m_bAniProgress2 = 0;
    m_nAniCounter = 0;
}

int RaCTrLogicalObject::GetAnimation() const
{
    return m_nAniID;
}

// An index outside 1 to 3 gives 0, the same as a request that is not set.
int RaCTrLogicalObject::GetAniRequest(int index) const
{
    return index == 1 ? m_bAniRequest1 : index == 2 ? m_bAniRequest2 : index == 3 ? m_bAniRequest3 : 0;
}

int RaCTrLogicalObject::GetAniProgress(int index) const
{
    return index == 1 ? m_bAniProgress1 : index == 2 ? m_bAniProgress2 : 0;
}

int RaCTrLogicalObject::GetAniCounter() const
{
    return m_nAniCounter;
}

void RaCTrLogicalObject::SetVanishState(int state)
{
    m_nVanishState = state;
}

int RaCTrLogicalObject::GetVanishState() const
{
    return m_nVanishState;
}

void RaCTrLogicalObject::SetRemoveTimer(int timer)
{
    m_nRemoveTimer = timer;
}

int RaCTrLogicalObject::GetRemoveTimer() const
{
    return m_nRemoveTimer;
}

RaCGridObjectEntry &RaCTrLogicalObject::GetGridEntry()
{
    return m_GridEntry;
}

// Null when the footprint is a single cell or nothing is filed. The array is replaced by the next
// CheckAddAttackable, so the pointer should not be kept.
RaCGridProxyEntry *RaCTrLogicalObject::GetGridEntries() const
{
    return m_pGridEntries;
}

int RaCTrLogicalObject::GetGridEntryCount() const
{
    return m_nGridEntries;
}
