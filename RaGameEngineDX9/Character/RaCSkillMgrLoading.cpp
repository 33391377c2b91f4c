// The skill manager's loading half: skill files from the Skill archive into the player, counted
// per family, at once or through the loading thread, and the requests parked until their skill is
// loaded.
#include "RaCGameEngine.h"
#include "RaCSkillMgr.h"
#include "RaCSkillMgrTesting.h"
#include "RaGameAPI.h"

#include "ArCArchive.h"
#include "KoCIRD.h"
#include "KoLogger3.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Debug/ExceptionFilter.h"
#include "RsCAnimation.h"
#include "RsCDiskPlayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
enum
{
    // The pause follows each pass, whether it loaded a file or found the queue empty. A pass loads
    // at most one file, so ten queued skills spend about 900 ms in the pauses between them.
    THREAD_PASS_MS = 100
};

// The closing backslash lets a file name or a pattern be appended directly.
const char SKILL_FOLDER[] = "\\Skill\\";

RaSkillLoadingSleepProc s_pfnSleep = nullptr;

void PassSleep(DWORD milliseconds)
{
    if (s_pfnSleep)
        s_pfnSleep(milliseconds);
    else
        Sleep(milliseconds);
}

// A plain linear search that takes no lock: callers hold m_QueueLock around it, as the lists they
// pass are shared with the loading thread.
template <class Container> bool Contains(const Container &ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

void RaSetSkillLoadingSleep(RaSkillLoadingSleepProc sleep)
{
    s_pfnSleep = sleep;
}

// ---- the thread -----------------------------------------------------------------------------------

int RaCSkillMgr::Init()
{
    // The event handle doubles as the mark of a started thread: it is non-null from a successful
    // start until Finish closes it.
    if (m_hThreadEvent)
        return 1; // running already
    m_bLoading = 0;
    // An auto-reset event used twice: the thread sets it on entry, which Init waits for, and again
    // on its way out, which Finish waits for. If it stayed signalled after the first wait, Finish
    // would go on while the thread still ran.
    m_hThreadEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!m_hThreadEvent)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSkillMgr: no event for the skill loading thread\n");
        g_Log.LineSkip(1);
        return 1;
    }
    // Set before the thread exists, because its loop tests the flag first and would end at once on
    // a 0.
    m_bThreadRunning = 1;
    HANDLE thread = CreateThread(nullptr, 0, &RaCSkillMgr::SkillLoadingThreadProc, this, 0, nullptr);
    if (!thread)
    {
        // Without the thread, queued skills are never loaded; the rest of the manager works.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSkillMgr: the skill loading thread did not start\n");
        g_Log.LineSkip(1);
        // Both marks are taken back, so a later Init can try again and Finish does not wait for a
        // thread that never started.
        m_bThreadRunning = 0;
        CloseHandle(m_hThreadEvent);
        m_hThreadEvent = nullptr;
        return 1;
    }
    WaitForSingleObjectEx(m_hThreadEvent, INFINITE, FALSE);
    CloseHandle(thread); // the thread runs on; its end is signalled through the event
    return 1;
}

DWORD RaCSkillMgr::SkillLoadingThreadProc(LPVOID manager)
{
    static_cast<RaCSkillMgr *>(manager)->SkillLoadingThread();
    return 0;
}

