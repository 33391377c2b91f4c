/*
 * Holds the state of one episode as plain values, two owned text copies and one map of members per
 * team. SetEpisodeInfo loads the limits, flags, title and member list from a server message; after
 * that the counters, members, conditions and notice change one at a time through their own calls.
 * Lookups by character id search the team maps from team 0 up. Clear returns the episode's state
 * to zero but leaves the revival prices and the title's bonus values, which Init sets back to
 * their defaults.
 */
#include "RaCEpisodeInfoMgr.h"
#include "RaGameDetails.h"
#include "RaGameText.h"

#include "SbMsgGame.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Allocates length + 1 bytes and adds the terminator itself, so the source needs none: 5
// characters take 6 bytes. A NUL inside the text is copied too, but ends it for readers of the C
// string.
std::unique_ptr<char[]> CopyText(const char *text, size_t length)
{
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    return copy;
}
} // namespace

RaCEpisodeInfoMgr::RaCEpisodeInfoMgr()
    : m_nExtraFreeRevivals(0), m_nRevivalPriceHigh(500), m_nRevivalPriceLow(100), m_fTitleFactor(1.0f)
{
    // Qualified because a virtual call would not reach a further derived class from a constructor.
    // Clear skips the four members set in the initializer list, so they must get their values
    // there.
    RaCEpisodeInfoMgr::Clear();
}

RaCEpisodeInfoMgr::~RaCEpisodeInfoMgr() = default;

int RaCEpisodeInfoMgr::Init()
{
    Clear();
    m_nExtraFreeRevivals = 0;
    m_nRevivalPriceHigh = 500;
    m_nRevivalPriceLow = 100;
    m_fTitleFactor = 1.0f;
    return 1;
}

void RaCEpisodeInfoMgr::Finish()
{
    // The numbers, members and conditions stay as they are; only Clear empties those.
    m_pTitle.reset();
    m_pNotice.reset();
}

void RaCEpisodeInfoMgr::Clear()
{
    m_bTeamMode = 0;
    m_bPK = 0;
    m_nMyTeam = 0;
    for (auto &team : m_Teams)
        team.clear();
    m_nEpisodeType = 0;
    m_fCalorieEnter = 0.0f;
    m_fCalorieConsume = 0.0f;
    m_nMilkLimit = 0;
    m_nMilkUsed = 0;
    m_nRevivalTotalLimit = 0;
    m_nRevivalFreeLimit = 0;
    m_nRevivalTotalUsed = 0;
    m_nRevivalFreeUsed = 0;
    for (auto &condition : m_Conditions)
        condition = {0, 0};
    m_pTitle.reset();
    m_pNotice.reset();
}

void RaCEpisodeInfoMgr::SetEpisodeInfo(const SBMSG::MSG_GAME_EPISODE_INFO_NTF &body)
{
    // Stored as exactly 0 or 1, because AddMember's caller below compares it with 1 and IsTeamPlay
    // returns it as it is.
    m_bTeamMode = body.mode == 2 ? 1 : 0;
    m_bPK = body.bPK;
    m_nEpisodeType = body.typeEpisode;
    m_pTitle = CopyText(body.title.data(), body.title.size());
    m_fCalorieEnter = body.scheduleCalorieEnter;
    m_fCalorieConsume = body.scheduleCalorieConsume;
    m_nMilkLimit = body.cntLimitMilk;
    // Potion use starts again from 0 here, while the revival counts already used come with the
    // message.
    m_nMilkUsed = 0;
    m_nRevivalTotalLimit = body.cntTotalRevival;
    m_nRevivalFreeLimit = body.cntFreeRevival;
    m_nRevivalTotalUsed = body.curTotalRevival;
    m_nRevivalFreeUsed = body.curFreeRevival;
    // Must precede the loop below: AddMember keeps an existing record for an id, so old entries
    // would otherwise win over the new ones.
    for (auto &team : m_Teams)
        team.clear();
    const int32_t me = GetGameDetail(1);
    for (const SBMSG::PC_INFO &member : body.vecEpisodePC)
    {
        if (m_bTeamMode == 1 && member.idChar == me)
            m_nMyTeam = member.idTeam;
        AddMember(member);
    }
}

