/*
 * Fills three hash tables from the table archive: NPC records by id, effects by shell and cut-in
 * pictures by a combined key. Init has m_Tables read the files, and ReadRow receives the rows with
 * their table number and stores the first record of a key. Pointers returned by the Find methods,
 * the picture name included, stay valid until Reload or destruction.
 */
#include "RaCNpcDB.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "KoLogger3.h"
#include "RaGameAPI.h"

RaCNpcDB g_RaCNpcDB;

namespace
{
constexpr int CLT_ARCHIVE = 24;
const char *const FILES[RaCNpcDB::TABLE_COUNT] = {"NPC_EX.clt", "MATCHING_NPC_EFFECT.clt", "MATCHING_NPC_CUT_IN.clt"};
const char *const FAILS[RaCNpcDB::TABLE_COUNT] = {"LoadNpcZoneProps failed! - %s\n", "LoadNpcShellProps failed! - %s\n",
                                                  "LoadNpcCutInProps failed! - %s\n"};

// Group times 10 plus kind with 32-bit wrap-around, as the table's files were keyed.
int32_t CutInKey(int32_t group, int32_t kind)
{
    // Group 12 with kind 3 gives 123. Keys are distinct only while kind is 0 to 9: group 1 kind 12
    // and group 2 kind 2 both give 22, and the first row read keeps the key. The arithmetic is
    // unsigned because signed overflow is undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(group) * 10u + static_cast<uint32_t>(kind));
}
} // namespace

RaCNpcDB::RaCNpcDB()
    : m_Tables(FILES, TABLE_COUNT, [this](int table, RaCTableReader &t, int32_t) { ReadRow(table, t); })
{
}

RaCNpcDB::~RaCNpcDB() = default;

int RaCNpcDB::Init()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    return m_Tables.LoadAll(archive, FAILS, __FILE__, __LINE__);
}

int RaCNpcDB::Reload()
{
    // Emptied first because try_emplace would otherwise keep the old record of every key that is
    // read again.
    m_CutIns.clear();
    m_ShellProps.clear();
    m_ZoneProps.clear();
    return Init();
}

const char *RaCNpcDB::GetFileName(int table)
{
    return table >= 0 && table < TABLE_COUNT ? FILES[table] : nullptr;
}

int RaCNpcDB::LoadRows(int table, DecryptManager &data, const char *name)
{
    return m_Tables.LoadRows(table, data, name);
}

int RaCNpcDB::LoadNpcZoneProps(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_ZONE_PROPS, archive, name);
}

int RaCNpcDB::LoadNpcShellProps(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_SHELL_PROPS, archive, name);
}

int RaCNpcDB::LoadNpcCutInProps(KoCIRD *archive, const char *name)
{
    return m_Tables.Load(TABLE_CUT_INS, archive, name);
}

void RaCNpcDB::ReadRow(int table, RaCTableReader &t)
{
    switch (table)
    {
    case TABLE_ZONE_PROPS: {
        RaNpcZoneProp r{};
        r.nNpcID = t.Int();
        t.Text(r.szName);
        r.nCutInGroup = t.Int();
        r.fUnused = t.Float();
        if (t.IsGood())
            m_ZoneProps.try_emplace(r.nNpcID, r);
        break;
    }
    case TABLE_SHELL_PROPS: {
        RaNpcShellProp r{};
        r.nShellID = t.Int();
        r.nEffect = t.Int();
        if (t.IsGood())
            m_ShellProps.try_emplace(r.nShellID, r);
        break;
    }
    case TABLE_CUT_INS: {
        RaNpcCutInProp r{};
        r.nGroup = t.Int();
        r.nKind = t.Int();
        t.Text(r.szPicture);
        if (t.IsGood())
            m_CutIns.try_emplace(CutInKey(r.nGroup, r.nKind), r);
        break;
    }
    default:
        break;
    }
}

const RaNpcZoneProp *RaCNpcDB::FindNpcZoneProp(int npcID) const
{
    return RaFindIn(m_ZoneProps, npcID);
}

const RaNpcShellProp *RaCNpcDB::FindNpcShellProp(int shellID) const
{
    return RaFindIn(m_ShellProps, shellID);
}

const char *RaCNpcDB::FindNpcCutIn(int group, int kind) const
{
    // Uses the same key function as ReadRow; the two have to change together.
    const RaNpcCutInProp *cutIn = RaFindIn(m_CutIns, CutInKey(group, kind));
    return cutIn ? cutIn->szPicture : nullptr;
}
