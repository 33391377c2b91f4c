/*
 * Turns the server's promotion list into packed condition records, keeps their progress current
 * and asks for the promotion once everything holds. LoadPromoteInfo fills the records, and quest
 * and episode results then raise counters and best zone values in place. SetDirty requests one
 * evaluation: IsActive consumes that flag and runs CheckConditions, and Process sends the request
 * and blocks further ones until an answer, a new list or a full reset releases it. The UI reads
 * the same records through pointers held in its slots, so they must stay at one address while the
 * tracker lives.
 */
#include "RaCPromotionTracker.h"

#include "RaCItemInventory.h"
#include "RaCSvrRequestSender.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaMYINTERACTION.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    SLOT_INVENTORY = 1,
    SLOT_AVATAR_INFO = 7,
    SLOT_KIND_POINTER = 5,
    DETAIL_MY_CHARACTER = 1,
    ITEM_KIND_QUEST = 4,
    EPISODE_ENTRY_SIZE = 40,
    EPISODE_ENTRY_POINT = 32,
    EPISODE_ENTRY_MARK = 36,
    EPISODE_MARK_NO_PLAY = 12, // the entry's play does not count
    GRADE_COMPARED = 12,
    // One past the last compared level: indices 0 to 11 are real grades, 12 means that no level
    // was reached.
    GRADE_WORST = 12,
    // A lower number is a better grade, so 0 to 3 fulfil a zone and 4 or more leaves it unmet.
    GRADE_UNMET_ABOVE = 3
};

const void *SlotValue(int slot)
{
    return g_RaGameCalls.pfnGetUIObjectSlotValue ? g_RaGameCalls.pfnGetUIObjectSlotValue(slot) : nullptr;
}

// Copies the bytes instead of casting the pointer, so the source needs neither int32_t alignment
// nor a matching type.
int32_t ReadInt32(const void *p)
{
    int32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}
} // namespace

RaCPromotionTracker *RaCPromotionTracker::ms_pInstance = nullptr;

RaCPromotionTracker::RaCPromotionTracker()
    : m_bLoaded(0), m_Results{{}, GRADE_NONE, 0}, m_nBaseMeanValue(0), m_nGradeCondition(-1), m_bReadySent(0),
      m_bDirty(0), m_pAvatarInfo(nullptr), m_pInventory(nullptr), m_nGradeLevel{}
{
    ms_pInstance = this;
    // The condition records are not in the initialiser list; this call gives their kind, serial
    // and met fields a first value before the slots publish them.
    ResetConditions(1);
    if (g_RaGameCalls.pfnSetUIObjectSlot)
    {
        g_RaGameCalls.pfnSetUIObjectSlot(SLOT_CONDITIONS, SLOT_KIND_POINTER, m_Conditions);
        g_RaGameCalls.pfnSetUIObjectSlot(SLOT_GRADES, SLOT_KIND_POINTER, &m_Results);
    }
}

RaCPromotionTracker::~RaCPromotionTracker()
{
    // The slots hold addresses inside this object, so they are cleared before the members are
    // destroyed.
    if (g_RaGameCalls.pfnClearUIObjectSlot)
    {
        g_RaGameCalls.pfnClearUIObjectSlot(SLOT_CONDITIONS);
        g_RaGameCalls.pfnClearUIObjectSlot(SLOT_GRADES);
    }
    // A tracker constructed later has already replaced the pointer; the test keeps this destructor
    // from wiping out the newer one.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

RaCPromotionTracker *RaCPromotionTracker::GetInstance()
{
    return ms_pInstance;
}

int RaCPromotionTracker::IsActive()
{
    if (m_bDirty != 1 || m_bReadySent != 0)
        return 0;
    // Cleared before the check, so each SetDirty buys a single evaluation. If a condition is still
    // unmet, nothing is tested again until the next SetDirty; counting a result does not raise the
    // flag by itself.
    m_bDirty = 0;
    return CheckConditions();
}

void RaCPromotionTracker::Process()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendPromoteReadyReq();
    // Keeps IsActive at 0 from the next call on, so the request is not repeated every frame.
    m_bReadySent = 1;
}

