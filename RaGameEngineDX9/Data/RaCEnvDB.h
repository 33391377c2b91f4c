// RaCEnvDB: the read-only catalogue of the game's places and staged matches: episodes (completed
// from their detail rows), schools, grade-up conditions, lobbies, guide boards, go targets, the
// moves between fields, the fields that bar options, the unique monsters' special effects, the
// fields and the guide boards' area information. Read once at start-up from twelve table files of
// the table archive (24). It also keeps the current field id and finds the route of fewest field
// moves between two fields. The one instance is the exported global g_RaCEnvDB, also reached
// through VaCSingleton<RaCEnvDB>. Main thread only.
#pragma once

#include "RaCTableSet.h"
#include "RaItemRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class DecryptManager;
class KoCIRD;
class RaCTableReader;

// "EPISODE_DETAIL.clt": 22 values; they complete the episode of value 1.
struct RaEpisodeDetail
{
    int32_t nValue[22];
};

// "EPISODE.clt" with fields 7 to 16 from its detail row (0 without one).
struct RaEpisode
{
    int32_t nEpisodeID;
    char16_t szName[29];
    char16_t szDesc[RA_ITEM_DESC_SIZE];
    char16_t szGuideText[513];
    char16_t szShortText[25];
    uint8_t byMode;
    int32_t nLevel;      // detail 15
    uint8_t byDetail16;  // detail 16
    uint8_t byRoomCount; // detail 17: compared with the room's own count
    uint8_t byDetail18;  // detail 18
    uint8_t byMinTeams;  // detail 19
    uint8_t byMaxTeams;  // detail 20
    uint8_t byDetail21;  // detail 21
    int32_t nZero1;      // always 0
    int32_t nZero2;      // always 0
    uint8_t byDetail22;  // detail 22
    int32_t nLast;       // row value 7
};

struct RaSchool
{
    int32_t nSchoolID;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szName[RA_ITEM_NAME_SIZE];
};

struct RaGradeUpCondition
{
    int32_t nGrade;
    char16_t szName[RA_ITEM_NAME_SIZE];
    char16_t szDesc[101];
    char16_t szText[51];
};

struct RaLobby
{
    int32_t nLobbyID;
    char16_t szName[29];
    char16_t szDesc[129];
};

struct RaGuideBoard
{
    int32_t nBoardID;
    char16_t szName[25];
};

struct RaGoTarget
{
    int32_t nTargetID;
    int32_t nFieldID;
    int32_t nX;
    int32_t nZ;
};

// "FIELD_MOVE_PRM.clt": a move from a field through one of its warps to a neighbouring field.
struct RaGoField
{
    int32_t nFromField;
    int32_t nWarpID;
    int32_t nToField;
};

struct RaUniqueMonSpEffect
{
    int32_t nMonsterID;
    int32_t nSkillID;
    int32_t nMsgValue;
    char szCodeName[RA_CODE_NAME_SIZE];
    char16_t szNotice[RA_ITEM_NAME_SIZE];
};

struct RaField
{
    int32_t nFieldID;
    char szMapName[RA_CODE_NAME_SIZE]; // folder and file names under the map folder
    char16_t szName[RA_ITEM_NAME_SIZE];
};

struct RaGuideBoardAreaInfo
{
    int32_t nValue1;
    char16_t szText1[33];
    int32_t nValue2;
    char16_t szText2[29];
    char16_t szText3[51];
    char16_t szText4[301];
    int32_t nValue3;
    int32_t nValue4;
};

class RaCEnvDB : public VaCSingleton<RaCEnvDB>
{
  public:
    enum TABLE
    {
        TABLE_EPISODE_DETAIL,
        TABLE_EPISODE,
        TABLE_SCHOOL,
        TABLE_GRADE_UP,
        TABLE_LOBBY,
        TABLE_GUIDE_BOARD,
        TABLE_GO_TARGET,
        TABLE_GO_FIELD,
        TABLE_NO_OPTION_FIELD,
        TABLE_UNIQUE_MON_SP_EFFECT,
        TABLE_FIELD,
        TABLE_AREA_INFO,
        TABLE_COUNT
    };