void RaCEpisodeInfoMgr::AddMember(const SBMSG::PC_INFO &member)
{
    // A team of 4 or more would index past m_Teams, so that member is dropped without a report.
    if (member.idTeam >= TEAM_COUNT)
        return;
    RaEPISODEMEMBER entry;
    entry.info = member;
    std::memcpy(entry.szName, member.name, sizeof(member.name));
    // szName has 14 units, one more than the 13 the name can fill, so index 13 is free for the
    // terminator.
    entry.szName[13] = u'\0';
    // emplace leaves an id already in this team untouched. The other teams are not searched, so
    // moving a member means calling RemoveMember first.
    m_Teams[member.idTeam].emplace(member.idChar, entry);
}

void RaCEpisodeInfoMgr::RemoveMember(int id)
{
    // Stops at the first team that held the id; an unknown id changes nothing.
    for (auto &team : m_Teams)
        if (team.erase(id))
            return;
}

void RaCEpisodeInfoMgr::Reset()
{
    m_pTitle.reset();
    m_pNotice.reset();
    Clear();
}

void RaCEpisodeInfoMgr::SetNoticeText(const char *text)
{
    if (text)
        m_pNotice = CopyText(text, std::strlen(text));
    else
        m_pNotice.reset();
}

int RaCEpisodeInfoMgr::GetEpisodeType() const
{
    return m_nEpisodeType;
}

const char *RaCEpisodeInfoMgr::GetTitle() const
{
    return m_pTitle ? m_pTitle.get() : "";
}

const char *RaCEpisodeInfoMgr::GetNoticeText() const
{
    return m_pNotice ? m_pNotice.get() : "";
}

int RaCEpisodeInfoMgr::IsPK() const
{
    return m_bPK;
}

int RaCEpisodeInfoMgr::GetMyTeam() const
{
    return m_nMyTeam;
}

int RaCEpisodeInfoMgr::CanUseMilk() const
{
    // With a limit of 3, a use count of 2 still allows one and a count of 3 does not; a limit of 0
    // allows none. UNLIMITED_MILK skips the comparison.
    return m_nMilkLimit == UNLIMITED_MILK || m_nMilkUsed < m_nMilkLimit ? 1 : 0;
}

void RaCEpisodeInfoMgr::UseMilk()
{
    // Counts without checking the limit; CanUseMilk is the test to make beforehand.
    ++m_nMilkUsed;
}

void RaCEpisodeInfoMgr::AddTotalRevival()
{
    ++m_nRevivalTotalUsed;
}

void RaCEpisodeInfoMgr::AddFreeRevival()
{
    ++m_nRevivalFreeUsed;
}

void RaCEpisodeInfoMgr::SetTitleFactor(int extraFreeRevivals, float factor)
{
    m_nExtraFreeRevivals = extraFreeRevivals;
    m_fTitleFactor = factor;
}

int RaCEpisodeInfoMgr::IsTeamPlay() const
{
    return GetZoneType() == 2 ? m_bTeamMode : 0;
}

const RaEPISODEMEMBER *RaCEpisodeInfoMgr::FindMember(int id) const
{
    for (const auto &team : m_Teams)
    {
        auto found = team.find(id);
        if (found != team.end())
            return &found->second;
    }
    // The pointer returned above refers to the record inside the map. It survives other insertions
    // but not the removal of that member or a clearing of the teams, and the same holds for the
    // name from GetMemberName.
    return nullptr;
}

int RaCEpisodeInfoMgr::FindMemberTeam(int id) const
{
    for (int team = 0; team < TEAM_COUNT; ++team)
        if (m_Teams[team].count(id))
            return team;
    return 0;
}