void RaCPromotionTracker::LoadPromoteInfo(const RaCSvrEventBase *msg)
{
    if (!msg)
    {
        ResetConditions(1);
        return;
    }
    if (msg->GetID() == RaCSvrEvent_MSG_GAME_GRADE_UP_NTF::MSG_ID)
    {
        // A partial reset: a request already sent stays marked, and the next promotion list
        // releases it below.
        ResetConditions(0);
        return;
    }
    const auto *info = BodyOf<RaCSvrEvent_MSG_GAME_PROMOTE_INFO_NTF>(msg);
    if (!info)
        return;
    ResetConditions(0);
    // The levels must be in place before the loop below, because GradeOf compares against them
    // while the zone grades are built.
    std::copy(std::begin(info->nGradeLevel), std::end(info->nGradeLevel), m_nGradeLevel);
    const decltype(info->vecCond1) *lists[CONDITION_COUNT] = {&info->vecCond1, &info->vecCond2, &info->vecCond3,
                                                              &info->vecCond4, &info->vecCond5};
    int n = 0;
    for (int slot = 0; slot < CONDITION_COUNT; ++slot)
    {
        // Empty server slots are skipped and the rest packed to the front: with only slots 0 and 2
        // filled, they land in records 0 and 1. CheckConditions relies on this when it stops at
        // the first record without a kind.
        if (info->nTypeSN[slot] <= 0 || info->nCondId[slot] <= 0)
            continue;
        RaSPromoteCondition &condition = m_Conditions[n];
        condition.typeSN = info->nTypeSN[slot];
        condition.kind = info->nCondId[slot];
        for (const auto &entry : *lists[slot])
            condition.requirements.push_back({entry.id, entry.target, entry.reached});
        if (condition.kind == KIND_ZONE_GRADES)
        {
            // For a zone, target is the highest attainable value and current the best one so far.
            // From here on m_Results holds the working copy; RaiseBestGrade does not touch the
            // condition's own requirements.
            for (const RaSPromoteRequirement &r : condition.requirements)
                m_Results.grades.push_back({r.key, GradeOf(r.target, r.current), r.target, r.current});
            m_nGradeCondition = n;
        }
        ++n;
    }
    // A list without a usable condition leaves m_bLoaded at 0, so CheckConditions refuses the
    // promotion instead of passing an empty set.
    if (n == 0)
        return;
    m_bLoaded = 1;
    m_nBaseMeanValue = info->nBaseMeanValue;
    // Looked up only while still null, so a slot that was empty at one load is tried again at the
    // next.
    if (!m_pAvatarInfo)
        m_pAvatarInfo = static_cast<const RaMYAVATARINFO *>(SlotValue(SLOT_AVATAR_INFO));
    if (!m_pInventory)
        m_pInventory = static_cast<RaCItemInventory *>(const_cast<void *>(SlotValue(SLOT_INVENTORY)));
    // An earlier request was still marked as sent. The new list releases it and asks for an
    // evaluation, so conditions that already hold lead to a new request.
    if (m_bReadySent == 1)
    {
        SetDirty();
        m_bReadySent = 0;
    }
}

void RaCPromotionTracker::OnPromoteReadyAnswer(const RaCSvrEventBase *msg)
{
    const auto *answer = BodyOf<RaCSvrEvent_MSG_GAME_PROMOTE_READY_ANS>(msg);
    // Result 0 lifts the block, but the dirty flag stays as it is: another request also needs a
    // SetDirty.
    if (answer && answer->result == 0)
        m_bReadySent = 0;
}

void RaCPromotionTracker::OnQuestResult(const RaCSvrEventBase *msg)
{
    if (const auto *result = BodyOf<RaCSvrEvent_MSG_GAME_QUEST_RESULT_NTF>(msg))
        CountCondition(KIND_QUESTS, result->idQuest);
}

void RaCPromotionTracker::OnEpisodeResult(const RaCSvrEventBase *msg)
{
    const int32_t me = GetGameDetail(DETAIL_MY_CHARACTER);
    const int zone = GetZoneID();
    if (const auto *result = BodyOf<RaCSvrEvent_MSG_GAME_EPISODE_RESULT_NTF>(msg))
    {
        for (const auto &entry : result->points)
        {
            // The entry is read through fixed byte offsets, so a change in its size must stop the
            // build.
            static_assert(sizeof(entry) == EPISODE_ENTRY_SIZE, "an episode result entry is 40 bytes");
            const auto *bytes = reinterpret_cast<const uint8_t *>(&entry);
            if (ReadInt32(bytes) != me)
                continue;
            // Mark 12 only keeps the play from being counted; the points below can still raise the
            // zone's best grade.
            if (ReadInt32(bytes + EPISODE_ENTRY_MARK) != EPISODE_MARK_NO_PLAY)
                CountCondition(KIND_EPISODES, zone);
            RaiseBestGrade(zone, ReadInt32(bytes + EPISODE_ENTRY_POINT));
            return;
        }
    }
    else if (const auto *race = BodyOf<RaCSvrEvent_MSG_GAME_RACE_EPISODE_RESULT_NTF>(msg))
    {
        for (const auto &entry : race->charResult)
        {
            if (entry.idChar != me)
                continue;
            CountCondition(KIND_EPISODES, zone);
            RaiseBestGrade(zone, entry.point);
            return;
        }
    }
}

