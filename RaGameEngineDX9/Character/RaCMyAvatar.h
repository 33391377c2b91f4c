// RaCMyAvatar: the engine object of the local player's character (class type and factory kind 30).
// Exactly one exists while a character is shown; the running events make it and keep its id as
// game detail 0. On top of the avatar it keeps what only the own character has - the locker, the
// reservations, the stat, title and interaction records the user interface reads through the UI
// object slots, the HP between server updates, the charge points and the special gauge, the special
// reward, the premium timers and the stat effects - and applies the server's answers that concern
// the own character. Built from the login answer or the character information (Init with the
// received message, engine message 21).
//
// The avatar owns its locker, its records and its lists; the UI object slots only point at them
// while the avatar lives (Finish clears them). Main thread only.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCAvatar.h"
#include "RaCBaseAttackInfo.h"
#include "RaCItemIcons.h"
#include "RaCItemLocker.h"
#include "RaMYINTERACTION.h"
#include "RaSHPRecovery.h"
#include "RASTATEFFECTINFO.h"

#include "KoArray.h"

#include <cstdint>
#include <string>
#include <vector>

struct QxCParamNode;
struct QxMESSAGE;
struct RaATK;
namespace SBMSG
{
struct ITEM_REF;
struct ITEM_REF_EX;
struct _GLINT_ITEM;
} // namespace SBMSG

// A reservation: 0 none, 1 basic attack, 2 skill.
enum RARESERVE_TYPE : int32_t
{
    RARESERVE_NONE = 0,
    RARESERVE_BASE_ATTACK = 1,
    RARESERVE_SKILL = 2
};

struct RARESERVEINFO
{
    int32_t type; // RARESERVE_TYPE
    int32_t value;
    int32_t targetKind;
    int32_t target1;
    int32_t target2;
    int32_t flag;
};

// The automatic attack: 0 off, 1 and 2 on.
typedef int32_t RAAUTOATK_TYPE;

class RaCMyAvatar : public RaCAvatar, public RaCAccessGameDetails
{
  public:
    static const KoCRTClass rtClass;
    enum
    {
        WORLD_NAME_SIZE = 21,
        QUEST_ICON_KIND = 8,
        STAT_EFFECT_ICON_KIND = 12,
        FULL_CP = 5 // the special gauge is frozen at these charge points
    };

