/*
 * Holds the world's static tables (episodes, schools, lobbies, fields, moves between fields and
 * others), looks rows up by id or position, and finds routes between fields. Init loads the files
 * in table order through m_Tables, which calls back into ReadRow to store each row. Episodes are
 * joined with their detail rows while they are read, so the details must be loaded first and are
 * dropped afterwards. The moves keep their file order, which GetPath relies on to choose between
 * equally short routes. Reload clears the tables before loading, which ends the life of pointers
 * handed out earlier.
 */
#include "RaCEnvDB.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "KoLogger3.h"
#include "RaGameAPI.h"

#include <algorithm>
#include <deque>

// Constructed during static initialisation, when the archive may not be there yet; reading files
// is therefore left to Init.
RaCEnvDB g_RaCEnvDB;

namespace
{
constexpr int CLT_ARCHIVE = 24;
// Indexed by table number, like FAILS and the cases of ReadRow, so the three must change together.
const char *const FILES[RaCEnvDB::TABLE_COUNT] = {"EPISODE_DETAIL.clt", "EPISODE.clt",
                                                  "SCHOOL.clt",         "PROMOTE_COND.clt",
                                                  "LOBBY.clt",          "GUIDE_BOARD.clt",
                                                  "GO_TARGET_PRM.clt",  "FIELD_MOVE_PRM.clt",
                                                  "NoOptionField.clt",  "MATCHING_UNIQUEMON_SPECIAL_EFFECT.clt",
                                                  "Field.clt",          "AREA_INFO.clt"};
// The episode's text names the episode file, also when its details fail.
const char *const FAILS[RaCEnvDB::TABLE_COUNT] = {
    "LoadEpisode failed! - %s\n",           "LoadEpisode failed! - %s\n", "LoadSchool failed! - %s\n",
    "LoadGradeUpCondition failed! - %s\n",  "LoadLobby failed! - %s\n",   "LoadGuideBoard failed! - %s\n",
    "LoadGoTarget failed! - %s\n",          "LoadGoField failed! - %s\n", "LoadNoOptionField failed! - %s\n",
    "LoadUniqueMonSpEffect failed! - %s\n", "LoadField failed! - %s\n",   "LoadAreaInfo failed! - %s\n"};
} // namespace

// The callback holds this and drops the row number, as no table here treats its first row
// differently.
RaCEnvDB::RaCEnvDB()
    : m_Tables(FILES, TABLE_COUNT, [this](int table, RaCTableReader &t, int32_t) { ReadRow(table, t); }),
      m_nCurFieldID(0)
{
}

RaCEnvDB::~RaCEnvDB()
{
    Finish();
}

// A missing archive returns 0 without a log line; a table that fails is logged and ends the
// loading, with the earlier tables left filled.
int RaCEnvDB::Init()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    // Starts at the episodes, because LoadEpisode reads the detail table itself.
    for (int table = TABLE_EPISODE; table < TABLE_COUNT; ++table)
    {
        const int loaded = table == TABLE_EPISODE
                               ? LoadEpisode(archive, FILES[TABLE_EPISODE], FILES[TABLE_EPISODE_DETAIL])
                               : m_Tables.Load(table, archive, FILES[table]);
        if (!loaded)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print(FAILS[table], FILES[table]);
            return 0;
        }
    }
    return 1;
}

// Every table has to be emptied: the vectors and the moves would otherwise hold each row twice,
// and the keyed tables would keep the old row of an id. The current field is not a table and keeps
// its value.
int RaCEnvDB::Reload()
{
    m_Episodes.clear();
    m_Schools.clear();
    m_GradeUps.clear();
    m_Lobbies.clear();
    m_GuideBoards.clear();
    m_GoTargets.clear();
    m_GoFields.clear();
    m_NoOptionFields.clear();
    m_UniqueMonSpEffects.clear();
    m_Fields.clear();
    m_AreaInfos.clear();
    m_Details.clear();
    return Init();
}

void RaCEnvDB::Finish()
{
}

const char *RaCEnvDB::GetFileName(int table)
{
    return table >= 0 && table < TABLE_COUNT ? FILES[table] : nullptr;
}

// Leaves m_Details alone, unlike LoadEpisode. Detail rows given here stay for a later call with
// episode rows, so the details have to come first for the join to find them.
int RaCEnvDB::LoadRows(int table, DecryptManager &data, const char *name)
{
    return m_Tables.LoadRows(table, data, name);
}