void RaCSkillMgr::SkillLoadingThread()
{
    PlatformSetThreadSignalStack();
    SetEvent(m_hThreadEvent);
    // The flag is tested only between passes, so Finish may have to wait for a running load and
    // the pause after it. Ids still queued then are not loaded.
    while (m_bThreadRunning)
    {
        m_QueueLock.Enter();
        if (m_LoadingQueue.empty())
        {
            m_QueueLock.Leave();
        }
        else
        {
            // The id stays at the front while its file loads. That keeps AddSkillLoadingList from
            // queueing it twice and lets UnloadSkillFromThread see, together with m_bLoading, that
            // its load is under way.
            const int32_t id = m_LoadingQueue.front();
            m_bLoading = 1;
            m_QueueLock.Leave();
            // The file is read without the lock, so the main thread can queue, park and look up
            // skills meanwhile.
            LoadSkill(id);
            m_QueueLock.Enter();
            m_bLoading = 0;
            // Still the id just loaded: AddSkillLoadingList appends at the back, and
            // UnloadSkillFromThread does not erase the front while m_bLoading is set.
            m_LoadingQueue.pop_front();
            // An unload that came while the file was loading takes effect now, before the parked
            // requests are released.
            auto deferred = std::find(m_DeferredUnloads.begin(), m_DeferredUnloads.end(), id);
            const bool unload = deferred != m_DeferredUnloads.end();
            if (unload)
                m_DeferredUnloads.erase(deferred);
            m_QueueLock.Leave();
            if (unload)
                UnloadSkill(id);
            // The result of the load is not consulted: the requests parked for the id are released
            // even when its file was missing.
            ActivateWaitingSkill(id);
        }
        PassSleep(THREAD_PASS_MS);
    }
    // The thread's last use of the manager and of the event; Finish wakes on it and closes the
    // handle.
    SetEvent(m_hThreadEvent);
}

// Runs on the loading thread, so it only moves the requests to m_ReadySkills and leaves starting
// them to Action on the main thread, which owns the active table. Requests for one id keep the
// order in which they were parked.
void RaCSkillMgr::ActivateWaitingSkill(int32_t skillID)
{
    KoCSMan guard(m_QueueLock);
    auto [first, last] = m_WaitingSkills.equal_range(skillID);
    for (auto it = first; it != last; ++it)
        m_ReadySkills.push_back(it->second);
    m_WaitingSkills.erase(first, last);
}

// The thread is ended first, so nothing loads into the player or touches the queue while they are
// taken down. Entries of the active table are left for the destructor.
void RaCSkillMgr::Finish()
{
    if (m_hThreadEvent)
    {
        m_bThreadRunning = 0;
        WaitForSingleObjectEx(m_hThreadEvent, INFINITE, FALSE);
        CloseHandle(m_hThreadEvent);
        m_hThreadEvent = nullptr;
    }
    m_bFinished = 1;
    {
        KoCSMan guard(m_QueueLock);
        m_LoadingQueue.clear();
        m_LookAtSkills.clear();
        m_WaitingSkills.clear();
        m_ReadySkills.clear();
        m_DeferredUnloads.clear();
    }
    // Only the counts are dropped here; no skill is unloaded one by one, as the player itself is
    // ended below.
    for (RaSKILLCOUNTMAP *map :
         {&m_BasicSkills, &m_DecorateSkills, &m_TerrainSkills, &m_AbnormalSkills, &m_AttackSkills, &m_BattleSkills,
          &m_ExBattleSubSkills, &m_ExtraBattleSkills, &m_MonsterSkills, &m_MonsterSkillCounts})
        map->clear();
    m_SubSkillLinks.clear();
    g_DiskPlayer.Finish();
    g_DiskPlayer.Stop();
}

int RaCSkillMgr::IsThreadRunning() const
{
    return m_bThreadRunning;
}

std::deque<int32_t> RaCSkillMgr::GetLoadingQueue()
{
    KoCSMan guard(m_QueueLock);
    return m_LoadingQueue;
}

size_t RaCSkillMgr::GetWaitingCount()
{
    KoCSMan guard(m_QueueLock);
    return m_WaitingSkills.size();
}

// ---- one file, a family, a pattern ----------------------------------------------------------------

int RaCSkillMgr::LoadSkill(int32_t skillID)
{
    char path[64];
    // The id is padded to six digits, so 1234 gives \Skill\sk001234.skl. The family patterns build
    // on this: "sk10*.skl" stands for the ids 100000 to 109999.
    std::snprintf(path, sizeof(path), "\\Skill\\sk%06d.skl", skillID);
    ArCArchive archive(path, ArCArchive::MODE_READ_IRD, GetIRD(RAIRD_SKILL));
    int result = 0;
    if (archive.IsOK())
    {
        g_DiskPlayer.LoadAnimation(archive);
        archive.Close();
        result = 1;
    }
    // The look-at mark goes whether or not the file was there.
    RemoveLookAtSkill(skillID);
    return result;
}

