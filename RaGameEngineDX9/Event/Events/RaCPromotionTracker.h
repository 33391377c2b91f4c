// RaCPromotionTracker: the conditions a character must fulfil before it rises to the next grade,
// as the server sent them (played episodes and grades in given zones, stat values, quest items,
// finished quests), the progress later messages report, and the one request for the promotion
// once every condition holds. A frame process of the event manager, which owns it; there is one,
// reached through GetInstance (null while none exists). The status screens read the conditions
// and the zone grades through UI object slots 9 and 10.
#pragma once

#include "RaCFrameProcess.h"

#include <cstdint>
#include <vector>

class RaCItemInventory;
class RaCSvrEventBase;
struct RaMYAVATARINFO;

struct RaSPromoteRequirement
{
    int32_t key;    // zone, stat kind, item type or quest, by the condition's kind
    int32_t target; // what is needed
    int32_t current;
};

struct RaSPromoteCondition
{
    std::vector<RaSPromoteRequirement> requirements;
    int32_t typeSN; // above 0 for a used record: the condition's description
    int32_t kind;   // RaCPromotionTracker::KIND_*
    int32_t met;
};

struct RaSPromoteGrade
{
    int32_t zoneId;
    int32_t grade; // 0 (best) to 12; 13 none
    int32_t maxValue;
    int32_t bestValue;
};

class RaCPromotionTracker : public RaCFrameProcess
{
  public:
    enum
    {
        CONDITION_COUNT = 5,
        GRADE_LEVEL_COUNT = 13,
        GRADE_NONE = 13,
        KIND_EPISODES = 1,
        KIND_ZONE_GRADES = 2,
        KIND_STATS = 3,
        KIND_QUEST_ITEMS = 4,
        KIND_QUESTS = 5,
        SLOT_CONDITIONS = 9,
        SLOT_GRADES = 10
    };

    RaCPromotionTracker();
    ~RaCPromotionTracker() override;

    static RaCPromotionTracker *GetInstance();

    int IsActive() override;
    void Process() override;

    // Null resets everything; a grade-up clears the conditions; promotion information loads them.
    void LoadPromoteInfo(const RaCSvrEventBase *msg);
    void OnPromoteReadyAnswer(const RaCSvrEventBase *msg);
    void OnQuestResult(const RaCSvrEventBase *msg);
    void OnEpisodeResult(const RaCSvrEventBase *msg);
    void SetDirty();
    void CheckStatConditions();
    void CheckItemConditions();

    int CheckConditions();
    void CountCondition(int kind, int key);
    void RaiseBestGrade(int zoneId, int value);
    int GradeOf(int maxValue, int value) const;
    void ResetConditions(int full);

    int IsLoaded() const;
    int IsReadySent() const;
    int IsDirty() const;
    const RaSPromoteCondition &GetCondition(int index) const;
    const std::vector<RaSPromoteGrade> &GetGrades() const;
    int GetTotalGrade() const;
    int GetBaseMeanValue() const;
    int GetAveragePercent() const;
    int GetGradeCondition() const;

  private:
    // The stat of kind 1 to 5 into value; false for another kind.
    bool StatOf(int statKind, int32_t &value) const;

    int32_t m_bLoaded;
    RaSPromoteCondition m_Conditions[CONDITION_COUNT];
    std::vector<RaSPromoteGrade> m_Grades;
    int32_t m_nTotalGrade;
    int32_t m_nBaseMeanValue;
    int32_t m_nAveragePercent;
    int32_t m_nGradeCondition; // index of the zone-grade record; -1 none
    int32_t m_bReadySent;
    int32_t m_bDirty;
    const RaMYAVATARINFO *m_pAvatarInfo; // taken on the first load
    RaCItemInventory *m_pInventory;      // taken on the first load
    int32_t m_nGradeLevel[GRADE_LEVEL_COUNT];

    static RaCPromotionTracker *ms_pInstance;
};