// Cleared before, so that no detail from an earlier load can join, and after, since only the join
// needs them. If the details fail, && skips the episode file and the result is 0.
int RaCEnvDB::LoadEpisode(KoCIRD *archive, const char *episodeFile, const char *detailFile)
{
    m_Details.clear();
    const int loaded =
        m_Tables.Load(TABLE_EPISODE_DETAIL, archive, detailFile) && m_Tables.Load(TABLE_EPISODE, archive, episodeFile);
    m_Details.clear();
    return loaded;
}

int RaCEnvDB::LoadSchool(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_SCHOOL, archive, name);
}

int RaCEnvDB::LoadGradeUpCondition(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_GRADE_UP, archive, name);
}

int RaCEnvDB::LoadLobby(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_LOBBY, archive, name);
}

int RaCEnvDB::LoadGuideBoard(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_GUIDE_BOARD, archive, name);
}

int RaCEnvDB::LoadGoTarget(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_GO_TARGET, archive, name);
}

int RaCEnvDB::LoadGoField(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_GO_FIELD, archive, name);
}

int RaCEnvDB::LoadNoOptionField(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_NO_OPTION_FIELD, archive, name);
}

int RaCEnvDB::LoadUniqueMonSpEffect(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_UNIQUE_MON_SP_EFFECT, archive, name);
}

int RaCEnvDB::LoadField(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_FIELD, archive, name);
}

int RaCEnvDB::LoadAreaInfo(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_AREA_INFO, archive, name);
}