// Only the first load of an id reads the file; later ones raise its count and need as many
// unloads. A file that cannot be opened leaves no entry, so the next call tries again.
int RaCSkillMgr::LoadSkill(RaSKILLCOUNTMAP &map, int32_t skillID)
{
    auto it = map.find(skillID);
    if (it != map.end())
    {
        ++it->second;
        return 1;
    }
    if (!LoadSkill(skillID))
        return 0;
    map.emplace(skillID, 1);
    return 1;
}

int RaCSkillMgr::UnloadSkill(RaSKILLCOUNTMAP &map, int32_t skillID)
{
    auto it = map.find(skillID);
    if (it == map.end())
        return 0;
    // With a count of 2 the first call leaves 1 and the skill stays; the second reaches 0, unloads
    // it and drops the entry.
    if (--it->second <= 0)
    {
        UnloadSkill(skillID);
        map.erase(it);
    }
    return 1;
}

int RaCSkillMgr::LoadSkill(RaSKILLCOUNTMAP &map, const char *pattern)
{
    KoCIRD *ird = GetIRD(RAIRD_SKILL);
    if (!ird || !pattern)
        return 1;
    KoIRDFILEINFO info;
    KoIRDFINDINFO *search = ird->FindFirstFileA(&info, (std::string(SKILL_FOLDER) + pattern).c_str(), 0);
    if (!search)
        return 1;
    // The search has already found the first file, so the loop loads before it asks for the next
    // and reopens the same archive object for each further match.
    ArCArchive archive((std::string(SKILL_FOLDER) + info.szName).c_str(), ArCArchive::MODE_READ_IRD, ird);
    for (;;)
    {
        if (archive.IsOK())
        {
            // The map is keyed by the id the player returns, not by one read from the file name; a
            // result of 0 or less is not recorded.
            const int32_t id = g_DiskPlayer.LoadAnimation(archive);
            if (id > 0)
                map.emplace(id, 1); // an id already there keeps its count
        }
        if (!ird->FindNextFileA(search, &info))
            break;
        archive.Close();
        archive.Open((std::string(SKILL_FOLDER) + info.szName).c_str(), ArCArchive::MODE_READ_IRD, ird);
    }
    ird->FindClose(search);
    return 1;
}

int RaCSkillMgr::UnloadSkill(int32_t skillID)
{
    g_DiskPlayer.UnloadAnimation(skillID);
    return 1;
}

int RaCSkillMgr::UnloadAllSkill(RaSKILLCOUNTMAP &map)
{
    for (const auto &entry : map)
        UnloadSkill(entry.first);
    map.clear();
    return 1;
}

// The count is entered before the file is read, so a result of 1 means counted and queued, not
// loaded.
int RaCSkillMgr::LoadSkillFromThread(RaSKILLCOUNTMAP &map, int32_t skillID)
{
    auto it = map.find(skillID);
    if (it != map.end())
    {
        ++it->second;
        return 1;
    }
    AddSkillLoadingList(skillID);
    map.emplace(skillID, 1);
    return 1;
}

// The last release depends on how far the load has come: a waiting id leaves the queue, one being
// loaded is marked for the thread to unload, and a loaded one is unloaded here.
int RaCSkillMgr::UnloadSkillFromThread(RaSKILLCOUNTMAP &map, int32_t skillID)
{
    auto it = map.find(skillID);
    if (it == map.end())
        return 0;
    if (--it->second >= 1)
        return 1;
    map.erase(it);
    {
        KoCSMan guard(m_QueueLock);
        auto queued = std::find(m_LoadingQueue.begin(), m_LoadingQueue.end(), skillID);
        if (queued != m_LoadingQueue.end())
        {
            // Being at the front is not enough: between passes the front id is merely waiting and
            // can still be taken out.
            if (m_bLoading && queued == m_LoadingQueue.begin())
            {
                // The thread is loading it: unloaded now, the load would land after the unload.
                if (!Contains(m_DeferredUnloads, skillID))
                    m_DeferredUnloads.push_back(skillID);
                return 1;
            }
            m_LoadingQueue.erase(queued);
        }
    }
    UnloadSkill(skillID);
    return 1;
}

