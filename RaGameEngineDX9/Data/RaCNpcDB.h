// RaCNpcDB: the read-only catalogue of non-player characters: names and cut-in groups by NPC id,
// character effects by shell, and cut-in pictures by group and kind. Read once at start-up from
// three table files of the table archive (24); every table keeps the first row of a key. The one
// instance is a global of the library, reached through VaCSingleton<RaCNpcDB>. Main thread only.
#pragma once

#include "RaCTableSet.h"
#include "RaItemRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <unordered_map>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

// "NPC_EX.clt".
struct RaNpcZoneProp
{
    int32_t nNpcID;
    char16_t szName[RA_ITEM_NAME_SIZE];
    int32_t nCutInGroup;
    float fUnused;
};

// "MATCHING_NPC_EFFECT.clt".
struct RaNpcShellProp
{
    int32_t nShellID;
    int32_t nEffect;
};

// "MATCHING_NPC_CUT_IN.clt": stored under group times 10 plus kind.
struct RaNpcCutInProp
{
    int32_t nGroup;
    int32_t nKind;
    char szPicture[RA_CODE_NAME_SIZE]; // "CutIn\%s.gif" in the UI archive
};

class RaCNpcDB : public VaCSingleton<RaCNpcDB>
{
  public:
    enum TABLE
    {
        TABLE_ZONE_PROPS,
        TABLE_SHELL_PROPS,
        TABLE_CUT_INS,
        TABLE_COUNT
    };

    RaCNpcDB();
    ~RaCNpcDB() override;
    RaCNpcDB(const RaCNpcDB &) = delete;
    RaCNpcDB &operator=(const RaCNpcDB &) = delete;

    // The three files in order; 1, or 0 with a log line at the first that fails.
    int Init();
    int Reload();
    static const char *GetFileName(int table);
    int LoadRows(int table, DecryptManager &data, const char *name);
    int LoadNpcZoneProps(KoCIRD *archive, const char *name);
    int LoadNpcShellProps(KoCIRD *archive, const char *name);
    int LoadNpcCutInProps(KoCIRD *archive, const char *name);

    const RaNpcZoneProp *FindNpcZoneProp(int npcID) const;
    const RaNpcShellProp *FindNpcShellProp(int shellID) const;
    // The picture name of the cut-in under group times 10 plus kind, or null.
    const char *FindNpcCutIn(int group, int kind) const;

  private:
    RaCTableSet m_Tables;
    void ReadRow(int table, RaCTableReader &t);

    std::unordered_map<int32_t, RaNpcZoneProp> m_ZoneProps;
    std::unordered_map<int32_t, RaNpcShellProp> m_ShellProps;
    std::unordered_map<int32_t, RaNpcCutInProp> m_CutIns;
};

extern RaCNpcDB g_RaCNpcDB;