void RaCPromotionTracker::SetDirty()
{
    m_bDirty = 1;
}

// On false, value is left untouched, also while no avatar record has been obtained.
bool RaCPromotionTracker::StatOf(int statKind, int32_t &value) const
{
    if (!m_pAvatarInfo)
        return false;
    switch (statKind)
    {
    case 1:
        value = m_pAvatarInfo->atk;
        return true;
    case 2:
        value = m_pAvatarInfo->def;
        return true;
    case 3:
        value = m_pAvatarInfo->hit;
        return true;
    case 4:
        value = m_pAvatarInfo->evasion;
        return true;
    case 5:
        value = m_pAvatarInfo->luck;
        return true;
    default:
        return false;
    }
}

void RaCPromotionTracker::CheckStatConditions()
{
    for (RaSPromoteCondition &condition : m_Conditions)
    {
        if (condition.kind != KIND_STATS)
            continue;
        // Starts as met and is recomputed from scratch, so a stat that has dropped withdraws the
        // condition again. An empty requirement list counts as met.
        condition.met = 1;
        for (const RaSPromoteRequirement &r : condition.requirements)
        {
            int32_t value = 0;
            // A stat kind the record does not hold cannot be reached.
            if (!StatOf(r.key, value) || value < r.target)
            {
                condition.met = 0;
                break;
            }
        }
    }
}

void RaCPromotionTracker::CheckItemConditions()
{
    for (RaSPromoteCondition &condition : m_Conditions)
    {
        if (condition.kind != KIND_QUEST_ITEMS)
            continue;
        condition.met = 1;
        for (const RaSPromoteRequirement &r : condition.requirements)
        {
            const RaITEMINFO *item = m_pInventory ? m_pInventory->FindItem2(ITEM_KIND_QUEST, r.key, nullptr) : nullptr;
            // Without an inventory the item is null, which leaves the condition unmet.
            if (!item || item->count < static_cast<int64_t>(r.target))
            {
                condition.met = 0;
                break;
            }
        }
    }
}

int RaCPromotionTracker::CheckConditions()
{
    if (!m_bLoaded)
        return 0;
    CheckStatConditions();
    CheckItemConditions();
    for (RaSPromoteCondition &condition : m_Conditions)
    {
        if (condition.kind <= 0)
            break;
        // Skips by number the kinds from zone grades to quest items, which are decided outside
        // this loop; renumbering the kinds would change what is skipped.
        if (condition.kind >= KIND_ZONE_GRADES && condition.kind <= KIND_QUEST_ITEMS)
            continue;
        // The last requirement decides.
        for (const RaSPromoteRequirement &r : condition.requirements)
            condition.met = r.current >= r.target ? 1 : 0;
    }
    if (m_nGradeCondition >= 0)
    {
        int64_t sum = 0;
        int passed = 1;
        int valid = 1;
        const auto count = static_cast<int64_t>(m_Results.grades.size());
        for (const RaSPromoteGrade &grade : m_Results.grades)
        {
            // One zone without a usable grade fails the condition and voids the overall grade. The
            // average keeps its previous value in that case.
            if (grade.grade == GRADE_WORST || grade.grade == GRADE_NONE)
            {
                passed = 0;
                valid = 0;
                break;
            }
            if (grade.grade > GRADE_UNMET_ABOVE)
                passed = 0;
            // A grade below 12 means a positive maximum; 64 bits keep value x 100 whole.
            sum += std::min<int64_t>(100, static_cast<int64_t>(grade.bestValue) * 100 / grade.maxValue);
        }
        m_Conditions[m_nGradeCondition].met = passed;
        // Each zone is capped at 100 percent before averaging: 90 of 120 gives 75 and 200 of 100
        // gives 100, so the average is 175 / 2 = 87, graded against a maximum of 100. With no
        // zones, the condition passes but the total stays GRADE_NONE.
        if (valid && count > 0)
        {
            m_Results.averagePercent = static_cast<int32_t>(sum / count);
            m_Results.totalGrade = GradeOf(100, m_Results.averagePercent);
        }
        else
            m_Results.totalGrade = GRADE_NONE;
    }
    for (const RaSPromoteCondition &condition : m_Conditions)
    {
        // Unused records have serial 0 and so cannot block the promotion.
        if (condition.typeSN > 0 && condition.met == 0)
            return 0;
    }
    return 1;
}