    RaCMyAvatar();
    ~RaCMyAvatar() override;
    RaCMyAvatar(const RaCMyAvatar &) = delete;
    RaCMyAvatar &operator=(const RaCMyAvatar &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;
    void Init(void *createParam) override;
    void SetHPInfo(int current, int maximum) override;
    void ChangeHPInfo(int delta) override;
    void ClearInfo() override;
    // The own avatar is never picked.
    int Pick(PICKING_PRECISION precision, const VaVector3 &origin, const VaVector3 &direction,
             PICKING_INFO &info) override;
    virtual void KeyUpProc(int key, unsigned long flags);

    void PreInit();
    void PostInit(const RaCSvrEventBase *message);

    const RaMYAVATARINFO &GetAvatarInfo() const;
    const RaMYTITLEINFO &GetTitleInfo() const;
    const RaMYINTERACTION &GetInteraction() const;
    RaCItemLocker &GetLocker();
    const char *GetWorldName() const;
    void SetWorldName(const char *name); // at most 20 bytes are kept
    int GetEventCouponStats() const;
    void SetEventCouponStats(int stats);

    // Reservations: the automatic attack off and the running skill event ended with the flag.
    void ClearReserveInfo(int endFlag);

    // HP, charge points, the special gauge and the special reward.
    void SetHPInfoNoRec(int current, int maximum);
    void CalcRec(float elapsedSeconds);
    int GetPotion();
    void ClearHPRecInfo();
    int IsEnableUseGeneralPotion();
    void UpdateCP(int cp);
    void GetUguu(int &current, int &maximum) const;
    void SetUguu(int current, int maximum);
    void ChangeState(int type, int value, int64_t value64);
    void CalcSpReward(float elapsedSeconds);
    void SetSpRewardInfo(int id, float seconds, int value);
    void StartGeneralEffect();

    // Items and quests.
    void EquipAllItems(const _ID_64 *serials, const int *premium);
    void AppendQuest(int slot, int id);
    void DropQuest(int slot, int id);

  protected:
    RaCItemLocker m_Locker;
    RARESERVEINFO m_CurReserve;
    RARESERVEINFO m_NextReserve;
    RaMYAVATARINFO m_AvatarInfo;
    RaMYTITLEINFO m_TitleInfo;
    RAAUTOATK_TYPE m_AutoAttackMode;
    RaCBaseAttackInfo m_BaseAttackInfo;
    KoArray<_ID_64> m_EquippedSerials;
    char m_WorldName[WORLD_NAME_SIZE];
    RaSHPRecovery m_HPRecovery;
    int32_t m_MoveStartCellX;
    int32_t m_MoveStartCellZ;
    int32_t m_CanAttack;
    int32_t m_CanMove;
    int32_t m_SitPending;
    int32_t m_StripWeaponPremium;
    int32_t m_StripWeaponType;
    int32_t m_TitleEffect5;
    KoArray<RAUSINGBIEFFECTINFO> m_UsingGlintEffects;
    KoArray<RAUSINGBIPARTINFO> m_UsingGlintParts;
    std::vector<RASTATEFFECTINFO> m_PassiveStatEffects;
    std::vector<RASTATEFFECTINFO> m_StatEffects;
    RaMYINTERACTION m_Interaction;

  private:
    // The display record of the avatar base, beside this class's stat record.
    RaAVATARINFO &DispInfo();
    void PublishInit();
    void PublishCharacter();
    void DropAllQuests();
    void ReleaseStatEffectIcons();
    // Messages 172, 182, 186 and 364; 1 when the message ends here (the sender gets 0).
    int HandleStatMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
    void HandleGauge(const RaCSvrEventBase *message);
    void HandleRevival(const RaCSvrEventBase *message);
    void AddRedChatLine(const std::string &text);

    RaCItemIcons m_Icons; // the quests' and the stat effects' icons

    // ---- reservations, automatic attack, finishing blow and skill cool time ----------------------
    // An attack or skill request becomes a skill event of the event manager (message 134 to -4);
    // one runs (m_CurReserve, written when the event reports its start with 258) and at most one
    // waits (m_NextReserve) while the avatar is locked; the end of the running one starts it.
  public:
    enum
    {
        REQUEST_ATTACK = 16, // message 134's parameter for a basic attack
        REQUEST_SKILL = 32,  // and for a skill
        FINISH_BLOW_INDEX = 3
    };
    // The request that message 134 carries in a buffer node: skill id, attack-chain index (0 for
    // skills), target kind, target1, target2, flag.
    struct REQUEST
    {
        int32_t skillID;
        int32_t index;
        int32_t targetKind;
        int32_t target1;
        int32_t target2;
        int32_t flag;
    };

    void SaveMotionState(RaMOTIONSTATEDATA *entry) override;
    void Reserve(int type, int value, int targetKind, int target1, int target2, int flag, int next);
    void Cancel(int type, int next);
    void CancelAll();
    const RARESERVEINFO *GetCurReserveInfo() const;
    const RARESERVEINFO *GetLastReserveInfo() const;
    int CheckReserve(int type, int value, int targetKind, int target1, int target2, int flag);
    int CheckCancel(int type, int value, int targetKind, int target1, int target2, int flag);
    void CurrentSkillStoped(int type);
    // A ground-aimed skill (targeting bit 0x20) on an object aims at the object's cell (kind 36).
    void UpdateSkillMainTargetInfo(const RaATK *atk, int &targetKind, int &target1, int &target2);
    void SetAutoAttackMode(RAAUTOATK_TYPE mode);
    RAAUTOATK_TYPE GetAutoAttackMode() const;
    void TryFinishBlow();
    void StartSkillCoolTime(float seconds);
    int IsEndSkillCoolTime() const;

  private:
    // Messages 106, 134, 191, 258 and 366; 1 when the message ends here with result.
    int HandleReserveMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2, DWORD_PTR &result);
    int RequestAction(int param, const REQUEST &request, DWORD_PTR repeat);
    void SkillEventChanged(int serial, const QxMESSAGE *request);
    // The running event ends at once; the automatic attack is off meanwhile, so that its end does
    // not ask for the next attack.
    void EndRunningEvent();
    void SendRequest(int target, int param, const REQUEST &request, DWORD_PTR value2, DWORD_PTR *result);
    void StopFinishGauge();

    // ---- stat effects and abnormal states --------------------------------------------------------
    // Timed status effects and one entry per abnormal state (type 256 + kind) in m_StatEffects,
    // each with its icon (kind 12) while listed; the passive effects in m_PassiveStatEffects.
  public:
    enum
    {
        ABNORMAL_TYPE_BASE = 256,
        HELP_ABNORMAL_STATE = 513,
        REGEN_SUPPRESSING_STATES = 0x40E, // kinds 1, 2, 3 and 10
        HEAL_REVERSING_STATE = 0x400      // kind 10
    };

    void StartAbnormalState(int type, int hpRecovery, unsigned char moveSpeed, unsigned char attackSpeed,
                            float seconds) override;
    void StopAbnormalState(unsigned short bits) override;
    void ChangeWeaponType() override;
    // 1 when the message was a passive or status effect notice and was applied.
    int CharacterEffectEvent(const RaCSvrEventBase *message);
    void StopStatEffect(int type);
    void CalcStatEffect(float seconds);
    void ClearAllPassivestatEffect();
    const std::vector<RASTATEFFECTINFO> *GetStatEffectInfo() const;
    const std::vector<RASTATEFFECTINFO> *GetPassiveStatEffectInfo() const;