void RaCSkillMgr::AddSkillLoadingList(int32_t skillID)
{
    KoCSMan guard(m_QueueLock);
    // Wanted again while its load runs: the load stands, the unload waiting for it is dropped.
    auto deferred = std::find(m_DeferredUnloads.begin(), m_DeferredUnloads.end(), skillID);
    if (deferred != m_DeferredUnloads.end())
        m_DeferredUnloads.erase(deferred);
    // An id whose load is running is still in the queue, so it is not read a second time.
    if (!Contains(m_LoadingQueue, skillID))
        m_LoadingQueue.push_back(skillID);
}

void RaCSkillMgr::AddLookAtSkill(int32_t skillID)
{
    KoCSMan guard(m_QueueLock);
    if (!Contains(m_LookAtSkills, skillID))
        m_LookAtSkills.push_back(skillID);
}

void RaCSkillMgr::RemoveLookAtSkill(int32_t skillID)
{
    KoCSMan guard(m_QueueLock);
    auto it = std::find(m_LookAtSkills.begin(), m_LookAtSkills.end(), skillID);
    if (it != m_LookAtSkills.end())
        m_LookAtSkills.erase(it);
}

int RaCSkillMgr::IsLookAtSkill(int32_t skillID)
{
    KoCSMan guard(m_QueueLock);
    return Contains(m_LookAtSkills, skillID) ? 1 : 0;
}

void RaCSkillMgr::ActivateSkillWaitLoading(const RaCSkillData &data)
{
    // NO_SLOT is taken to mean that the skill is not loaded yet.
    const int8_t slot = g_DiskPlayer.AddAnimation(data.nSkillID, false);
    if (slot == RsCDiskPlayer::NO_SLOT)
    {
        KoCSMan guard(m_QueueLock);
        // Parking does not queue the file: the request waits until the thread handles this id,
        // which LoadSkillFromThread or AddSkillLoadingList must have queued.
        m_WaitingSkills.emplace(data.nSkillID, data);
        return;
    }
    AddEntry(data, slot, 0, data.nSkillID);
    if (RsCAnimation *animation = g_DiskPlayer.GetAnimation(data.nSkillID, slot))
    {
        animation->Activate(true);
        animation->UpdatePathBaseMatrix();
    }
}

// ---- the families ---------------------------------------------------------------------------------

namespace
{
// The pattern loaders load nothing while their family holds a skill.
template <class Load> int LoadFamily(RaSKILLCOUNTMAP &map, Load load)
{
    // A pattern that matched nothing leaves the map empty, so the next call searches the archive
    // again.
    return map.empty() ? load() : 1;
}
} // namespace

int RaCSkillMgr::LoadAllSkill()
{
    return 1;
}

int RaCSkillMgr::LoadAllBasicSkill()
{
    return LoadFamily(m_BasicSkills, [this] { return LoadSkill(m_BasicSkills, "sk10*.skl"); });
}

int RaCSkillMgr::UnloadAllBasicSkill()
{
    return UnloadAllSkill(m_BasicSkills);
}

int RaCSkillMgr::LoadDecorateSkill(int32_t skillID)
{
    return LoadSkillFromThread(m_DecorateSkills, skillID);
}

int RaCSkillMgr::UnloadDecorateSkill(int32_t skillID)
{
    return UnloadSkillFromThread(m_DecorateSkills, skillID);
}

int RaCSkillMgr::UnloadAllDecorateSkill()
{
    return UnloadAllSkill(m_DecorateSkills);
}

