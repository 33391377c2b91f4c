/*
 * Keeps the players of an episode in a list and shows the first eight of them in row frames, the
 * player at list position n in row n. UpdateHPInfo and SetStatus change the list and then call
 * Refresh, which rewrites the rows from it; Update runs once a frame and only recolours rows
 * through Blink. InitFrame has to run first, because it fills the row pointers; until then Refresh
 * and Blink find no rows and skip them. Refresh and Blink must count positions the same way, or a
 * status colour would land on another player's row.
 */
#include "RaCGameEpisodeUserList.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaGameText.h"
#include "SBMSGPlainRecords.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MProgressBar.h"
#include "MStatic.h"

#include <algorithm>

namespace
{
using Row = RaCGameUserListControlFrameBody;

// The class record takes a creation function without arguments, so the row number is compiled in
// as a template argument. CreateRow<2> makes the row that uses ROW_SPECS[2].
template <int N> MObject *CreateRow()
{
    return new Row(N);
}

template <class T> MObject *CreateObject()
{
    return new T;
}

// The child with the id as the kit class, or null.
constexpr float BLINK_PERIOD = 1.0f;
// The phase runs from 0 to BLINK_PERIOD and the colour is on above this value, so each cycle
// starts with the white part.
constexpr float BLINK_ON_AFTER = 0.5f;
} // namespace

// ---- the rows -------------------------------------------------------------------------------------

const Row::RowSpec Row::ROW_SPECS[Row::ROWS] = {
    {"RaCGameUserListControlFrameBody1", 0x2085540, 0x5509, 0x5517, 0x5525},
    {"RaCGameUserListControlFrameBody2", 0x2085541, 0x5510, 0x5518, 0x5526},
    {"RaCGameUserListControlFrameBody3", 0x2085542, 0x5511, 0x5519, 0x5527},
    {"RaCGameUserListControlFrameBody4", 0x2085543, 0x5512, 0x5520, 0x5528},
    {"RaCGameUserListControlFrameBody5", 0x2085544, 0x5513, 0x5521, 0x5529},
    {"RaCGameUserListControlFrameBody6", 0x2085545, 0x5514, 0x5522, 0x5530},
    {"RaCGameUserListControlFrameBody7", 0x2085546, 0x5515, 0x5523, 0x5531},
    {"RaCGameUserListControlFrameBody8", 0x2085547, 0x5516, 0x5524, 0x5532},
};

MClassRecord Row::s_Classes[Row::ROWS] = {
    {ROW_SPECS[0].name, &RaCFrameCommon::s_Class, CreateRow<0>, ROW_SPECS[0].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[1].name, &RaCFrameCommon::s_Class, CreateRow<1>, ROW_SPECS[1].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[2].name, &RaCFrameCommon::s_Class, CreateRow<2>, ROW_SPECS[2].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[3].name, &RaCFrameCommon::s_Class, CreateRow<3>, ROW_SPECS[3].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[4].name, &RaCFrameCommon::s_Class, CreateRow<4>, ROW_SPECS[4].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[5].name, &RaCFrameCommon::s_Class, CreateRow<5>, ROW_SPECS[5].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[6].name, &RaCFrameCommon::s_Class, CreateRow<6>, ROW_SPECS[6].classId, MClassRecord::REGISTER_LATER},
    {ROW_SPECS[7].name, &RaCFrameCommon::s_Class, CreateRow<7>, ROW_SPECS[7].classId, MClassRecord::REGISTER_LATER},
};

// The clamp keeps m_nRow within 0 to 7, so ROW_SPECS, s_Classes and the list's m_pRows can be
// indexed by it without another check.
Row::RaCGameUserListControlFrameBody(int row)
    : m_nRow(std::clamp(row, 0, ROWS - 1)), m_pHPBar(nullptr), m_pName(nullptr), m_pGrade(nullptr),
      m_dwTextColour(COLOUR_WHITE), m_nHPMax(0), m_nHPCur(0), m_nGrade(0)
{
}

const MClassRecord *Row::GetRuntimeClass() const
{
    return &s_Classes[m_nRow];
}

// A control missing from the page leaves its pointer null, and RefreshRow skips that part of the
// row.
void Row::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const RowSpec &spec = ROW_SPECS[m_nRow];
    m_pHPBar = RaChildAs<MProgressBar>(this, spec.hpBar);
    m_pName = RaChildAs<MEditBox>(this, spec.nameBox);
    m_pGrade = RaChildAs<MStatic>(this, spec.gradeBadge);
}

void Row::BringToFront()
{
    RefreshRow();
}

