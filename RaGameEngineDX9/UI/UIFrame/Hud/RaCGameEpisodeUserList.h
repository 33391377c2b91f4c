// RaCGameEpisodeUserList and its eight row frames: the players of an episode at the screen's left
// edge (page "EpisodeGame.mpd", group 23, loaded in episode fields), each row with name, grade badge
// and HP bar. The server's periodic HP list adds and updates the players and drops those it no
// longer names; a player's status message makes the row's text grey, or blink red or cyan. The
// list catches no pointer. The rows differ only in class name, class id and control ids, which a
// table gives them.
#pragma once

#include "RaCCustomFrame.h"
#include "RaCFrameCommon.h"

#include "MClassRecord.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class MEditBox;
class MProgressBar;
class MStatic;

namespace SBMSG
{
struct PLAYER_HP_INFO;
}

// One player of the list.
struct RaSEpisodeUserInfo
{
    int32_t idChar = 0;
    int32_t hpMax = 0;
    int32_t hpCur = 0;
    int32_t grade = 0;
    int32_t bStatusActive = 0; // bStart of the last status message
    int32_t nStatusType = 0;   // type of the last status message
    int32_t bPresent = 0;      // named by the last HP list
    float fStatusTime = 0.0f;  // the list's clock when the last status message came
};

// A row: HP bar, name box and grade badge, found by the row's ids.
class RaCGameUserListControlFrameBody : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ROWS = 8,
    };
    enum : uint32_t
    {
        COLOUR_WHITE = 0xFFFFFFFF,
    };
    struct RowSpec
    {
        const char *name;
        uint32_t classId;
        int32_t hpBar;
        int32_t nameBox;
        int32_t gradeBadge;
    };
    static const RowSpec ROW_SPECS[ROWS];
    // "RaCGameUserListControlFrameBody1" (0x2085540) to "...Body8" (0x2085547), made from page data.
    static MClassRecord s_Classes[ROWS];

    explicit RaCGameUserListControlFrameBody(int row);

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; the three controls found by the row's ids.
    void InitFrame() override;
    // The row shown again from its values.
    void BringToFront() override;

    void SetHP(int32_t hpMax, int32_t hpCur);
    void SetTextColour(uint32_t colour);
    void SetName(const std::string &name);
    void SetGrade(int32_t grade);
    // The bar (a negative maximum or current as 0), the badge's picture grade - 1, the name in the
    // row's colour.
    void RefreshRow();

    int GetRow() const;
    uint32_t GetTextColour() const;
    const std::string &GetName() const;

  private:
    int m_nRow;
    MProgressBar *m_pHPBar;
    MEditBox *m_pName;
    MStatic *m_pGrade;
    uint32_t m_dwTextColour;
    int32_t m_nHPMax;
    int32_t m_nHPCur;
    std::string m_Name;
    int32_t m_nGrade;
};

class RaCGameEpisodeUserList : public RaCCustomFrame
{
  public:
    enum : int32_t
    {
        GROUP = 23,
        ORDER = 80,
        LEFT = 0,
        TOP = 180,
        NAME_BYTES = 64, // 63 bytes and the terminator
        STATUS_BLINK_RED = 0,
        STATUS_GREY = 1,
        STATUS_BLINK_CYAN = 2,
    };
    enum : uint32_t
    {
        COLOUR_WHITE = 0xFFFFFFFF,
        COLOUR_RED = 0xFFFF6464,
        COLOUR_GREY = 0xFF999999,
        COLOUR_CYAN = 0xFF7EFFF1,
    };
    static constexpr float BLINK_SECONDS = 2.0f;

    static MClassRecord s_Class; // "RaCGameEpisodeUserList", class id 0x2085500, made from page data

    RaCGameEpisodeUserList();
    ~RaCGameEpisodeUserList() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, at (0, 180); each row frame set up and kept by its class; order 80.
    void InitFrame() override;
    int GetGroup() override;
    // No rectangle: the list never catches the pointer.
    int GetRectList(std::vector<RECT> *list) override;

    // The server's HP list in its steps: every player unmarked, each entry upserted, the unmarked
    // ones erased.
    void UpdateHPInfo(const SBMSG::PLAYER_HP_INFO *entries, size_t count);
    void ClearPresent();
    void Upsert(int32_t idChar, int32_t hpMax, int32_t hpCur, int32_t grade);
    void RemoveAbsent();
    // The player's status; a player the list lacks changes nothing but the refresh.
    void SetStatus(int32_t idChar, int32_t type, int32_t bStart);
    // Every game frame: the blink, then the clock and the blink phase.
    void Update(float seconds);
    void Refresh();
    void Blink();

    const std::list<RaSEpisodeUserInfo> &GetUsers() const;
    RaCGameUserListControlFrameBody *GetRowFrame(int row) const;
    float GetClock() const;
    bool IsBlinkOn() const;

  private:
    std::list<RaSEpisodeUserInfo> m_Users;
    RaCGameUserListControlFrameBody *m_pRows[RaCGameUserListControlFrameBody::ROWS];
    float m_fClock;
    float m_fPhase;
};