// Reads the columns in file order and stores the row only if the reader is still good at the end.
// Where a table is keyed by id, try_emplace keeps the first row of a repeated id.
void RaCEnvDB::ReadRow(int table, RaCTableReader &t)
{
    switch (table)
    {
    case TABLE_EPISODE_DETAIL: {
        RaEpisodeDetail r{};
        for (int32_t &value : r.nValue)
            value = t.Int();
        // The first of the values is the episode id that the join looks for.
        if (t.IsGood())
            m_Details.try_emplace(r.nValue[0], r);
        break;
    }
    case TABLE_EPISODE: {
        RaEpisode r{};
        r.nEpisodeID = t.Int();
        t.Text(r.szName);
        t.Text(r.szDesc);
        t.Text(r.szGuideText);
        t.Text(r.szShortText);
        // Only the low 8 bits are kept, here and in the detail bytes below: 257 would become 1.
        r.byMode = static_cast<uint8_t>(t.Int());
        r.nLast = t.Int();
        if (!t.IsGood())
            break;
        // An episode without a detail row is still stored; its detail fields keep the zeros from
        // r{}.
        auto detail = m_Details.find(r.nEpisodeID);
        if (detail != m_Details.end())
        {
            const int32_t *d = detail->second.nValue; // d[14] is detail value 15
            r.nLevel = d[14];
            r.byDetail16 = static_cast<uint8_t>(d[15]);
            r.byRoomCount = static_cast<uint8_t>(d[16]);
            r.byDetail18 = static_cast<uint8_t>(d[17]);
            r.byMinTeams = static_cast<uint8_t>(d[18]);
            r.byMaxTeams = static_cast<uint8_t>(d[19]);
            r.byDetail21 = static_cast<uint8_t>(d[20]);
            r.byDetail22 = static_cast<uint8_t>(d[21]);
        }
        m_Episodes.try_emplace(r.nEpisodeID, r);
        break;
    }
    case TABLE_SCHOOL: {
        RaSchool r{};
        r.nSchoolID = t.Int();
        t.Text(r.szCodeName);
        t.Text(r.szName);
        if (t.IsGood())
            m_Schools.try_emplace(r.nSchoolID, r);
        break;
    }
    case TABLE_GRADE_UP: {
        RaGradeUpCondition r{};
        r.nGrade = t.Int();
        t.Text(r.szName);
        t.Text(r.szDesc);
        t.Text(r.szText);
        if (t.IsGood())
            m_GradeUps.try_emplace(r.nGrade, r);
        break;
    }
    case TABLE_LOBBY: {
        RaLobby r{};
        r.nLobbyID = t.Int();
        t.Text(r.szName);
        t.Text(r.szDesc);
        if (t.IsGood())
            m_Lobbies.try_emplace(r.nLobbyID, r);
        break;
    }
    case TABLE_GUIDE_BOARD: {
        RaGuideBoard r{};
        r.nBoardID = t.Int();
        t.Text(r.szName);
        if (t.IsGood())
            m_GuideBoards.try_emplace(r.nBoardID, r);
        break;
    }
    case TABLE_GO_TARGET: {
        RaGoTarget r{};
        r.nTargetID = t.Int();
        r.nFieldID = t.Int();
        r.nX = t.Int();
        r.nZ = t.Int();
        if (t.IsGood())
            m_GoTargets.try_emplace(r.nTargetID, r);
        break;
    }
    case TABLE_GO_FIELD: {
        RaGoField r{};
        r.nFromField = t.Int();
        r.nWarpID = t.Int();
        r.nToField = t.Int();
        // A multimap, as one field has many moves; equal keys stay in insertion order, which makes
        // the file order count in GetPath.
        if (t.IsGood())
            m_GoFields.emplace(r.nFromField, r); // after the field's earlier moves
        break;
    }
    // A plain list of ids; a repeated one does no harm, as IsNoOptionField only asks whether the
    // id occurs.
    case TABLE_NO_OPTION_FIELD: {
        const int32_t field = t.Int();
        if (t.IsGood())
            m_NoOptionFields.push_back(field);
        break;
    }
    case TABLE_UNIQUE_MON_SP_EFFECT: {
        RaUniqueMonSpEffect r{};
        r.nMonsterID = t.Int();
        r.nSkillID = t.Int();
        r.nMsgValue = t.Int();
        t.Text(r.szCodeName);
        t.Text(r.szNotice);
        if (t.IsGood())
            m_UniqueMonSpEffects.try_emplace(r.nMonsterID, r);
        break;
    }
    case TABLE_FIELD: {
        RaField r{};
        r.nFieldID = t.Int();
        t.Text(r.szMapName);
        t.Text(r.szName);
        if (t.IsGood())
            m_Fields.try_emplace(r.nFieldID, r);
        break;
    }
    // These rows have no key: all good ones are kept in file order, and GetAreaInfo reaches them
    // by position.
    case TABLE_AREA_INFO: {
        RaGuideBoardAreaInfo r{};
        r.nValue1 = t.Int();
        t.Text(r.szText1);
        r.nValue2 = t.Int();
        t.Text(r.szText2);
        t.Text(r.szText3);
        t.Text(r.szText4);
        r.nValue3 = t.Int();
        r.nValue4 = t.Int();
        if (t.IsGood())
            m_AreaInfos.push_back(r);
        break;
    }
    default:
        break;
    }
}

// ---- lookups --------------------------------------------------------------------------------------

const RaEpisode *RaCEnvDB::FindEpisode(int episodeID) const
{
    return RaFindIn(m_Episodes, episodeID);
}

const RaSchool *RaCEnvDB::FindSchool(int schoolID) const
{
    return RaFindIn(m_Schools, schoolID);
}

const RaGradeUpCondition *RaCEnvDB::FindGradeUpCondition(int grade) const
{
    return RaFindIn(m_GradeUps, grade);
}

const RaLobby *RaCEnvDB::FindLobby(int lobbyID) const
{
    return RaFindIn(m_Lobbies, lobbyID);
}

const RaGuideBoard *RaCEnvDB::FindGuideBoard(int boardID) const
{
    return RaFindIn(m_GuideBoards, boardID);
}

const RaGoTarget *RaCEnvDB::FindGoTarget(int targetID) const
{
    return RaFindIn(m_GoTargets, targetID);
}

const RaUniqueMonSpEffect *RaCEnvDB::FindUniqueMonSpEffect(int monsterID) const
{
    return RaFindIn(m_UniqueMonSpEffects, monsterID);
}

const RaField *RaCEnvDB::FindField(int fieldID) const
{
    return RaFindIn(m_Fields, fieldID);
}

int RaCEnvDB::IsNoOptionField(int fieldID) const
{
    return std::find(m_NoOptionFields.begin(), m_NoOptionFields.end(), fieldID) != m_NoOptionFields.end() ? 1 : 0;
}

