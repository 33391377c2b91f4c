// RaCEpisodeResultData: the decoded result of an ordinary episode (MSG_GAME_EPISODE_RESULT_NTF) that
// the episode-clear screens show over several seconds: every player's points and grade, the booty
// and booty box items each won, the power-up mark, and my level-ups during the result. The result
// process fills it through its screen-call rows; the frames read it.
//
// One instance lives for the whole run (a static object of the game library); GetInstance answers
// the newest living one, so a test's own instance stands in for it while it lives. The wire lists
// are outside input: counts never read past the lists, unknown kinds only select records.
#pragma once

#include "RaITEMINFO.h"

#include "SbMsgRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SBMSG
{
struct MSG_GAME_EPISODE_RESULT_NTF;
}

// Where a wire item of a result comes from: the decoding of its serial and count differs.
enum RaWireItemSource
{
    RA_WIRE_BOOTY = 0,
    RA_WIRE_RACE_BONUS = 1,
    RA_WIRE_BOOTY_BOX = 2,
};

// The wire item {packed id, value 1, value 2} as an item record: kind from the top 8 bits, type id
// from the low 24, both signed; serial and count by the source and kind. A belonging's individual-
// item flag comes from the item table (no record: not individual).
RaITEMINFO RaDecodeResultItem(const SBMSG::ITEM_REF &wire, RaWireItemSource source);
// Whether the item is a belonging kept with its serial (the booty's individual list).
bool RaIsIndividualBelonging(int32_t kind, int32_t itemType);
// "A+" to "F" for grades 0 to 12; an empty text for any other grade.
const char *RaGradeLetters(int32_t grade);

// A booty item with its index in the itemBooty list of its contents, which goes back to the server
// when the item is dumped.
struct RaBootyRecord
{
    RaITEMINFO item;
    int32_t bootyIndex = 0;
};

struct RaEpisodeResultEntry
{
    enum
    {
        GRADE_FAILED = 12,
        NAME_BYTES = 100, // at most 99 bytes of text
    };

    int32_t GetCharId() const;
    int32_t GetPoint() const;
    int32_t GetGrade() const;
    // A grade outside 0 to 12 counts as not failed.
    bool IsFailed() const;

    SBMSG::EPISODE_POINT_INFO points = {};
    std::string name;
    std::vector<RaBootyRecord> booty;
    std::vector<RaBootyRecord> individualBooty;
    RaITEMINFO bootyBoxItem; // all zero when none
    uint8_t powerUp = 0;
};

// A level-up during the result as the result process hands it on: the level, then the current and
// maximum experience the clear screens animate to.
struct RaLevelUpRecord
{
    int32_t level = 0;
    int32_t expMax = 0;     // read as the current experience after the level-up
    int32_t skillPoint = 0; // read as the maximum experience after the level-up
};
static_assert(sizeof(RaLevelUpRecord) == 12);

class RaCEpisodeResultData
{
  public:
    enum
    {
        GAME_DETAIL_MY_CHAR = 1,
    };

    RaCEpisodeResultData();
    ~RaCEpisodeResultData();
    RaCEpisodeResultData(const RaCEpisodeResultData &) = delete;
    RaCEpisodeResultData &operator=(const RaCEpisodeResultData &) = delete;

    // The newest living instance, null when none.
    static RaCEpisodeResultData *GetInstance();

    // The body of MSG_GAME_EPISODE_RESULT_NTF (null changes nothing but the others' list).
    void SetEpisodeResult(const SBMSG::MSG_GAME_EPISODE_RESULT_NTF *body);
    void ClearOthers();
    void AddLevelUp(int32_t level, int32_t value2, int32_t value3);
    void ClearLevelUps();
    // The experience gain of the last MSG_GAME_CHAR_EXP_NTF, which the clear screens show.
    void SetLastExp(int32_t expUp);
    int32_t GetLastExp() const;

    const RaEpisodeResultEntry &GetMyEntry() const;
    int GetOtherCount() const;
    // Null when the index is outside the list.
    const RaEpisodeResultEntry *GetOther(int index) const;
    std::vector<RaLevelUpRecord> GetLevelUps() const;
    // The first record of my list with that booty index taken out; nothing when none has it.
    void RemoveBootyItem(int32_t bootyIndex);
    void RemoveIndividualBooty(int32_t bootyIndex);
    // My booty box item zeroed (dumped).
    void ClearMyBootyBoxItem();

  private:
    RaEpisodeResultEntry m_My;
    std::vector<RaEpisodeResultEntry> m_Others;
    std::vector<RaLevelUpRecord> m_LevelUps;
    int32_t m_nLastExp;
    RaCEpisodeResultData *m_pPrevious; // the instance this one stands in for

    static RaCEpisodeResultData *ms_pInstance;
};
