// RaCSkillMgr: the single owner of skill animations. Whatever plays a skill or a visual effect
// hands it a request (RaCSkillData) to prepare, activate or stop; the manager turns each request
// into an instance of the skill library's player (g_DiskPlayer), keeps the table of the instances
// that run, answers the library's callbacks (through RaCSkillBridgeImp) and reports motions,
// notifications and ends to the game event that owns the request (message 256 to -4). It also
// loads skill files from the Skill archive into the player, counted per family, at once or on a
// loading thread of its own, and parks requests until the thread has loaded their skill.
//
// An engine object of factory kind 14 at receiver -10; the engine owns it, it owns its table
// entries. The active table and the family maps are the main thread's; m_QueueLock guards what the
// loading thread shares (the queue, the look-at list, the parked and ready requests, m_bLoading).
#pragma once

#include "RaCBaseMgr.h"
#include "RaCSkillData.h"

#include "KoCriSec.h"
#include "Platform/Base/WinBase.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class IDirect3DDevice9;
class RaCSkillBridgeImp;
class RsCAnimation;
class VaCMaterial;
class VaIVane3D3;

typedef std::map<int32_t, int32_t> RaSKILLCOUNTMAP; // skill id (or monster number) -> count

class RaCSkillMgr : public RaCBaseMgr<RaCSkillMgr>
{
  public:
    static const KoCRTClass rtClass;

