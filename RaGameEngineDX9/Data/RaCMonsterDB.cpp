/*
 * Fills four hash tables from the table archive and answers lookups by id. Init passes the archive
 * to m_Tables, which hands rows back to ReadRow together with their table number; ReadRow builds a
 * record and files it under its key. Field rows are resolved through the monster classes, so the
 * classes have to be loaded first. The Find methods return pointers into the maps, which Reload
 * invalidates.
 */
#include "RaCMonsterDB.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "KoLogger3.h"
#include "RaGameAPI.h"

RaCMonsterDB g_RaCMonsterDB;

namespace
{
constexpr int CLT_ARCHIVE = 24;
// Indexed by TABLE, as are the failure texts below, so a new table needs an entry at the same
// position in both. MON.clt has to stay ahead of HUNT_MON.clt, whose rows look up its monsters.
const char *const FILES[RaCMonsterDB::TABLE_COUNT] = {"MONSTER_BASIS.clt", "MON.clt", "EPISODE_MONSTER.clt",
                                                      "HUNT_MON.clt"};
const char *const FAILS[RaCMonsterDB::TABLE_COUNT] = {
    "LoadMonShellInfos failed! - %s\n", "LoadMonClassInfos failed! - %s\n", "LoadMonEpisodeInfos failed! - %s\n",
    "LoadMonFieldInfos failed! - %s\n"};
} // namespace

RaCMonsterDB::RaCMonsterDB()
    : m_Tables(FILES, TABLE_COUNT, [this](int table, RaCTableReader &t, int32_t) { ReadRow(table, t); })
{
}

RaCMonsterDB::~RaCMonsterDB() = default;

int RaCMonsterDB::Init()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    return m_Tables.LoadAll(archive, FAILS, __FILE__, __LINE__);
}

int RaCMonsterDB::Reload()
{
    // Without the clearing, try_emplace would keep the old records over the new ones, and each
    // field's list would gain its shells a second time. If Init then fails, the old data is
    // already gone.
    m_Fields.clear();
    m_Episodes.clear();
    m_Classes.clear();
    m_Shells.clear();
    return Init();
}

const char *RaCMonsterDB::GetFileName(int table)
{
    return table >= 0 && table < TABLE_COUNT ? FILES[table] : nullptr;
}

int RaCMonsterDB::LoadRows(int table, DecryptManager &data, const char *name)
{
    return m_Tables.LoadRows(table, data, name);
}

int RaCMonsterDB::LoadMonShellInfos(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_SHELLS, archive, name);
}

int RaCMonsterDB::LoadMonClassInfos(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_CLASSES, archive, name);
}

int RaCMonsterDB::LoadMonEpisodeInfos(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_EPISODES, archive, name);
}

int RaCMonsterDB::LoadMonFieldInfos(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_FIELDS, archive, name);
}

void RaCMonsterDB::ReadRow(int table, RaCTableReader &t)
{
    switch (table)
    {
    case TABLE_SHELLS: {
        RaMonShellInfo r{};
        r.nShellID = t.Int();
        r.nEffect = t.Int();
        t.Text(r.szName);
        r.nSize = t.Int();
        r.nHitReaction = t.Int();
        if (!t.IsGood())
            break;
        if (r.nSize < 0 || r.nSize > RaMonShellInfo::MAX_SIZE)
        {
            // Every spawn of the shell would file size x size cells in the scene grid.
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("[RaCMonsterDB] shell %d: size %d bounded to %d\n", r.nShellID, r.nSize,
                        r.nSize < 0 ? 1 : RaMonShellInfo::MAX_SIZE);
            // Done after the log line so that the log shows the file's value. A size of 300
            // becomes 256 and -5 becomes 1, while 0 is in range and stays 0.
            r.nSize = r.nSize < 0 ? 1 : RaMonShellInfo::MAX_SIZE;
        }
        m_Shells.try_emplace(r.nShellID, r);
        break;
    }
    case TABLE_CLASSES: {
        RaMonClassInfo r{};
        r.nMonsterID = t.Int();
        r.nLevel = t.Int();
        r.nShellID = t.Int();
        t.Text(r.szName);
        r.byBossType = static_cast<uint8_t>(t.Int());
        r.nFacing = t.Int();
        if (t.IsGood())
            m_Classes.try_emplace(r.nMonsterID, r);
        break;
    }
    case TABLE_EPISODES: {
        RaMonEpisodeInfo r{};
        r.nMonsterID = t.Int();
        r.nShellID = t.Int();
        t.Text(r.szName);
        r.byBossType = static_cast<uint8_t>(t.Int());
        // The reads follow the column order of the file: here the level comes after the boss type,
        // while in the class table it is the second column.
        r.nLevel = t.Int();
        r.nFacing = t.Int();
        if (t.IsGood())
            m_Episodes.try_emplace(r.nMonsterID, r);
        break;
    }
    case TABLE_FIELDS: {
        const int32_t field = t.Int();
        const int32_t monster = t.Int();
        // The row names a monster, but the list stores its shell. An unknown monster ends the case
        // before try_emplace, so it leaves no empty field behind.
        const RaMonClassInfo *info = FindMonClassInfo(monster);
        if (!t.IsGood() || !info)
            break;
        // Yields the field's existing list or a new empty one, so rows of one field need not be
        // adjacent. Two monsters of shell 7 in field 5 give the list 7, 7.
        RaMonFieldInfo &list = m_Fields.try_emplace(field).first->second;
        list.nFieldID = field;
        list.shells.push_back(info->nShellID);
        break;
    }
    default:
        break;
    }
}

const RaMonShellInfo *RaCMonsterDB::FindMonShellInfo(int shellID) const
{
    return RaFindIn(m_Shells, shellID);
}

const RaMonClassInfo *RaCMonsterDB::FindMonClassInfo(int monsterID) const
{
    return RaFindIn(m_Classes, monsterID);
}

const RaMonEpisodeInfo *RaCMonsterDB::FindMonEpisodeInfo(int monsterID) const
{
    return RaFindIn(m_Episodes, monsterID);
}

const RaMonFieldInfo *RaCMonsterDB::FindMonFieldInfo(int fieldID) const
{
    return RaFindIn(m_Fields, fieldID);
}