int RaCSkillMgr::LoadTerrainSkill(int32_t skillID)
{
    // Read at once on the calling thread, so unlike a decoration's load this one can return 0 for
    // a missing file.
    return LoadSkill(m_TerrainSkills, skillID);
}

int RaCSkillMgr::UnloadTerrainSkill(int32_t skillID)
{
    return UnloadSkill(m_TerrainSkills, skillID);
}

int RaCSkillMgr::UnloadAllTerrainSkill()
{
    return UnloadAllSkill(m_TerrainSkills);
}

int RaCSkillMgr::LoadAllAbnormalSkill()
{
    return LoadFamily(m_AbnormalSkills, [this] { return LoadSkill(m_AbnormalSkills, "sk001*.skl"); });
}

int RaCSkillMgr::UnloadAllAbnormalSkill()
{
    return UnloadAllSkill(m_AbnormalSkills);
}

int RaCSkillMgr::LoadAllAttackSkill()
{
    return LoadFamily(m_AttackSkills, [this] {
        // LoadFamily tested the map once, before the first pattern, so the skills that pattern
        // adds do not hold back the other three.
        for (const char *pattern : {"sk01*.skl", "sk03*.skl", "sk05*.skl", "sk07*.skl"})
            LoadSkill(m_AttackSkills, pattern);
        return 1;
    });
}

int RaCSkillMgr::UnloadAllAttackSkill()
{
    return UnloadAllSkill(m_AttackSkills);
}

int RaCSkillMgr::LoadBattleSkill(int32_t skillID)
{
    return LoadSkillFromThread(m_BattleSkills, skillID);
}

// Releases nothing: battle skills stay until UnloadAllBattleSkill drops the whole family.
int RaCSkillMgr::UnloadBattleSkill(int32_t)
{
    return 1;
}

int RaCSkillMgr::UnloadAllBattleSkill()
{
    return UnloadAllSkill(m_BattleSkills);
}

int RaCSkillMgr::LoadAllExBattleSubSkill()
{
    return LoadFamily(m_ExBattleSubSkills, [this] { return LoadSkill(m_ExBattleSubSkills, "sk09*.skl"); });
}

int RaCSkillMgr::UnloadAllExBattleSubSkill()
{
    return UnloadAllSkill(m_ExBattleSubSkills);
}

int RaCSkillMgr::LoadAllExtraBattleSkill()
{
    return LoadFamily(m_ExtraBattleSkills, [this] {
        int result = 1;
        for (const char *pattern : {"sk021*.skl", "sk041*.skl", "sk061*.skl", "sk081*.skl"})
            result = LoadSkill(m_ExtraBattleSkills, pattern);
        return result;
    });
}

int RaCSkillMgr::UnloadAllExtraBattleSkill()
{
    return UnloadAllSkill(m_ExtraBattleSkills);
}

// Two maps work together: m_MonsterSkillCounts counts by monster number, m_MonsterSkills holds the
// skill ids found. Number 12 gives "sk20012*.skl", the ids 200120 to 200129, and likewise those
// from 300120 and 400120.
int RaCSkillMgr::LoadMonsterSkill(int32_t number)
{
    auto it = m_MonsterSkillCounts.find(number);
    if (it != m_MonsterSkillCounts.end())
    {
        ++it->second;
        return 1;
    }
    for (const char *format : {"sk2%04d*.skl", "sk3%04d*.skl", "sk4%04d*.skl"})
    {
        char pattern[32];
        std::snprintf(pattern, sizeof(pattern), format, number);
        LoadSkill(m_MonsterSkills, pattern);
    }
    m_MonsterSkillCounts.emplace(number, 1);
    return 1;
}

int RaCSkillMgr::UnloadMonsterSkill(int32_t)
{
    return 1;
}

int RaCSkillMgr::UnloadAllMonsterSkill()
{
    // The numbers must go with the skills: a number left here would make the next LoadMonsterSkill
    // only count and load no file.
    m_MonsterSkillCounts.clear();
    return UnloadAllSkill(m_MonsterSkills);
}
