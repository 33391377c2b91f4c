// RaCMotionStateMgr: the queue of motion states a character has been told to perform and has not
// performed yet. An entry is a motion command (an engine message number such as 102 or 122, with
// the message's parameter and values) or a typed motion (a basic attack, a skill motion..., with an
// id and two floats). The manager decides which new entries it takes (lock and wait rules), which
// queued entries a newer one supersedes, keeps a copy of the first two entries that may run now
// and keeps the character's basic-attack chain over one row of the basic-attack table.
//
// Entries and their payloads come from three record pools, so queuing a motion allocates nothing
// once the pools are warm. The manager owns every record: a caller gets an entry from NewData and
// gives it up to AppendMotionState, which queues or frees it. A message entry that owns its
// parameter node gives the node back to the engine when it is freed. The basic-attack row is only
// pointed to; the table that owns it outlives the manager's use of it.
#pragma once

#include "KoLnkList.h"
#include "KoLnkPool.h"

#include "Platform/Base/WinTypes.h"

#include <cstdint>

struct RaBasicSkillIDInfo;

enum RAMOTIONSTATE_TYPE : int32_t
{
    RAMOTIONSTATE_MSG = 0, // the payload is a RaMOTIONSTATEMSG
    RAMOTIONSTATE_ID = 1   // the payload is a RaMOTIONSTATEID
};

// The kinds of typed motion; only the basic attack means anything to the manager.
enum RAMOTION_TYPE : int32_t
{
    RAMOTION_BASEATTACK = 3
};

// One queue entry; the payload of its kind is owned by it.
struct RaMOTIONSTATEDATA : KoLnkNode<RaMOTIONSTATEDATA>
{
    RAMOTIONSTATE_TYPE kind;
    void *data;
    int32_t cancelable; // a later entry supersedes it
    int32_t marked;     // carried to the reader; the manager never tests it
    int32_t takeObject; // likewise
};

// Payload of a message entry.
struct RaMOTIONSTATEMSG : KoLnkNode<RaMOTIONSTATEMSG>
{
    int32_t motion;    // the engine message number
    int32_t param;     // the message's parameter
    DWORD_PTR value1;  // the message's first value, or a QxCParamNode*
    DWORD_PTR value2;  // the message's second value
    int32_t ownsParam; // value1 is a node this record gives back with DeleteParam
};

// Payload of a typed entry.
struct RaMOTIONSTATEID : KoLnkNode<RaMOTIONSTATEID>
{
    RAMOTION_TYPE type;
    int32_t id; // the skill or motion id, the key a delete compares
    float param1;
    float param2;
};

// The classifiers of motion numbers and motion types: 1 or 0.
int IsParamOwningMotion(int motion);
int IsAlwaysAppendableMotion(int motion);
int IsAlwaysAppendableMotionType(int type);
int IsMarkedMotion(int motion);
int IsMarkedMotionType(int type);
int IsTakeObjectMotion(int motion);

class RaCMotionStateMgr
{
  public:
    // A copy of one queued entry, valid while the entry is among the first two survivors.
    struct Executable
    {
        RaMOTIONSTATEDATA entry;
        int32_t valid;
    };

    RaCMotionStateMgr();
    ~RaCMotionStateMgr(); // Finish
    RaCMotionStateMgr(const RaCMotionStateMgr &) = delete;
    RaCMotionStateMgr &operator=(const RaCMotionStateMgr &) = delete;

    void Init();   // 10 records in each pool
    void Finish(); // every entry freed, every free record back to its heap

    // A message entry; with copyParam, value1 is a node that is copied into a node the entry owns.
    RaMOTIONSTATEDATA *NewData(int copyParam, int motion, int param, DWORD_PTR value1, DWORD_PTR value2);
    // A typed entry.
    RaMOTIONSTATEDATA *NewData(RAMOTION_TYPE type, int id, float param1, float param2);
    // Queues the entry, or frees it when it is not taken; the caller gives it up either way.
    void AppendMotionState(RaMOTIONSTATEDATA *entry, int force);

    void DeleteAllMotionState();
    // Frees the cancelable entries up to the one that was last when the call began.
    void DeleteAllCancelMotionState();
    // Frees the first queued entry equal to the given one (the same motion, or the same id), which
    // is the given one unless an equal entry stands before it.
    void DeleteMotionState(RaMOTIONSTATEDATA *entry, int flag);
    // Frees every entry of the kind whose motion (kind 0) or type (kind 1) is the value.
    void DeleteMotion(RAMOTIONSTATE_TYPE kind, int value);

    void Lock(int locked, int refuseAll);
    int IsLocked() const;
    void SetWaitable(int waitable);
    int IsExistMotion(RAMOTIONSTATE_TYPE kind, int value) const;
    int IsExistExecutableMotion() const;
    // The manager's copy of the entry in slot 0 or 1, null when the slot is not valid.
    RaMOTIONSTATEDATA *GetMotionStateData(int index);
    // Rebuilds the copies of the first two entries, dropping the superseded ones before them.
    void Update();

    // The basic-attack chain.
    void SetBaseAttackInfo(const RaBasicSkillIDInfo *info);
    void InitBaseAttack();
    void PreExecuteFinishBlow(); // the next basic attack starts the chain again
    int GetNextBaseAttackIndex() const;
    int GetBaseAttackSkillID(int index) const;
    void ExecuteBaseAttack();

    // What the pools and the queue hold, for those who watch the records' use.
    const KoLnkPool<RaMOTIONSTATEMSG> &GetMsgPool() const;
    const KoLnkPool<RaMOTIONSTATEID> &GetIDPool() const;
    const KoLnkPool<RaMOTIONSTATEDATA> &GetDataPool() const;
    int GetCount() const;
    const RaMOTIONSTATEDATA *GetFirst() const;

  protected:
    int IsAppendable(const RaMOTIONSTATEDATA *entry) const;
    int DeleteMotionValue(const RaMOTIONSTATEDATA *entry, int flag);
    int DeleteMotionValue(const RaMOTIONSTATEMSG *msg, int flag);
    int DeleteMotionValue(const RaMOTIONSTATEID *id, int flag);

  private:
    void Free(RaMOTIONSTATEDATA *entry);        // out of the queue, then FreeRecords
    void FreeRecords(RaMOTIONSTATEDATA *entry); // the node, the payload and the entry to their pools

    KoLnkPool<RaMOTIONSTATEMSG> m_MsgPool;
    KoLnkPool<RaMOTIONSTATEID> m_IDPool;
    KoLnkPool<RaMOTIONSTATEDATA> m_DataPool;
    KoLnkList<RaMOTIONSTATEDATA> m_Queue;
    Executable m_Executable[2];
    const RaBasicSkillIDInfo *m_pBaseAttackInfo;
    int32_t m_nBaseAttackIndex;
    int32_t m_bLocked;
    int32_t m_bRefuseAll;
    int32_t m_bWaitable;
};
