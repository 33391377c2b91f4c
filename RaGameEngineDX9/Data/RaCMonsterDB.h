// RaCMonsterDB: the read-only catalogue of monsters: the shells (what all monsters of one model
// share), the monsters of the open fields and of the episodes, and per field the shells of the
// monsters hunted there. Read once at start-up from four table files of the table archive (24);
// every table keeps the first row of a key. The one instance is a global of the library, reached
// through VaCSingleton<RaCMonsterDB>. Main thread only.
#pragma once

#include "RaCTableSet.h"
#include "RaItemRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

// "MONSTER_BASIS.clt".
struct RaMonShellInfo
{
    // Sizes above are bounded when read: 256 x 256 cells is the largest square a character files in
    // the scene grid.
    static constexpr int32_t MAX_SIZE = 256;

    int32_t nShellID;
    int32_t nEffect; // character effect of every monster of the shell
    char16_t szName[RA_ITEM_NAME_SIZE];
    int32_t nSize;        // grid cells
    int32_t nHitReaction; // above 0: a hit sends engine message 109
};

// "MON.clt": a monster of the open fields.
struct RaMonClassInfo
{
    int32_t nMonsterID;
    int32_t nLevel;
    int32_t nShellID;
    char16_t szName[RA_ITEM_NAME_SIZE];
    uint8_t byBossType; // the file value's low byte; 0 not a boss
    int32_t nFacing;    // eighth turns; below 0 as the server says
};

// "EPISODE_MONSTER.clt": the same values in another order.
struct RaMonEpisodeInfo
{
    int32_t nMonsterID;
    int32_t nShellID;
    char16_t szName[RA_ITEM_NAME_SIZE];
    uint8_t byBossType;
    int32_t nLevel;
    int32_t nFacing;
};

// "HUNT_MON.clt": the shells of a field's hunted monsters, in row order, duplicates kept.
struct RaMonFieldInfo
{
    int32_t nFieldID = 0;
    std::vector<int32_t> shells;
};

class RaCMonsterDB : public VaCSingleton<RaCMonsterDB>
{
  public:
    enum TABLE
    {
        TABLE_SHELLS,
        TABLE_CLASSES,
        TABLE_EPISODES,
        TABLE_FIELDS,
        TABLE_COUNT
    };

    RaCMonsterDB();
    ~RaCMonsterDB() override;
    RaCMonsterDB(const RaCMonsterDB &) = delete;
    RaCMonsterDB &operator=(const RaCMonsterDB &) = delete;

    // The four files in order; 1, or 0 with a log line at the first that fails.
    int Init();
    int Reload();
    static const char *GetFileName(int table);
    int LoadRows(int table, DecryptManager &data, const char *name);
    int LoadMonShellInfos(KoCIRD *archive, const char *name);
    int LoadMonClassInfos(KoCIRD *archive, const char *name);
    int LoadMonEpisodeInfos(KoCIRD *archive, const char *name);
    // Needs the field monsters: a row of a monster that is not one is dropped.
    int LoadMonFieldInfos(KoCIRD *archive, const char *name);

    const RaMonShellInfo *FindMonShellInfo(int shellID) const;
    const RaMonClassInfo *FindMonClassInfo(int monsterID) const;
    const RaMonEpisodeInfo *FindMonEpisodeInfo(int monsterID) const;
    const RaMonFieldInfo *FindMonFieldInfo(int fieldID) const;

  private:
    void ReadRow(int table, RaCTableReader &t);

    std::unordered_map<int32_t, RaMonShellInfo> m_Shells;
    std::unordered_map<int32_t, RaMonClassInfo> m_Classes;
    std::unordered_map<int32_t, RaMonEpisodeInfo> m_Episodes;
    std::unordered_map<int32_t, RaMonFieldInfo> m_Fields;
    RaCTableSet m_Tables;
};

extern RaCMonsterDB g_RaCMonsterDB;