const char16_t *RaCEpisodeInfoMgr::GetMemberName(int id) const
{
    const RaEPISODEMEMBER *member = FindMember(id);
    return member ? member->szName : nullptr;
}

int RaCEpisodeInfoMgr::IsMemberPromoted(int id) const
{
    const RaEPISODEMEMBER *member = FindMember(id);
    return member && member->info.idPromotion == 1 ? 1 : 0;
}

void RaCEpisodeInfoMgr::SetConditionCount(int count)
{
    // Clamped to 0 to 4, so 7 marks all four slots and -1 marks none. Slots are only switched on
    // here: a smaller count later does not switch any off, which takes Clear.
    const int used = count < 0 ? 0 : (count > CONDITION_COUNT ? CONDITION_COUNT : count);
    for (int i = 0; i < used; ++i)
        m_Conditions[i].bInUse = 1;
}

int RaCEpisodeInfoMgr::GetConditionCount() const
{
    int count = 0;
    // Stops at the first unused slot, which gives the full count because slots are switched on
    // from 0 without gaps.
    while (count < CONDITION_COUNT && m_Conditions[count].bInUse)
        ++count;
    return count;
}

void RaCEpisodeInfoMgr::SetConditionValue(int index, int value)
{
    // The value is stored even while the slot is not in use, but GetConditionValue answers -1
    // until SetConditionCount covers it.
    if (index >= 0 && index < CONDITION_COUNT)
        m_Conditions[index].nValue = value;
}

int RaCEpisodeInfoMgr::GetConditionValue(int index) const
{
    return index >= 0 && index < CONDITION_COUNT && m_Conditions[index].bInUse ? m_Conditions[index].nValue : -1;
}

int RaCEpisodeInfoMgr::GetMilkLimit() const
{
    return m_nMilkLimit;
}

int RaCEpisodeInfoMgr::GetMilkUsed() const
{
    return m_nMilkUsed;
}

float RaCEpisodeInfoMgr::GetCalorieEnter() const
{
    return m_fCalorieEnter;
}

float RaCEpisodeInfoMgr::GetCalorieConsume() const
{
    return m_fCalorieConsume;
}

int RaCEpisodeInfoMgr::GetTeamMode() const
{
    return m_bTeamMode;
}

void RaCEpisodeInfoMgr::GetRevivals(int &totalLimit, int &freeLimit, int &totalUsed, int &freeUsed) const
{
    totalLimit = m_nRevivalTotalLimit;
    freeLimit = m_nRevivalFreeLimit;
    totalUsed = m_nRevivalTotalUsed;
    freeUsed = m_nRevivalFreeUsed;
}

int RaCEpisodeInfoMgr::GetExtraFreeRevivals() const
{
    return m_nExtraFreeRevivals;
}

int RaCEpisodeInfoMgr::GetRevivalPriceHigh() const
{
    return m_nRevivalPriceHigh;
}

int RaCEpisodeInfoMgr::GetRevivalPriceLow() const
{
    return m_nRevivalPriceLow;
}

float RaCEpisodeInfoMgr::GetTitleFactor() const
{
    return m_fTitleFactor;
}

std::vector<SBMSG::PC_INFO> RaCEpisodeInfoMgr::GetTeamMembers(int team) const
{
    std::vector<SBMSG::PC_INFO> members;
    if (team < 0 || team >= TEAM_COUNT)
        return members;
    // Copies the records, so the caller's list stays valid when members leave later.
    for (const auto &entry : m_Teams[team])
        members.push_back(entry.second.info);
    // The map keeps no order: the list is the same at every call.
    std::sort(members.begin(), members.end(),
              [](const SBMSG::PC_INFO &a, const SBMSG::PC_INFO &b) { return a.idChar < b.idChar; });
    return members;
}
