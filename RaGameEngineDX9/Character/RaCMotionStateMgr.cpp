/*
 * Keeps a queue of pending character motions and publishes copies of up to two entries from its
 * front as the ones to execute next. NewData builds an entry from pooled records, and
 * AppendMotionState takes it over, either refusing it and freeing its records or queueing it after
 * removing the entries it supersedes. The published copies share their payload with the queued
 * entries, so a change to the queue has to be followed by Update, which rebuilds them. Init fills
 * the pools before entries can be built, and Finish empties the queue before the pools. A small
 * counter beside the queue tracks the step of the basic attack chain.
 */
#include "RaCMotionStateMgr.h"

#include "RaCBaseAttackInfo.h"
#include "RaGameAPI.h"

namespace
{
const int RECORDS_PER_POOL = 10;
const int BASE_ATTACK_STEPS = 3; // the chain never has more steps, whatever the row holds

// For these motions value1 is the address of a parameter node that the entry deletes when it is
// freed, even if NewData was not asked to copy it.
constexpr int PARAM_OWNING_MOTIONS[] = {101, 102, 109, 110, 113, 114, 122, 123, 124};
// Accepted even while the manager is locked and not waitable; only the refuse-all flag stops them,
// and a forced append passes that too.
constexpr int ALWAYS_APPENDABLE_MOTIONS[] = {106, 109, 112, 113, 114, 115, 122, 123, 124, 125, 129, 335};
constexpr int ALWAYS_APPENDABLE_TYPES[] = {3, 4, 5, 6};
constexpr int MARKED_MOTIONS[] = {106, 112, 129};
constexpr int MARKED_TYPES[] = {3, 4, 5, 6};
constexpr int TAKE_OBJECT_MOTIONS[] = {122, 123, 124, 125};

template <size_t N> int IsIn(const int (&set)[N], int value)
{
    for (int member : set)
        if (member == value)
            return 1;
    return 0;
}

RaMOTIONSTATEMSG *Msg(const RaMOTIONSTATEDATA *entry)
{
    return static_cast<RaMOTIONSTATEMSG *>(entry->data);
}

RaMOTIONSTATEID *ID(const RaMOTIONSTATEDATA *entry)
{
    return static_cast<RaMOTIONSTATEID *>(entry->data);
}

// Whether the entry is of the kind and its motion (message entry) or type (typed entry) is value.
bool IsOf(const RaMOTIONSTATEDATA *entry, RAMOTIONSTATE_TYPE kind, int value)
{
    if (entry->kind != kind || !entry->data)
        return false;
    if (kind == RAMOTIONSTATE_MSG)
        return Msg(entry)->motion == value;
    if (kind == RAMOTIONSTATE_ID)
        return ID(entry)->type == value;
    return false;
}
} // namespace

int IsParamOwningMotion(int motion)
{
    return IsIn(PARAM_OWNING_MOTIONS, motion);
}

int IsAlwaysAppendableMotion(int motion)
{
    return IsIn(ALWAYS_APPENDABLE_MOTIONS, motion);
}

int IsAlwaysAppendableMotionType(int type)
{
    return IsIn(ALWAYS_APPENDABLE_TYPES, type);
}

int IsMarkedMotion(int motion)
{
    return IsIn(MARKED_MOTIONS, motion);
}

int IsMarkedMotionType(int type)
{
    return IsIn(MARKED_TYPES, type);
}

int IsTakeObjectMotion(int motion)
{
    return IsIn(TAKE_OBJECT_MOTIONS, motion);
}

// Starts unlocked and waitable, so every entry is accepted until Lock or SetWaitable changes that.
RaCMotionStateMgr::RaCMotionStateMgr()
    : m_Executable(), m_pBaseAttackInfo(nullptr), m_nBaseAttackIndex(0), m_bLocked(0), m_bRefuseAll(0), m_bWaitable(1)
{
    m_Queue.m_Lock.CreateCS();
}

RaCMotionStateMgr::~RaCMotionStateMgr()
{
    Finish();
}

void RaCMotionStateMgr::Init()
{
    m_MsgPool.Fill(RECORDS_PER_POOL);
    m_IDPool.Fill(RECORDS_PER_POOL);
    m_DataPool.Fill(RECORDS_PER_POOL);
}

void RaCMotionStateMgr::Finish()
{
    // The queued entries go back to their pools first, because freeing them also deletes the
    // parameter nodes they own; only then can the pools be emptied.
    DeleteAllMotionState();
    m_MsgPool.Empty();
    m_IDPool.Empty();
    m_DataPool.Empty();
}

