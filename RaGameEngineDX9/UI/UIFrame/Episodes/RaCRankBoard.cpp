/*
 * Keeps a window of up to five ranking rows and notices when the player's own rank has moved since
 * the last update. The rows go in first through SetRankRow; SetMyRank then names the player's row
 * and compares its rank with the remembered one, so the other order would compare a stale rank.
 * Around a device reset Invalidate gives the font back and Restore makes it again, while the
 * picture sheet is loaded once and held until the destructor.
 */
#include "RaCRankBoard.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr float BLINK_SECONDS = 0.3f;
constexpr float CHANGE_SECONDS = 3.5f;
} // namespace

RaCRankBoard::RaCRankBoard()
    : m_nSheet(0), m_pFont(nullptr), m_nParticipants(0), m_nTopScore(0), m_Rows(), m_rcText(), m_nMyRow(0),
      m_nRankChange(CHANGE_NONE), m_nPreviousRank(NO_RANK)
{
}

RaCRankBoard::~RaCRankBoard()
{
    ReleaseSheet();
}

void RaCRankBoard::ClearRanks()
{
    m_nParticipants = 0;
    // Only the flag is cleared: name, score and rank keep their old values, so a reader has to
    // look at used first.
    for (RANKROW &row : m_Rows)
        row.used = 0;
}

void RaCRankBoard::SetRankRow(int index, const char *name, int score, int rank)
{
    if (index < 0 || index >= ROWS)
        return;
    RANKROW &row = m_Rows[index];
    row.used = 1;
    // The length stops at 27 bytes, which leaves room for the terminator; a null name becomes an
    // empty one.
    const size_t length = name ? strnlen(name, NAME_BYTES - 1) : 0;
    if (length)
        std::memcpy(row.name, name, length);
    row.name[length] = '\0';
    row.score = score;
    row.rank = rank;
}

void RaCRankBoard::SetMyRank(int index, int participants, int topScore)
{
    // The process names a row of its window of five; another index has no rank to compare.
    if (index < 0 || index >= ROWS)
        return;
    m_nMyRow = index;
    m_nParticipants = participants;
    m_nTopScore = topScore;
    const int32_t rank = m_Rows[index].rank;
    if (rank != m_nPreviousRank)
    {
        // A smaller number is the better rank. The first update compares with NO_RANK (100000), so
        // a rank of 7 counts as improved and starts both alarms. An unchanged rank leaves the last
        // change standing.
        m_nRankChange = rank < m_nPreviousRank ? CHANGE_IMPROVED : CHANGE_DROPPED;
        m_BlinkAlarm.Set(BLINK_SECONDS, INT_MAX);
        m_ChangeAlarm.Set(CHANGE_SECONDS, 0);
    }
    m_nPreviousRank = rank;
}

const RaCRankBoard::RANKROW &RaCRankBoard::GetRow(int index) const
{
    // An index out of range reads the nearest row: -1 gives row 0 and 9 gives row 4.
    return m_Rows[std::clamp(index, 0, ROWS - 1)];
}

int RaCRankBoard::GetMyRow() const
{
    return m_nMyRow;
}

int RaCRankBoard::GetParticipants() const
{
    return m_nParticipants;
}

int RaCRankBoard::GetTopScore() const
{
    return m_nTopScore;
}

int RaCRankBoard::GetRankChange() const
{
    return m_nRankChange;
}

int RaCRankBoard::GetPreviousRank() const
{
    return m_nPreviousRank;
}

const KoAlarm &RaCRankBoard::GetBlinkAlarm() const
{
    return m_BlinkAlarm;
}

const KoAlarm &RaCRankBoard::GetChangeAlarm() const
{
    return m_ChangeAlarm;
}

const RECT &RaCRankBoard::GetTextRect(int index) const
{
    return m_rcText[std::clamp(index, 0, ROWS - 1)];
}

int RaCRankBoard::GetSheet() const
{
    return m_nSheet;
}

VaCFont *RaCRankBoard::GetFont() const
{
    return m_pFont;
}

void RaCRankBoard::ReleaseSheet()
{
    if (m_nSheet)
        if (RaIUITextureDB *table = GetUITexDB())
            table->ReleaseTexture(m_nSheet);
    // Zeroed even without a texture table, so a second call does nothing and Restore would load
    // again.
    m_nSheet = 0;
}

void RaCRankBoard::Finish()
{
    ReleaseElementFont(m_pFont);
}

int RaCRankBoard::GetID()
{
    return ID;
}

void RaCRankBoard::Restore()
{
    RaCResizeFrame::Restore();
    SetParams(POS_X, POS_Y);
    for (int k = 0; k < ROWS; ++k)
    {
        // Row 2, for example, spans 193 + 15 x 2 = 223 to 238.
        const LONG top = TEXT_TOP + TEXT_HEIGHT * k;
        m_rcText[k] = {TEXT_LEFT, top, TEXT_RIGHT, top + TEXT_HEIGHT};
    }
    // Every reset makes the font again; the sheet stays loaded across resets.
    ReleaseElementFont(m_pFont);
    m_pFont = CreateElementFont(FONT_TYPE, FONT_HEIGHT);
    // A load that answered 0 is tried again at the next reset.
    if (!m_nSheet)
        if (RaIUITextureDB *table = GetUITexDB())
            m_nSheet = table->LoadTexture(SHEET_WIDTH, SHEET_HEIGHT, "print_rank.tga", RAIRD_UI);
}

void RaCRankBoard::Invalidate()
{
    ReleaseElementFont(m_pFont);
}

void RaCRankBoard::OnShow()
{
}

void RaCRankBoard::OnHide()
{
}

void RaCRankBoard::Draw(VaCSprite *)
{
}

void RaCRankBoard::OnPicked(int, int)
{
    ShowGameHelp(HELP_PAGE);
}