// Advances every condition of the kind, but within each only the first requirement with the key.
// With target 3 and current 2, one call makes it 3 and sets met; CheckConditions later recomputes
// that flag.
void RaCPromotionTracker::CountCondition(int kind, int key)
{
    for (RaSPromoteCondition &condition : m_Conditions)
    {
        if (condition.kind != kind)
            continue;
        for (RaSPromoteRequirement &r : condition.requirements)
        {
            if (r.key != key)
                continue;
            ++r.current;
            condition.met = r.current >= r.target ? 1 : 0;
            break;
        }
    }
}

void RaCPromotionTracker::RaiseBestGrade(int zoneId, int value)
{
    for (RaSPromoteGrade &grade : m_Results.grades)
    {
        if (grade.zoneId != zoneId)
            continue;
        // Only a better value replaces the stored one, so a poor replay never lowers a grade.
        if (grade.bestValue < value)
        {
            grade.bestValue = value;
            grade.grade = GradeOf(grade.maxValue, value);
        }
        return;
    }
}

// Takes the first level that the whole percentage reaches, so the levels have to descend. With
// levels starting 95, 90, 80, a value of 170 out of 200 is 85 percent and yields grade 2. The
// division drops fractions: 119 of 120 counts as 99. A negative value or a maximum of 0 or less
// gives GRADE_NONE.
int RaCPromotionTracker::GradeOf(int maxValue, int value) const
{
    if (value < 0 || maxValue <= 0)
        return GRADE_NONE;
    const int64_t percent = static_cast<int64_t>(value) * 100 / maxValue;
    for (int i = 0; i < GRADE_COMPARED; ++i)
    {
        if (percent >= m_nGradeLevel[i])
            return i;
    }
    return GRADE_WORST;
}

// Empties the records in place, so the addresses in the UI slots remain valid. The grade levels
// and the cached avatar and inventory pointers survive even a full reset; only full also forgets a
// sent request and a pending evaluation.
void RaCPromotionTracker::ResetConditions(int full)
{
    m_bLoaded = 0;
    for (RaSPromoteCondition &condition : m_Conditions)
    {
        condition.requirements.clear();
        condition.kind = 0;
        condition.typeSN = 0;
        condition.met = 0;
    }
    m_nGradeCondition = -1;
    m_Results.grades.clear();
    m_Results.totalGrade = GRADE_NONE;
    m_nBaseMeanValue = 0;
    m_Results.averagePercent = 0;
    if (full)
    {
        m_bReadySent = 0;
        m_bDirty = 0;
    }
}

int RaCPromotionTracker::IsLoaded() const
{
    return m_bLoaded;
}

int RaCPromotionTracker::IsReadySent() const
{
    return m_bReadySent;
}

int RaCPromotionTracker::IsDirty() const
{
    return m_bDirty;
}

// An index outside the array is clamped: -1 yields the first record, a too large one the last. The
// reference is to the live record, which the next load rewrites.
const RaSPromoteCondition &RaCPromotionTracker::GetCondition(int index) const
{
    return m_Conditions[std::clamp(index, 0, CONDITION_COUNT - 1)];
}

const std::vector<RaSPromoteGrade> &RaCPromotionTracker::GetGrades() const
{
    return m_Results.grades;
}

const RaSPromoteResults &RaCPromotionTracker::GetResults() const
{
    return m_Results;
}

int RaCPromotionTracker::GetTotalGrade() const
{
    return m_Results.totalGrade;
}

int RaCPromotionTracker::GetBaseMeanValue() const
{
    return m_nBaseMeanValue;
}

int RaCPromotionTracker::GetAveragePercent() const
{
    return m_Results.averagePercent;
}

int RaCPromotionTracker::GetGradeCondition() const
{
    return m_nGradeCondition;
}