RaMOTIONSTATEDATA *RaCMotionStateMgr::NewData(int copyParam, int motion, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    m_DataPool.Enter();
    RaMOTIONSTATEDATA *entry = m_DataPool.Get();
    m_DataPool.Leave();
    m_MsgPool.Enter();
    RaMOTIONSTATEMSG *msg = m_MsgPool.Get();
    m_MsgPool.Leave();
    // An entry needs both records, so if either pool yields nothing, what was taken goes back. A
    // node passed in value1 has not been taken over at this point and stays with the caller.
    if (!entry || !msg)
    {
        m_DataPool.Put(entry);
        m_MsgPool.Put(msg);
        return nullptr;
    }
    msg->motion = motion;
    msg->param = param;
    msg->value2 = value2;
    if (copyParam)
    {
        // The caller keeps its node; the entry owns the copy.
        const QxCParamNode *source = reinterpret_cast<const QxCParamNode *>(value1);
        msg->value1 = source ? reinterpret_cast<DWORD_PTR>(NewParam(source)) : 0;
        msg->ownsParam = 1;
    }
    else
    {
        msg->value1 = value1;
        // Without a copy, ownership depends on the motion: for 101 the entry takes over the
        // caller's node, while for 104 value1 is kept as a plain value and never deleted.
        msg->ownsParam = IsParamOwningMotion(motion);
    }
    entry->kind = RAMOTIONSTATE_MSG;
    entry->data = msg;
    // Pooled records are reused, so the flags are cleared here; AppendMotionState sets the real
    // ones, as they depend on the manager's state at that moment.
    entry->cancelable = 0;
    entry->marked = 0;
    entry->takeObject = 0;
    return entry;
}

RaMOTIONSTATEDATA *RaCMotionStateMgr::NewData(RAMOTION_TYPE type, int id, float param1, float param2)
{
    m_DataPool.Enter();
    RaMOTIONSTATEDATA *entry = m_DataPool.Get();
    m_DataPool.Leave();
    m_IDPool.Enter();
    RaMOTIONSTATEID *record = m_IDPool.Get();
    m_IDPool.Leave();
    if (!entry || !record)
    {
        m_DataPool.Put(entry);
        m_IDPool.Put(record);
        return nullptr;
    }
    record->type = type;
    record->id = id;
    record->param1 = param1;
    record->param2 = param2;
    entry->kind = RAMOTIONSTATE_ID;
    entry->data = record;
    entry->cancelable = 0;
    entry->marked = 0;
    entry->takeObject = 0;
    return entry;
}

int RaCMotionStateMgr::IsAppendable(const RaMOTIONSTATEDATA *entry) const
{
    if (m_bRefuseAll)
        return 0;
    if (entry->kind == RAMOTIONSTATE_MSG && entry->data)
    {
        const int motion = Msg(entry)->motion;
        if (IsAlwaysAppendableMotion(motion) || motion == 104 || motion == 110)
            return 1;
    }
    else if (entry->kind == RAMOTIONSTATE_ID && entry->data)
    {
        if (IsAlwaysAppendableMotionType(ID(entry)->type))
            return 1;
    }
    // An ordinary motion is refused only when the manager is both locked and not waitable.
    return m_bWaitable || !m_bLocked ? 1 : 0;
}

// Takes ownership of the entry in every case, so the caller must not use it after a refusal. Force
// skips the whole acceptance test, including refuse-all.
void RaCMotionStateMgr::AppendMotionState(RaMOTIONSTATEDATA *entry, int force)
{
    if (!entry)
        return;
    if (!force)
        force = IsAppendable(entry);
    if (!force)
    {
        FreeRecords(entry);
        return;
    }
    if (entry->kind == RAMOTIONSTATE_MSG && entry->data)
    {
        const int motion = Msg(entry)->motion;
        // Decided once, at append time: a later SetWaitable does not change entries already
        // queued. A message entry becomes cancelable only if it is an ordinary motion appended
        // while not waitable.
        entry->cancelable = !IsAlwaysAppendableMotion(motion) && !m_bWaitable ? 1 : 0;
        // A new walk supersedes every walk and every move queued before it.
        if (motion == 101 || motion == 102)
        {
            DeleteMotion(RAMOTIONSTATE_MSG, 102);
            DeleteMotion(RAMOTIONSTATE_MSG, 101);
        }
        else if (motion == 104 || motion == 110)
        {
            // These two replace only their own kind: appending 104 removes a queued 104 but leaves
            // a queued 110 or walk in place.
            DeleteMotion(RAMOTIONSTATE_MSG, motion);
        }
        entry->marked = IsMarkedMotion(motion);
        entry->takeObject = IsTakeObjectMotion(motion);
    }
    else if (entry->kind == RAMOTIONSTATE_ID && entry->data)
    {
        const int type = ID(entry)->type;
        // Stricter than for messages: a typed entry escapes cancelling only if its type is in the
        // always-appendable set and the manager is waitable. An ordinary type is cancelable even
        // while waitable.
        entry->cancelable = IsAlwaysAppendableMotionType(type) && m_bWaitable ? 0 : 1;
        entry->marked = IsMarkedMotionType(type);
        entry->takeObject = 0;
        // The chain advances when the attack is queued, not when it is carried out, and a refused
        // attack leaves it unchanged.
        if (type == RAMOTION_BASEATTACK && m_pBaseAttackInfo)
            ExecuteBaseAttack();
    }
    m_Queue.AddTail(entry);
    Update();
}