// Returns 1 with the moves to make in order, or 0 with an empty path if toField cannot be reached.
// Equal fields also give an empty path but return 1, so callers must look at the result, not at
// the path's size. Neither field is checked against m_Fields.
int RaCEnvDB::GetPath(int fromField, int toField, std::vector<RaGoField> &path) const
{
    path.clear();
    if (fromField == toField)
        return 1;
    // Breadth first, each field's moves in file order: the first time a field is reached is by
    // the route of fewest moves that the file order reaches first. Each field is expanded once,
    // so a dense field graph costs no more than its moves.
    std::unordered_map<int32_t, int32_t> cameFrom{{fromField, fromField}};
    // Holds fields reached but not yet expanded. The start is already in cameFrom as its own
    // predecessor, so a move leading back to it is ignored.
    std::deque<int32_t> queue{fromField};
    bool found = false;
    while (!queue.empty() && !found)
    {
        const int32_t field = queue.front();
        queue.pop_front();
        const auto moves = m_GoFields.equal_range(field);
        for (auto it = moves.first; it != moves.second && !found; ++it)
        {
            const int32_t next = it->second.nToField;
            // A failed insert means the field was reached before by a route no longer than this
            // one; keeping that first predecessor also ends cycles.
            if (!cameFrom.try_emplace(next, field).second)
                continue;
            // The search can stop here, since breadth first reaches the target by a shortest route
            // first.
            found = next == toField;
            queue.push_back(next);
        }
    }
    if (!found)
        return 0;
    // Walks back from the target. With moves 1 to 2, 1 to 3, 2 to 4 and 3 to 4, a search from 1 to
    // 4 expands 2 before 3 and records 2 as the predecessor of 4; route becomes 4, 2, 1 and is
    // then reversed to 1, 2, 4.
    std::vector<int32_t> route{toField};
    // Ends for certain, as each predecessor was reached earlier than its field. Every field on the
    // way is a key of cameFrom, so the brackets insert nothing.
    while (route.back() != fromField)
        route.push_back(cameFrom[route.back()]);
    std::reverse(route.begin(), route.end());
    // Each hop takes the first move in file order from its field to the next.
    for (size_t i = 0; i + 1 < route.size(); ++i)
    {
        // The search kept only field numbers, so the full move with its warp id is looked up
        // again. A route of three fields gives two moves.
        const auto moves = m_GoFields.equal_range(route[i]);
        for (auto it = moves.first; it != moves.second; ++it)
            if (it->second.nToField == route[i + 1])
            {
                path.push_back(it->second);
                // Without this, several warps between the same two fields would all be added for
                // one hop.
                break;
            }
    }
    return 1;
}

int RaCEnvDB::GetCurFieldID() const
{
    return m_nCurFieldID;
}

// Stores the number as given, without looking it up in m_Fields; FindField can still return null
// for it.
void RaCEnvDB::SetCurFieldID(int fieldID)
{
    m_nCurFieldID = fieldID;
}

// The index is a position from 0 to GetEpisodeNum() - 1, not an episode id; FindEpisode takes the
// id.
const RaEpisode *RaCEnvDB::GetEpisode(int index) const
{
    return RaTableAt(m_Episodes, index);
}

int RaCEnvDB::GetEpisodeNum() const
{
    return RaTableCount(m_Episodes);
}

// Gives -1 when there is no episode at the index, where the avatar manager's GetTitleTypeID gives
// 0.
int RaCEnvDB::GetEpisodeTypeID(int index) const
{
    const RaEpisode *episode = GetEpisode(index);
    return episode ? episode->nEpisodeID : -1;
}

const RaSchool *RaCEnvDB::GetSchool(int index) const
{
    return RaTableAt(m_Schools, index);
}

int RaCEnvDB::GetSchoolNum() const
{
    return RaTableCount(m_Schools);
}

int RaCEnvDB::GetSchoolTypeID(int index) const
{
    const RaSchool *school = GetSchool(index);
    return school ? school->nSchoolID : -1;
}

// The pointer leads into a vector, so loading more area rows can invalidate it, not only a Reload.
const RaGuideBoardAreaInfo *RaCEnvDB::GetAreaInfo(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AreaInfos.size())
        return nullptr;
    return &m_AreaInfos[index];
}

int RaCEnvDB::GetAreaInfoCount() const
{
    return static_cast<int>(m_AreaInfos.size());
}