    RaCEnvDB();
    ~RaCEnvDB() override;
    RaCEnvDB(const RaCEnvDB &) = delete;
    RaCEnvDB &operator=(const RaCEnvDB &) = delete;

    // The tables in order; 1, or 0 with a log line at the first that fails.
    int Init();
    // Empties every table (the current field id stays), then Init.
    int Reload();
    void Finish();
    static const char *GetFileName(int table);
    // The rows of one file from deciphered bytes; episode rows join the detail rows read last.
    int LoadRows(int table, DecryptManager &data, const char *name);
    int LoadEpisode(KoCIRD *archive, const char *episodeFile, const char *detailFile);
    int LoadSchool(KoCIRD *archive, const char *name);
    int LoadGradeUpCondition(KoCIRD *archive, const char *name);
    int LoadLobby(KoCIRD *archive, const char *name);
    int LoadGuideBoard(KoCIRD *archive, const char *name);
    int LoadGoTarget(KoCIRD *archive, const char *name);
    int LoadGoField(KoCIRD *archive, const char *name);
    int LoadNoOptionField(KoCIRD *archive, const char *name);
    int LoadUniqueMonSpEffect(KoCIRD *archive, const char *name);
    int LoadField(KoCIRD *archive, const char *name);
    int LoadAreaInfo(KoCIRD *archive, const char *name);

    const RaEpisode *FindEpisode(int episodeID) const;
    const RaSchool *FindSchool(int schoolID) const;
    const RaGradeUpCondition *FindGradeUpCondition(int grade) const;
    const RaLobby *FindLobby(int lobbyID) const;
    const RaGuideBoard *FindGuideBoard(int boardID) const;
    const RaGoTarget *FindGoTarget(int targetID) const;
    const RaUniqueMonSpEffect *FindUniqueMonSpEffect(int monsterID) const;
    const RaField *FindField(int fieldID) const;
    int IsNoOptionField(int fieldID) const;
    // The moves of the route with the fewest moves (the earlier move in file order wins a tie);
    // 1 with an empty route for equal fields, 0 with an empty path when there is no route.
    int GetPath(int fromField, int toField, std::vector<RaGoField> &path) const;
    int GetCurFieldID() const;
    void SetCurFieldID(int fieldID);
    const RaEpisode *GetEpisode(int index) const;
    int GetEpisodeNum() const;
    int GetEpisodeTypeID(int index) const;
    const RaSchool *GetSchool(int index) const;
    int GetSchoolNum() const;
    int GetSchoolTypeID(int index) const;
    const RaGuideBoardAreaInfo *GetAreaInfo(int index) const;
    int GetAreaInfoCount() const;

  private:
    RaCTableSet m_Tables;
    void ReadRow(int table, RaCTableReader &t);

    std::unordered_map<int32_t, RaEpisode> m_Episodes;
    std::unordered_map<int32_t, RaSchool> m_Schools;
    std::unordered_map<int32_t, RaGradeUpCondition> m_GradeUps;
    std::unordered_map<int32_t, RaLobby> m_Lobbies;
    std::unordered_map<int32_t, RaGuideBoard> m_GuideBoards;
    std::unordered_map<int32_t, RaGoTarget> m_GoTargets;
    std::multimap<int32_t, RaGoField> m_GoFields;
    std::vector<int32_t> m_NoOptionFields;
    std::unordered_map<int32_t, RaUniqueMonSpEffect> m_UniqueMonSpEffects;
    std::unordered_map<int32_t, RaField> m_Fields;
    std::vector<RaGuideBoardAreaInfo> m_AreaInfos;
    int32_t m_nCurFieldID;
    std::unordered_map<int32_t, RaEpisodeDetail> m_Details; // only while the episodes load
};

extern RaCEnvDB g_RaCEnvDB;