    RaCSkillMgr();
    // Frees every entry still in the active table.
    ~RaCSkillMgr() override;
    RaCSkillMgr(const RaCSkillMgr &) = delete;
    RaCSkillMgr &operator=(const RaCSkillMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Starts the loading thread and returns once it runs.
    int Init() override;
    // Stops the loading thread (returns once it has ended), forgets the bookkeeping and ends the
    // player.
    void Finish() override;
    // 300 activates, 301 prepares, 302 stops the request a parameter node points at; always 0.
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    // Activates the requests whose skill the thread loaded, then advances the player.
    void Action(float elapsedSeconds) override;

    int SetVane3D3(VaIVane3D3 *vane);
    // Registers the bridge and starts the player on the 3D library's device and the Skill archive.
    int InitDiskPlayer();

    // ---- requests (main thread) ----
    void PrepareSkill(const RaCSkillData &data, int withSubSkills, int32_t subSkillA, int32_t subSkillB);
    void ActivateSkill(const RaCSkillData &data, int withSubSkills, int32_t subSkillA, int32_t subSkillB);
    void StopSkill(const RaCSkillData &data);
    // Starts the request when its skill is loaded, else parks it until the thread has loaded it.
    void ActivateSkillWaitLoading(const RaCSkillData &data);
    // Same skill id and kind, a kind of 0 to 3, and the same owner.
    static int IsSameSkill(const RaCSkillData &a, const RaCSkillData &b);
    RaSSkillInfo GetSkillInfo(int32_t skillID);
    int RenderSkill(IDirect3DDevice9 *device, const RaCSkillData &data);
    void SetSkillCameraMatrix(const VaMatrix4 &matrix);
    void SetSFXCameraMatrix(const VaMatrix4 &matrix);
    int RestoreDiskPlayer(IDirect3DDevice9 *device);
    int InvalidateDiskPlayer();
    int RenderDiskPlayer(IDirect3DDevice9 *device);
    // Leaving a field: every entry but the character effects goes, the look-at list is emptied.
    void UnloadEffect();
    // A terrain effect of the map's effect list: a request of kind 1 owned by the list's owner id,
    // acting at and aimed at the effect's position, at speed 1. Stopping needs only the owner and
    // the skill, as requests of one kind match by owner.
    void ActivateTerrainEffect(int32_t owner, int32_t skillID, const VaVector3 &position);
    void StopTerrainEffect(int32_t owner, int32_t skillID);

    // ---- loading ----
    // One skill file, at once on the calling thread; 0 when it is missing or refused.
    int LoadSkill(int32_t skillID);
    // Counted load and unload of one id in a family map.
    int LoadSkill(RaSKILLCOUNTMAP &map, int32_t skillID);
    int UnloadSkill(RaSKILLCOUNTMAP &map, int32_t skillID);
    // Every file of the Skill folder matching the wildcard pattern; 1 also when none matches.
    int LoadSkill(RaSKILLCOUNTMAP &map, const char *pattern);
    int UnloadSkill(int32_t skillID);
    // Unloads every id of the map once, whatever its count.
    int UnloadAllSkill(RaSKILLCOUNTMAP &map);
    int LoadSkillFromThread(RaSKILLCOUNTMAP &map, int32_t skillID);
    int UnloadSkillFromThread(RaSKILLCOUNTMAP &map, int32_t skillID);
    void AddSkillLoadingList(int32_t skillID);
    void AddLookAtSkill(int32_t skillID);
    void RemoveLookAtSkill(int32_t skillID);
    int IsLookAtSkill(int32_t skillID);

    int LoadAllSkill();
    int LoadAllBasicSkill();
    int UnloadAllBasicSkill();
    int LoadDecorateSkill(int32_t skillID);
    int UnloadDecorateSkill(int32_t skillID);
    int UnloadAllDecorateSkill();
    int LoadTerrainSkill(int32_t skillID);
    int UnloadTerrainSkill(int32_t skillID);
    int UnloadAllTerrainSkill();
    int LoadAllAbnormalSkill();
    int UnloadAllAbnormalSkill();
    int LoadAllAttackSkill();
    int UnloadAllAttackSkill();
    int LoadBattleSkill(int32_t skillID);
    int UnloadBattleSkill(int32_t skillID);
    int UnloadAllBattleSkill();
    int LoadAllExBattleSubSkill();
    int UnloadAllExBattleSubSkill();
    int LoadAllExtraBattleSkill();
    int UnloadAllExtraBattleSkill();
    int LoadMonsterSkill(int32_t number);
    int UnloadMonsterSkill(int32_t number);
    int UnloadAllMonsterSkill();

    // ---- what tests and the bridge read ----
    const std::multimap<int32_t, RaSActiveSkill *> &GetActiveSkills() const;
    const std::multimap<int32_t, RaSSubSkillLink> &GetSubSkillLinks() const;
    // Copies taken under the lock.
    std::deque<int32_t> GetLoadingQueue();
    size_t GetWaitingCount();
    int IsThreadRunning() const;

  private:
    friend class RaCSkillBridgeImp;

    // ---- the bridge's callbacks ----
    int32_t GetCharacterID(int32_t skillID, int8_t slot, uint16_t &role, int32_t index);
    VaMatrix4 GetCharacterMatrix(bool &ok, int32_t skillID, int8_t slot, uint16_t role, int32_t bone, int32_t index);
    int32_t GetOtherCharacterNumber(int32_t skillID, int8_t slot);
    void SetMotion(int32_t skillID, int8_t slot, int32_t characterID, int32_t motion, uint16_t role);
    void StopMotion(int32_t skillID, int8_t slot, int32_t characterID, uint16_t role);
    void EndAnimation(int32_t skillID, int8_t slot);
    void NotifyEndAnimation(int32_t skillID, int8_t slot);
    void SetCharacterGeneralMaterial(int32_t skillID, int8_t slot, uint16_t role, VaCMaterial *material);
    void SetCameraOffset(int32_t skillID, int32_t value, float factor);
    bool IsCriticalSkill(int32_t skillID, int8_t slot);
    void SetSwordTraceFactor(int32_t skillID, int8_t slot, float factor);
    void SwordTraceBegin(int32_t skillID, int8_t slot);
    void SwordTraceEnd(int32_t skillID, int8_t slot);

    // The first entry under the id with the slot (and, when asked, a main entry); end() if none.
    std::multimap<int32_t, RaSActiveSkill *>::iterator FindEntry(int32_t skillID, int8_t slot);
    RaSActiveSkill *AddEntry(const RaCSkillData &data, int8_t slot, uint8_t subSkill, int32_t skillID);
    void SetExBattleSubSkills(RaSActiveSkill *entry, RsCAnimation *main, int32_t subSkillA, int32_t subSkillB);
    void RefreshSubSkills(const RaSActiveSkill &entry, const RaCSkillData &data);
    void RemoveSubSkills(int32_t skillID, int8_t mainSlot);
    void EraseSubSkillEntry(int32_t skillID, int8_t slot);
    // A kind-0 request whose skill is not loaded answers its event with 136.
    void NotLoaded(const RaCSkillData &data);
    void SendMotion(const RaSActiveSkill &entry, int32_t code, uint16_t role, int32_t characterID, int32_t motion);
    void SendToActor(int32_t skillID, int8_t slot, int msg, DWORD_PTR value1);

    static DWORD SkillLoadingThreadProc(LPVOID manager);
    void SkillLoadingThread();
    void ActivateWaitingSkill(int32_t skillID);

    std::multimap<int32_t, RaSActiveSkill *> m_ActiveSkills;
    RaSKILLCOUNTMAP m_BasicSkills;
    RaSKILLCOUNTMAP m_DecorateSkills;
    RaSKILLCOUNTMAP m_TerrainSkills;
    RaSKILLCOUNTMAP m_AbnormalSkills;
    RaSKILLCOUNTMAP m_AttackSkills;
    RaSKILLCOUNTMAP m_BattleSkills;
    RaSKILLCOUNTMAP m_ExBattleSubSkills;
    RaSKILLCOUNTMAP m_ExtraBattleSkills;
    RaSKILLCOUNTMAP m_MonsterSkills;
    RaSKILLCOUNTMAP m_MonsterSkillCounts;
    std::multimap<int32_t, RaSSubSkillLink> m_SubSkillLinks;
    std::atomic<int32_t> m_bThreadRunning;
    std::deque<int32_t> m_LoadingQueue;
    std::deque<int32_t> m_LookAtSkills;
    std::multimap<int32_t, RaCSkillData> m_WaitingSkills;
    std::vector<RaCSkillData> m_ReadySkills;
    KoCriSec m_QueueLock;
    HANDLE m_hThreadEvent;
    int32_t m_bLoading;
    // An unload asked for while the thread was loading that id: the thread unloads it as soon as
    // the load returns.
    std::vector<int32_t> m_DeferredUnloads;
    int32_t m_bFinished;
    RaCSkillBridgeImp *m_pBridge = nullptr; // registered with the skill library while we live
};