void RaCMotionStateMgr::DeleteAllMotionState()
{
    while (RaMOTIONSTATEDATA *entry = m_Queue.m_pHead)
        Free(entry);
    Update();
}

// Each entry is freed itself: freeing by value could take an equal entry before it, one that is
// not cancelable or has been copied already.
void RaCMotionStateMgr::DeleteAllCancelMotionState()
{
    RaMOTIONSTATEDATA *last = m_Queue.m_pTail;
    RaMOTIONSTATEDATA *entry = m_Queue.m_pHead;
    while (entry)
    {
        // The successor and the tail test are taken before Free, which unlinks the entry and
        // returns it to its pool.
        RaMOTIONSTATEDATA *next = entry->m_pNext;
        const bool wasLast = entry == last;
        if (entry->cancelable)
            Free(entry);
        if (wasLast)
            break;
        entry = next;
    }
    Update();
}

void RaCMotionStateMgr::DeleteMotionState(RaMOTIONSTATEDATA *entry, int flag)
{
    DeleteMotionValue(entry, flag);
    Update();
}

void RaCMotionStateMgr::DeleteMotion(RAMOTIONSTATE_TYPE kind, int value)
{
    RaMOTIONSTATEDATA *entry = m_Queue.m_pHead;
    while (entry)
    {
        RaMOTIONSTATEDATA *next = entry->m_pNext;
        if (IsOf(entry, kind, value))
            Free(entry);
        entry = next;
    }
    Update();
}

// Removes the first queued entry that matches by value, which need not be the entry passed in, and
// reports whether one was found. It does not refresh the executable copies; DeleteMotionState does
// that afterwards.
int RaCMotionStateMgr::DeleteMotionValue(const RaMOTIONSTATEDATA *entry, int flag)
{
    if (!entry || !entry->data)
        return 0;
    if (entry->kind == RAMOTIONSTATE_MSG)
        return DeleteMotionValue(Msg(entry), flag);
    if (entry->kind == RAMOTIONSTATE_ID)
        return DeleteMotionValue(ID(entry), flag);
    return 0;
}

int RaCMotionStateMgr::DeleteMotionValue(const RaMOTIONSTATEMSG *msg, int)
{
    if (!msg)
        return 0;
    const int motion = msg->motion; // msg may be the payload about to be freed
    for (RaMOTIONSTATEDATA *entry = m_Queue.m_pHead; entry; entry = entry->m_pNext)
        if (IsOf(entry, RAMOTIONSTATE_MSG, motion))
        {
            Free(entry);
            return 1;
        }
    return 0;
}

// Matches on the record's id, whereas DeleteMotion and IsExistMotion compare a typed entry's type.
int RaCMotionStateMgr::DeleteMotionValue(const RaMOTIONSTATEID *id, int)
{
    if (!id)
        return 0;
    const int value = id->id;
    for (RaMOTIONSTATEDATA *entry = m_Queue.m_pHead; entry; entry = entry->m_pNext)
        if (entry->kind == RAMOTIONSTATE_ID && entry->data && ID(entry)->id == value)
        {
            Free(entry);
            return 1;
        }
    return 0;
}

void RaCMotionStateMgr::Lock(int locked, int refuseAll)
{
    m_bLocked = locked;
    m_bRefuseAll = refuseAll;
}

int RaCMotionStateMgr::IsLocked() const
{
    return m_bLocked;
}

void RaCMotionStateMgr::SetWaitable(int waitable)
{
    m_bWaitable = waitable;
}

int RaCMotionStateMgr::IsExistMotion(RAMOTIONSTATE_TYPE kind, int value) const
{
    for (const RaMOTIONSTATEDATA *entry = m_Queue.m_pHead; entry; entry = entry->m_pNext)
        if (IsOf(entry, kind, value))
            return 1;
    return 0;
}

int RaCMotionStateMgr::IsExistExecutableMotion() const
{
    // Update fills slot 0 before slot 1, so testing the first is enough.
    return m_Executable[0].valid;
}

// The result points at a copy that the next Update overwrites, and its payload belongs to the
// queued entry, so it must not be kept across a change to the queue.
RaMOTIONSTATEDATA *RaCMotionStateMgr::GetMotionStateData(int index)
{
    if (index < 0 || index > 1 || !m_Executable[index].valid)
        return nullptr;
    return &m_Executable[index].entry;
}

