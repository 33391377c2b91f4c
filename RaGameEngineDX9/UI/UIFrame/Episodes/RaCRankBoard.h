// RaCRankBoard: the in-play rank board (screen element 8): the running ranking of an episode around
// the player, at most five rows with the player's row marked, the number of participants, the top
// score and whether the player's rank has just risen or fallen. The in-play ranking process fills
// it through its screen-call rows. The board keeps the ranking but draws nothing; its row font and
// its picture sheet ("print_rank.tga") are made at each device reset, the font given back at a loss
// and the sheet when the board goes.
#pragma once

#include "RaCResizeFrame.h"

#include "KoTimer.h"

#include <cstdint>

class RaCRankBoard : public RaCResizeFrame
{
  public:
    enum
    {
        ID = 8,
        ROWS = 5,
        NAME_BYTES = 28, // 27 bytes and the terminator
        POS_X = 20,
        POS_Y = 115,
        TEXT_LEFT = 20,
        TEXT_TOP = 193,
        TEXT_RIGHT = 380,
        TEXT_HEIGHT = 15,
        FONT_TYPE = 3,
        FONT_HEIGHT = 13,
        SHEET_WIDTH = 256,
        SHEET_HEIGHT = 512,
        HELP_PAGE = 531,
        CHANGE_NONE = 0,
        CHANGE_IMPROVED = 1,
        CHANGE_DROPPED = 2,
        NO_RANK = 100000, // the previous rank before the first update
    };
    struct RANKROW
    {
        int32_t used;
        char name[NAME_BYTES];
        int32_t score;
        int32_t rank;
    };

    RaCRankBoard();
    ~RaCRankBoard() override;

    // No participants and every row free.
    void ClearRanks();
    // Row index (0 to 4; another is ignored) used with the name, cut to 27 bytes.
    void SetRankRow(int index, const char *name, int score, int rank);
    // My row (0 to 4; another is ignored), the participants and the top score; the rank change
    // against the rank of the last update, with both alarms started when it changed.
    void SetMyRank(int index, int participants, int topScore);

    const RANKROW &GetRow(int index) const; // index 0 to 4
    int GetMyRow() const;
    int GetParticipants() const;
    int GetTopScore() const;
    int GetRankChange() const;
    int GetPreviousRank() const;
    const KoAlarm &GetBlinkAlarm() const;
    const KoAlarm &GetChangeAlarm() const;
    const RECT &GetTextRect(int index) const; // index 0 to 4
    int GetSheet() const;
    VaCFont *GetFont() const;

    void Finish() override;
    int GetID() override;
    // The position, the rows' rectangles, the row font and the picture sheet.
    void Restore() override;
    // The device is lost: the font goes.
    void Invalidate() override;
    void OnShow() override;
    void OnHide() override;
    // The board draws nothing.
    void Draw(VaCSprite *sprite) override;
    // The board's help page.
    void OnPicked(int x, int y) override;

  private:
    void ReleaseSheet();

    int32_t m_nSheet; // "print_rank.tga" in the UI texture table, 0 when not loaded
    VaCFont *m_pFont; // the holder's 3D library's, null when not made
    int32_t m_nParticipants;
    int32_t m_nTopScore;
    RANKROW m_Rows[ROWS];
    RECT m_rcText[ROWS];
    int32_t m_nMyRow;
    int32_t m_nRankChange;
    int32_t m_nPreviousRank;
    KoAlarm m_BlinkAlarm;
    KoAlarm m_ChangeAlarm;
};