void Row::SetHP(int32_t hpMax, int32_t hpCur)
{
    m_nHPMax = hpMax;
    m_nHPCur = hpCur;
    RefreshRow();
}

void Row::SetTextColour(uint32_t colour)
{
    m_dwTextColour = colour;
    RefreshRow();
}

// Unlike SetHP and SetTextColour, this and SetGrade only store the value. It reaches the controls
// with the next RefreshRow, which the list calls after setting both.
void Row::SetName(const std::string &name)
{
    m_Name = name;
}

void Row::SetGrade(int32_t grade)
{
    m_nGrade = grade;
}

void Row::RefreshRow()
{
    // A negative maximum also forces the current value to 0: maximum -1 with current 50 gives 0.
    const int32_t hpCur = m_nHPMax < 0 || m_nHPCur < 0 ? 0 : m_nHPCur;
    if (m_pHPBar)
    {
        m_pHPBar->SetMax(m_nHPMax);
        m_pHPBar->SetValue(hpCur);
    }
    // Grades count from 1 and picture frames from 0, so grade 3 shows frame 2. Subtracting 1 from
    // INT32_MIN would overflow in 32 bits; the wider type and the lower limit keep it at
    // INT32_MIN.
    if (m_pGrade)
        if (MIPlayer *image = m_pGrade->GetImage())
            // In 64 bits: the server's grade may be any value.
            image->SetFrame(static_cast<int32_t>(std::max<int64_t>(int64_t{m_nGrade} - 1, INT32_MIN)));
    if (m_pName)
    {
        m_pName->SetText(m_Name.c_str());
        m_pName->SetTextColor(m_dwTextColour);
    }
}

int Row::GetRow() const
{
    return m_nRow;
}

uint32_t Row::GetTextColour() const
{
    return m_dwTextColour;
}

const std::string &Row::GetName() const
{
    return m_Name;
}

// ---- the list -------------------------------------------------------------------------------------

MClassRecord RaCGameEpisodeUserList::s_Class("RaCGameEpisodeUserList", &RaCCustomFrame::s_Class,
                                             CreateObject<RaCGameEpisodeUserList>, 0x2085500,
                                             MClassRecord::REGISTER_LATER);

RaCGameEpisodeUserList::RaCGameEpisodeUserList() : m_pRows{}, m_fClock(0.0f), m_fPhase(0.0f)
{
}

RaCGameEpisodeUserList::~RaCGameEpisodeUserList() = default;

const MClassRecord *RaCGameEpisodeUserList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameEpisodeUserList::InitFrame()
{
    RaCCustomFrame::InitFrame();
    const POINT position = {LEFT, TOP};
    SetPosition(&position);
    // Rows are stored by their own row number and not by their order in the page. A row the page
    // lacks leaves a null entry, which the other methods test for.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCFrameCommon *child = AsFrame(static_cast<MIBase2D *>(p->item)))
        {
            child->InitFrame();
            if (auto *row = dynamic_cast<Row *>(child))
                m_pRows[row->GetRow()] = row;
        }
    Refresh();
    SetOrder(ORDER);
}

int RaCGameEpisodeUserList::GetGroup()
{
    return GROUP;
}

// Adds nothing and returns the number of rectangles the caller's list already holds.
int RaCGameEpisodeUserList::GetRectList(std::vector<RECT> *list)
{
    return list ? static_cast<int>(list->size()) : 0;
}

// Works by mark and sweep. With players 1, 2 and 3 listed and entries for 2 and 4, the marks of
// all three are cleared, 2 is updated, 4 is appended, and 1 and 3 are removed. Null entries or a
// count of 0 empty the list.
void RaCGameEpisodeUserList::UpdateHPInfo(const SBMSG::PLAYER_HP_INFO *entries, size_t count)
{
    ClearPresent();
    for (size_t i = 0; entries && i < count; ++i)
        Upsert(entries[i].idChar, entries[i].hpMax, entries[i].hpCur, entries[i].grade);
    RemoveAbsent();
}

void RaCGameEpisodeUserList::ClearPresent()
{
    for (RaSEpisodeUserInfo &user : m_Users)
        user.bPresent = 0;
}

void RaCGameEpisodeUserList::Upsert(int32_t idChar, int32_t hpMax, int32_t hpCur, int32_t grade)
{
    auto found = std::find_if(m_Users.begin(), m_Users.end(),
                              [idChar](const RaSEpisodeUserInfo &user) { return user.idChar == idChar; });
    // A known player keeps list position and running status; only the HP, grade and mark change.
    // Replacing the whole record would stop a blink at each HP list.
    if (found != m_Users.end())
    {
        found->hpMax = hpMax;
        found->hpCur = hpCur;
        found->grade = grade;
        found->bPresent = 1;
    }
    else
    {
        RaSEpisodeUserInfo user;
        user.idChar = idChar;
        user.hpMax = hpMax;
        user.hpCur = hpCur;
        user.grade = grade;
        user.bPresent = 1;
        // New players go to the end, so nobody already shown changes rows. The status fields keep
        // their zero defaults, which means white text.
        m_Users.push_back(user);
    }
    Refresh();
}

