// RaCEpisodeInfoMgr: what the client knows of the episode being played - its type, title and
// flags, potion and revival limits and counts, the members of the four teams and the player's own
// team, the team points in use, the last notice and the revival prices. The game events fill it
// from the server's episode messages; characters, the UI and the printed messages read it. A
// manager engine object of factory kind 57 reached through its singleton; the engine owns it, and
// it owns copies of the texts and member records it was given.
#pragma once

#include "RaCBaseMgr.h"

#include "SBMSGPlainRecords.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace SBMSG
{
struct MSG_GAME_EPISODE_INFO_NTF;
}

// A member as the server sent it, with its name terminated even when it fills all 13 units.
struct RaEPISODEMEMBER
{
    SBMSG::PC_INFO info;
    char16_t szName[14];
};

class RaCEpisodeInfoMgr : public RaCBaseMgr<RaCEpisodeInfoMgr>
{
  public:
    enum
    {
        TEAM_COUNT = 4,
        CONDITION_COUNT = 4,
        UNLIMITED_MILK = 0x7fffffff
    };

    RaCEpisodeInfoMgr();
    ~RaCEpisodeInfoMgr() override;

    int Init() override;
    // The texts are released.
    void Finish() override;
    // Everything but the revival prices and the title's factor back to 0; the texts are dropped.
    void Clear() override;

    void SetEpisodeInfo(const SBMSG::MSG_GAME_EPISODE_INFO_NTF &body);
    // Teams 0 to 3 only; an id already in the team keeps its record.
    void AddMember(const SBMSG::PC_INFO &member);
    void RemoveMember(int id);
    // The texts released, then Clear: the episode ended.
    void Reset();
    void SetNoticeText(const char *text);

    int GetEpisodeType() const;
    // Empty texts when there is none.
    const char *GetTitle() const;
    const char *GetNoticeText() const;
    int IsPK() const;
    int GetMyTeam() const;
    int CanUseMilk() const;
    void UseMilk();
    void AddTotalRevival();
    void AddFreeRevival();
    void SetTitleFactor(int extraFreeRevivals, float factor);
    // Team mode counts only in zones of type 2.
    int IsTeamPlay() const;
    // 0 also when no team has the id.
    int FindMemberTeam(int id) const;
    // Terminated; null when no team has the id.
    const char16_t *GetMemberName(int id) const;
    // The members of team 0 to 3 as the server sent them, by character id; none for another team.
    std::vector<SBMSG::PC_INFO> GetTeamMembers(int team) const;
    int IsMemberPromoted(int id) const;
    void SetConditionCount(int count);
    // The slots in use from slot 0 on.
    int GetConditionCount() const;
    void SetConditionValue(int index, int value);
    // -1 for a slot outside 0 to 3 or not in use.
    int GetConditionValue(int index) const;

    int GetMilkLimit() const;
    int GetMilkUsed() const;
    float GetCalorieEnter() const;
    float GetCalorieConsume() const;
    int GetTeamMode() const;
    void GetRevivals(int &totalLimit, int &freeLimit, int &totalUsed, int &freeUsed) const;
    int GetExtraFreeRevivals() const;
    int GetRevivalPriceHigh() const;
    int GetRevivalPriceLow() const;
    float GetTitleFactor() const;

  protected:
    const RaEPISODEMEMBER *FindMember(int id) const;

    int32_t m_nEpisodeType;
    std::unique_ptr<char[]> m_pTitle;  // null for none
    std::unique_ptr<char[]> m_pNotice; // null for none
    float m_fCalorieEnter;
    float m_fCalorieConsume;
    int32_t m_bTeamMode;
    int32_t m_bPK;
    int32_t m_nMilkLimit;
    int32_t m_nMilkUsed;
    int32_t m_nMyTeam;
    int32_t m_nRevivalTotalLimit;
    int32_t m_nRevivalFreeLimit;
    int32_t m_nRevivalTotalUsed;
    int32_t m_nRevivalFreeUsed;
    int32_t m_nExtraFreeRevivals;
    int32_t m_nRevivalPriceHigh;
    int32_t m_nRevivalPriceLow;
    float m_fTitleFactor;
    std::unordered_map<int32_t, RaEPISODEMEMBER> m_Teams[TEAM_COUNT];
    struct
    {
        int32_t bInUse;
        int32_t nValue;
    } m_Conditions[CONDITION_COUNT];
};
