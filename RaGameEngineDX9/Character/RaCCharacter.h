// RaCCharacter: the base of everything in the world that walks and animates (avatars, monsters,
// NPCs). It is an engine object with a render-side twin in the 3D library and a pickable thing of
// the picking manager. It owns its motion state machine (whose states the derived classes add from
// the tables of RaCCharacterStates.h), the motion state manager that queues motion commands until
// the twin carries them out, its place in the scene grid (one entry per covered cell), its HP,
// name and abnormal-state bits, the effects it shows (played as skill requests of kind 2 through
// the skill manager), the speech balloon and the sword tail object it made. The engine owns the
// character; the character owns its machine, its grid entries and its balloon.
//
// The twin reaches back through the public operations below (motions taken and executed, motion
// changes, the sword tail, the space scope); nothing in the game library calls them.
#pragma once

#include "RaCGridObjectEntry.h"
#include "RaCGridProxyEntry.h"
#include "RaCMotionStateMgr.h"
#include "RaCObject.h"
#include "RaIPick.h"
#include "RaPOS.h"
#include "RaSSpeechBalloon.h"

#include "VaMatrix4.h"
#include "VaVector3.h"

#include <cstdint>
#include <deque>

class KoFSMachine;
struct QxCParamNode;
class VaCMaterial;
struct RaCharacterStateRow;

// The render mode shared by all characters: 0 in normal play, 1 to 4 for the login, lobby and
// result screens.
typedef int32_t RARENDER_MODE;

// Where a character stands toward the view: 1 inside, 2 outside, 0 not known yet.
enum RASPACESCOPE_TYPE : int32_t
{
    RASPACESCOPE_NONE = 0,
    RASPACESCOPE_IN = 1,
    RASPACESCOPE_OUT = 2
};

// The take-object step: 0 none; 1 lifting started; 2 lifting; 3 putting down; 4 push started;
// 5 pushing; 6 pushed; 7 carrying.
enum RaTAKEOBJ_TYPE : int32_t
{
    RATAKEOBJ_NONE = 0,
    RATAKEOBJ_LIFT_START = 1,
    RATAKEOBJ_LIFTING = 2,
    RATAKEOBJ_PUT_DOWN = 3,
    RATAKEOBJ_PUSH_START = 4,
    RATAKEOBJ_PUSHING = 5,
    RATAKEOBJ_PUSHED = 6,
    RATAKEOBJ_CARRYING = 7
};

// One request of the take list: what to do (1 take up, 3 put down, 4 push, 0 stop pushing; the
// other avatars' records also use 7 and 6), with which logical object, and where it is to stand
// (zero for take up and stop).
struct RaTAKEOBJINFO
{
    RaTAKEOBJ_TYPE type;
    int32_t nObjectID;
    VaVector3 vPosition;
};

