// RaCPromotionTracker: the conditions a character must fulfil before it rises to the next grade,
// as the server sent them (played episodes and grades in given zones, stat values, quest items,
// finished quests), the progress later messages report, and the one request for the promotion
// once every condition holds. A frame process of the event manager, which owns it; there is one,
// reached through GetInstance (null while none exists). The status screens read the conditions
// and the zone grades with their overall result through UI object slots 9 and 10 (their records
// in the core's RaPromoteRecords.h).
#pragma once

#include "RaCFrameProcess.h"
#include "RaPromoteRecords.h"

#include <cstdint>
#include <vector>

class RaCItemInventory;
class RaCSvrEventBase;
struct RaMYAVATARINFO;

class RaCPromotionTracker : public RaCFrameProcess
{
  public:
    enum
    {
        CONDITION_COUNT = RaPromote::CONDITION_COUNT,
        GRADE_LEVEL_COUNT = RaPromote::GRADE_LEVEL_COUNT,
        GRADE_NONE = RaPromote::GRADE_NONE,
        KIND_EPISODES = RaPromote::KIND_EPISODES,
        KIND_ZONE_GRADES = RaPromote::KIND_ZONE_GRADES,
        KIND_STATS = RaPromote::KIND_STATS,
        KIND_QUEST_ITEMS = RaPromote::KIND_QUEST_ITEMS,
        KIND_QUESTS = RaPromote::KIND_QUESTS,
        SLOT_CONDITIONS = RaPromote::SLOT_CONDITIONS,
        SLOT_GRADES = RaPromote::SLOT_RESULTS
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
    // The record of slot 10: the grades, the total grade and the average.
    const RaSPromoteResults &GetResults() const;
    int GetTotalGrade() const;
    int GetBaseMeanValue() const;
    int GetAveragePercent() const;
    int GetGradeCondition() const;

  private:
    // The stat of kind 1 to 5 into value; false for another kind.
    bool StatOf(int statKind, int32_t &value) const;

    int32_t m_bLoaded;
    RaSPromoteCondition m_Conditions[CONDITION_COUNT];
    RaSPromoteResults m_Results; // the grades, the total grade and the average, published together
    int32_t m_nBaseMeanValue;
    int32_t m_nGradeCondition; // index of the zone-grade record; -1 none
    int32_t m_bReadySent;
    int32_t m_bDirty;
    const RaMYAVATARINFO *m_pAvatarInfo; // taken on the first load
    RaCItemInventory *m_pInventory;      // taken on the first load
    int32_t m_nGradeLevel[GRADE_LEVEL_COUNT];

    static RaCPromotionTracker *ms_pInstance;
};