// A cancelable entry with a successor is dropped; the newest entry always survives. Entries behind
// the second survivor wait for a later call.
void RaCMotionStateMgr::Update()
{
    m_Executable[0].valid = 0;
    m_Executable[1].valid = 0;
    RaMOTIONSTATEDATA *last = m_Queue.m_pTail;
    RaMOTIONSTATEDATA *entry = m_Queue.m_pHead;
    int n = 0;
    while (entry && n < 2)
    {
        // With A cancelable, B not, and C cancelable at the tail, A is freed, B fills slot 0 and C
        // fills slot 1.
        if (entry->cancelable && entry != last)
        {
            RaMOTIONSTATEDATA *next = entry->m_pNext;
            Free(entry);
            entry = next;
            continue;
        }
        m_Executable[n].entry = *entry;
        m_Executable[n].valid = 1;
        ++n;
        entry = entry->m_pNext;
    }
}

void RaCMotionStateMgr::SetBaseAttackInfo(const RaBasicSkillIDInfo *info)
{
    // The row is referenced, not copied, so it must stay alive while set. The chain restarts
    // because the old step may lie outside the new row.
    m_pBaseAttackInfo = info;
    m_nBaseAttackIndex = 0;
}

void RaCMotionStateMgr::InitBaseAttack()
{
    m_nBaseAttackIndex = 0;
}

void RaCMotionStateMgr::PreExecuteFinishBlow()
{
    // With -1 the next ExecuteBaseAttack lands on step 0 instead of step 1; until then
    // GetNextBaseAttackIndex reports 0.
    m_nBaseAttackIndex = -1;
}

int RaCMotionStateMgr::GetNextBaseAttackIndex() const
{
    return m_nBaseAttackIndex < 0 ? 0 : m_nBaseAttackIndex;
}

// The row's count is kept as the table gave it: only indices below both it and the row's six ids
// are read.
int RaCMotionStateMgr::GetBaseAttackSkillID(int index) const
{
    if (!m_pBaseAttackInfo || index < 0 || index >= m_pBaseAttackInfo->count || index >= RaBasicSkillIDInfo::MAX_IDS)
        return 0;
    return m_pBaseAttackInfo->ids[index];
}

// Moves to the next step and wraps at the row's count or at three, whichever is smaller: a count
// of 2 gives 0, 1, 0, and a count of 5 gives 0, 1, 2, 0.
void RaCMotionStateMgr::ExecuteBaseAttack()
{
    // Without a row nothing wraps the index, so this keeps the increment from overflowing.
    if (m_nBaseAttackIndex < INT32_MAX)
        ++m_nBaseAttackIndex;
    if (m_pBaseAttackInfo &&
        (m_nBaseAttackIndex >= m_pBaseAttackInfo->count || m_nBaseAttackIndex >= BASE_ATTACK_STEPS))
        m_nBaseAttackIndex = 0;
}

const KoLnkPool<RaMOTIONSTATEMSG> &RaCMotionStateMgr::GetMsgPool() const
{
    return m_MsgPool;
}

const KoLnkPool<RaMOTIONSTATEID> &RaCMotionStateMgr::GetIDPool() const
{
    return m_IDPool;
}

const KoLnkPool<RaMOTIONSTATEDATA> &RaCMotionStateMgr::GetDataPool() const
{
    return m_DataPool;
}

int RaCMotionStateMgr::GetCount() const
{
    return m_Queue.m_nCount;
}

const RaMOTIONSTATEDATA *RaCMotionStateMgr::GetFirst() const
{
    return m_Queue.m_pHead;
}

void RaCMotionStateMgr::Free(RaMOTIONSTATEDATA *entry)
{
    m_Queue.Remove(entry);
    FreeRecords(entry);
}

// The entry must already be out of the queue, or never have been in it, as when an append is
// refused.
void RaCMotionStateMgr::FreeRecords(RaMOTIONSTATEDATA *entry)
{
    if (entry->kind == RAMOTIONSTATE_MSG && entry->data)
    {
        RaMOTIONSTATEMSG *msg = Msg(entry);
        if (msg->ownsParam && msg->value1)
            DeleteParam(reinterpret_cast<QxCParamNode *>(msg->value1));
        // Cleared so that the recycled record carries neither the deleted node's address nor the
        // ownership flag.
        msg->value1 = 0;
        msg->ownsParam = 0;
        m_MsgPool.Put(msg);
    }
    else if (entry->kind == RAMOTIONSTATE_ID && entry->data)
    {
        m_IDPool.Put(ID(entry));
    }
    entry->data = nullptr;
    m_DataPool.Put(entry);
}