void RaCGameEpisodeUserList::RemoveAbsent()
{
    m_Users.remove_if([](const RaSEpisodeUserInfo &user) { return user.bPresent == 0; });
    Refresh();
}

void RaCGameEpisodeUserList::SetStatus(int32_t idChar, int32_t type, int32_t bStart)
{
    for (RaSEpisodeUserInfo &user : m_Users)
        if (user.idChar == idChar)
        {
            user.nStatusType = type;
            user.bStatusActive = bStart;
            // The start time is taken from the list's own clock, which Blink compares it with; a
            // repeated status message therefore restarts the two seconds of the red blink.
            user.fStatusTime = m_fClock;
            break;
        }
    Refresh();
}

void RaCGameEpisodeUserList::Refresh()
{
    // All rows are hidden first, so that rows left over after the list has shrunk do not stay
    // visible.
    for (Row *row : m_pRows)
        if (row)
            row->Show(false);
    RaCEpisodeInfoMgr *episode = RaCEpisodeInfoMgr::GetSingletonPtr();
    int index = 0;
    for (const RaSEpisodeUserInfo &user : m_Users)
    {
        if (index >= Row::ROWS)
            break;
        // The index advances even when the row is missing, so that player is not shown and the
        // later ones keep their rows. From the ninth player on, nobody is shown until someone
        // ahead leaves.
        Row *row = m_pRows[index++];
        if (!row)
            continue;
        row->SetHP(user.hpMax, user.hpCur);
        // A player the episode does not name keeps the row's former name.
        if (const char16_t *name = episode ? episode->GetMemberName(user.idChar) : nullptr)
        {
            char narrow[NAME_BYTES] = {};
            WideToMulti(name, narrow, NAME_BYTES);
            row->SetName(narrow);
        }
        row->SetGrade(user.grade);
        // Only inactive players are reset to white here. The colour of an active status is left to
        // the next Blink.
        if (user.bStatusActive == 0)
            row->SetTextColour(COLOUR_WHITE);
        row->RefreshRow();
        row->Show(true);
    }
}

void RaCGameEpisodeUserList::Blink()
{
    const bool on = IsBlinkOn();
    int index = 0;
    for (RaSEpisodeUserInfo &user : m_Users)
    {
        if (index >= Row::ROWS)
            break;
        Row *row = m_pRows[index++];
        if (!row || user.bStatusActive == 0)
            continue;
        uint32_t colour = COLOUR_WHITE;
        switch (user.nStatusType)
        {
        case STATUS_BLINK_RED:
            colour = on ? COLOUR_RED : COLOUR_WHITE;
            // The red blink ends after two seconds; its last colour stays until the next refresh.
            if (user.fStatusTime + BLINK_SECONDS < m_fClock)
            {
                user.bStatusActive = 0;
                user.fStatusTime = 0.0f;
            }
            break;
        case STATUS_GREY:
            colour = COLOUR_GREY;
            break;
        case STATUS_BLINK_CYAN:
            colour = on ? COLOUR_CYAN : COLOUR_WHITE;
            break;
        default:
            break;
        }
        row->SetTextColour(colour);
    }
}

void RaCGameEpisodeUserList::Update(float seconds)
{
    // Blink runs before the clocks move, so it works with the times of the previous frame.
    Blink();
    m_fClock += seconds;
    m_fPhase += seconds;
    // The phase restarts at 0 and drops the excess, so the real period depends on the frame time.
    // With frames of 0.25 seconds it takes the values 0, 0.25, 0.5, 0.75 and 1.0 and then 0 again:
    // three frames white, two coloured.
    if (m_fPhase > BLINK_PERIOD)
        m_fPhase = 0.0f;
}

const std::list<RaSEpisodeUserInfo> &RaCGameEpisodeUserList::GetUsers() const
{
    return m_Users;
}

RaCGameUserListControlFrameBody *RaCGameEpisodeUserList::GetRowFrame(int row) const
{
    return row >= 0 && row < Row::ROWS ? m_pRows[row] : nullptr;
}

float RaCGameEpisodeUserList::GetClock() const
{
    return m_fClock;
}

bool RaCGameEpisodeUserList::IsBlinkOn() const
{
    return m_fPhase > BLINK_ON_AFTER;
}