  private:
    void StartStatusEffect(int type, uint32_t milliseconds, int value);
    void ChangeHPByEffect(int change);
    void AddStatEffect(int type, int value, float seconds);
    void RemoveStatEffect(std::vector<RASTATEFFECTINFO>::iterator entry);

    // ---- items, money, equipment and quests (RaCMyAvatarItems.cpp) ----------------------------
  public:
    // The array forms stop at the first reference that does not convert (an empty slot ends the
    // array); the list forms and every drop skip it.
    void AppendItems(const SBMSG::ITEM_REF *items, int count);
    void AppendItems(const SBMSG::ITEM_REF_EX *items, int count);
    void AppendItems(const std::vector<SBMSG::ITEM_REF> &items);
    void DropItems(const SBMSG::ITEM_REF *items, int count);
    void DropItems(const SBMSG::ITEM_REF_EX *items, int count);
    void DropItems(const std::vector<SBMSG::ITEM_REF> &items);
    // The first slot holding the quest, -1 for none; 0 gives the first free slot.
    int FindQuestIndex(int id) const;
    void LoadCurrentWeaponBlow();
    // The request sender has asked the server to take off a weapon: attacks and skills wait for
    // the answer.
    void SetSendStripWeaponReq(int premium, int itemType);
    int GetStripWeaponType() const;

  protected:
    // Engine messages 160, 161, 179, 180, 181, 185, 195, 198, 339, 355 and 364: 1 when the message
    // ends here (MessageProc then answers 0 without the base).
    int HandleItemMessage(int msg, int param, DWORD_PTR value1);

  private:
    int HandleEquipAnswer(const RaCSvrEventBase *message);
    int HandleUseItemAnswer(const RaCSvrEventBase *message);
    void HandleEnchantAnswer(const RaCSvrEventBase *message);
    // 1 for the quest answers; the special reward's start goes on to the base.
    int HandleQuestAnswer(const RaCSvrEventBase *message);
    void HandleAuctionAnswer(const RaCSvrEventBase *message);
    // A reported weapon type selects its row of the basic-attack table.
    void SelectBaseAttack(int weaponType);

    // ---- titles and premium item timers (RaCMyAvatarGlint.cpp) -------------------------------
  public:
    void EquipTitle(int titleId, int showEffect) override;
    void StripTitle() override;
    void CalcGlintItemEffect(float elapsedSeconds);
    KoArray<RAUSINGBIEFFECTINFO> *GetUsingGlintEffectList();
    // The remaining seconds of the first part entry of the serial, 0 for none.
    float GetUsingGlintPartRemainTime(int serialLow, int serialHigh);

  protected:
    // Engine messages 160 (premium items), 192, 327, 330 and 331: 1 when the message ends here.
    int HandlePremiumMessage(int msg, int param, DWORD_PTR value1);

  private:
    int FindGlintEffect(int effectType) const;
    int FindGlintPart(const _ID_64 &serial) const;
    void AddGlintEffectTime(int effectType, float seconds);
    void RemoveGlintEntry(int effect, int index);
    // The premium item of the serial when it runs on a timer (use kinds 2 and 3).
    const RaITEMINFO *FindTimedGlintItem(const _ID_64 &serial);
    void AppendGlintItems(const std::vector<SBMSG::_GLINT_ITEM> &items);
    void NotifyPicketEffect(int on);

    // ---- movement, seating and motion input ------------------------------------------------------
    // Moves are accepted or refused here, queued as motions 101 and 102, reported to the server when
    // the twin starts them, and ended by Stand, which steps off a cell shared with another object.
    // The movement controller watches the walk cell by cell.
  public:
    int IsEnableMoving();
    int IsMotionCommandEnable();
    int CheckMoveCell(int x, int z);
    void Stand();
    void ClearActionInfo(int movesOnly, int resetPick);
    void TrySit(int chair);
    void PreSetPosition(int endFlag);
    // Placed on the point's cell, the view and the triggers follow; the controller's cell change.
    virtual int SetPosition(VaVector3 position);
    using RaCCharacter::SetPosition;
    void ExecuteMotionState(RaMOTIONSTATEDATA *entry, int ok) override;
    void ChangeMotionState(int motion, int stand) override;
    void ProcessTrigger() override;

  private:
    // The messages of moving, seating and motion input; 1 when the message ends here with result.
    int HandleMoveMessage(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2, DWORD_PTR &result);
    int StartMove(const QxCParamNode *node, DWORD_PTR flags);
    void QueueStandUp(int param);
    VaVector3 CurrentPosition() const;
};