class RaCCharacter : public RaCObject, public RaIPick
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        NAME_SIZE = 65,
        ABNORMAL_EFFECTS = 12, // status bits with an effect of their own (skill 1303 + bit)
        EPISODE_EFFECTS = 3,
        ABNORMAL_SKILL_BASE = 1303,
        MAX_FOOTPRINT = 1 << 16 // cells a character may cover in the scene grid
    };

    RaCCharacter();
    ~RaCCharacter() override;
    RaCCharacter(const RaCCharacter &) = delete;
    RaCCharacter &operator=(const RaCCharacter &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    void Init(void *createParam) override;

    // The character family's operations.
    virtual void SaveMotionState(RaMOTIONSTATEDATA *entry);
    virtual void ExecuteMotionState(RaMOTIONSTATEDATA *entry, int executed);
    virtual void ChangeMotionState(int command, int unused);
    virtual void ProcessTrigger();
    virtual void SetMotionInfo(unsigned long info);
    virtual void GetHPInfo(int &current, int &maximum);
    virtual void SetHPInfo(int current, int maximum);
    virtual void ChangeHPInfo(int delta);
    virtual void SetName(const char16_t *name, int length);
    virtual void SetPosition(VaVector3 position, int place);
    virtual void ClearInfo();
    virtual void UnloadModel(int clearEffects);
    virtual int LoadAllEffect(int unused);
    virtual int UnloadAllEffect(int forget);
    virtual void StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                                    float seconds);
    virtual void StopAbnormalState(unsigned short mask);

    // The pick interface: each kind of character names its own category (no character is picked as
    // the base); the ray against the bounds or the twin's shape.
    int GetCategory() override = 0;
    int Pick(PICKING_PRECISION precision, const VaVector3 &origin, const VaVector3 &direction,
             PICKING_INFO &info) override;

    int GetServerID() const;
    const char *GetName() const;
    unsigned long GetAbnormalState() const;
    float GetAttackVelocity() const;
    const RaCMotionStateMgr *GetMotionStateMgr() const;
    RaCMotionStateMgr *GetMotionStateMgr();
    int GetTakeObjectState() const;
    int GetTakeObjectID() const;
    int GetCurState() const;
    void Lock(int locked, int refuseAll);
    int IsLock() const;
    int IsInAOL() const;
    int GetSpaceScope() const;
    int GetSize() const;
    const VaVector3 &GetPosition() const;
    int IsModelLoaded() const;
    int IsEffectLoaded() const;
    int GetHighlight() const;
    int IsJustSelected() const;
    int GetCharacterEffect() const;
    int GetEpisodeEffect(int part) const;
    int IsAbnormalEffectOn(int bit) const;
    int GetSwordTail() const;
    const RaSSpeechBalloon &GetSpeechBalloon() const;
    const RaCGridObjectEntry &GetGridEntry() const;
    // The sub-entries of the further cells (size² - 1), null for one cell.
    const RaCGridProxyEntry *GetSubEntries() const;
    void GetPositionInfo(float &halfSize, VaVector3 &position);
    void GetPositionInfo(RaPOS &first, RaPOS &last);
    void GetBasePosition(int &x, int &z);
    VaMatrix4 GetBoneMatrix(int bone);
    void SetGeneralMaterial(VaCMaterial *material);
    void RemoveSpcObjects(int release);
    // A point as a parameter node of the engine's pool (vector kind); null when the pool has none.
    static QxCParamNode *NewVectorNode(const VaVector3 &v);
    static void SetRenderMode(RARENDER_MODE mode);
    static RARENDER_MODE GetRenderMode();
    void SetCharacterEffect(unsigned long skillId);
    void SetAbnormalEffect(unsigned short mask, int on);
    void SetEpisodeEffect(int on, int skillId, int part);
    int InitSwordTrace(unsigned long a, unsigned long b);
    void FinishSwordTrace();
    void SetTakeObjectState(int state);

    // Carried and pushed objects (logical objects of the map by object index; x and z are cells):
    // each request joins the take list and queues its motion (122 to 125). The twin reports the
    // key frames of the playing step; the terrain forgets an object index it gives out again.
    virtual void TakeUpObject(int objectID);
    virtual void TakeDownObject(int objectID, int x, int z);
    virtual void PushObject(int objectID, int x, int z);
    virtual void StopPushObject(int objectID);
    void GoNextTakeObjectState();
    void ResetTakeObjectID(int objectID);
    const std::deque<RaTAKEOBJINFO> &GetTakeObjectList() const;
    int IsTakeStarted() const;

  protected:
    // Adds the states of a table (rows of state, input, output; a state's rows together).
    void AddStates(const RaCharacterStateRow *rows, int count);
    void UpdateSpcObjects(const VaVector3 &first, int registerEntries);
    void UpdateSpcObjects();
    // The take step: the list's front request is carried out; started when its motion runs, ended
    // when its animation has finished; every frame the object follows the hands.
    virtual void ClearTakeObjectInfo();
    virtual void StartTakeObject(int motion);
    virtual void EndTakeObject(int motion);
    virtual void ActionObject(float seconds);
    void SetCurTakeObjectInfo(RaTAKEOBJ_TYPE state);
    void RemoveCurTakeObjectInfo(RaTAKEOBJ_TYPE state);
    // The avatar's team for the enemy marker of the grid entry; -1 for a character without one.
    virtual int GetEpisodeTeam();

    int32_t m_nServerID;
    int32_t m_nResultValue;
    KoFSMachine *m_pStateMachine; // owned
    float m_fMotionClock;
    RaCMotionStateMgr m_MotionStateMgr;
    VaVector3 m_vPosition;
    int32_t m_nHP;
    int32_t m_nMaxHP;
    int32_t m_bNoCentre;
    int32_t m_bAlwaysInView;
    RaCGridObjectEntry m_GridEntry;
    RaCGridProxyEntry *m_pSubEntries; // owned; m_nSubEntryCount entries or null
    int32_t m_nSubEntryCount;         // size² - 1 when the entries were made
    char m_szName[NAME_SIZE];
    int32_t m_nSize;
    int32_t m_nSpaceScope;
    int32_t m_bModelLoaded;
    int32_t m_bEffectLoaded;
    float m_fOutOfViewTime;
    int32_t m_bFinishing;
    int32_t m_nHighlight;
    int32_t m_bJustSelected;
    RaSSpeechBalloon m_SpeechBalloon;
    uint32_t m_dwStatus;
    float m_fAttackVelocity;
    int32_t m_nCharacterEffect;
    int32_t m_AbnormalEffects[ABNORMAL_EFFECTS];
    int32_t m_EpisodeEffects[EPISODE_EFFECTS];
    int32_t m_nSwordTail;
    int32_t m_bTakeStarted;
    int32_t m_nTakeObjectState;
    int32_t m_nTakeObjectID; // -1 none
    std::deque<RaTAKEOBJINFO> m_TakeObjectList;

    static RARENDER_MODE s_RenderMode;

  private:
    // A skill request of kind 2 for the character, activated or stopped.
    void PlayEffect(int skillId, int on);
    void HandleServerMessage(DWORD_PTR message);
    void ViewStateChanged(int param);
};
