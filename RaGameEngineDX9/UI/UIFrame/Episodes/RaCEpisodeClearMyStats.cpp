/*
 * Fills in my result and then animates it from one timer, which BringToFront restarts and OnUpdate
 * reads once per tick. Each tick the same time goes to the level-up steps, then to the final gauge
 * rise, then to the points, and done flags keep finished parts from running again. The current,
 * maximum and gain values are shared: BringToFront loads them, each finished level-up replaces
 * them, and the final rise uses what is left. The avatar frame is a separate frame found through
 * the frame root, which this code shows, moves and hides.
 */
#include "RaCEpisodeClearMyStats.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaControlAs.h"
#include "RaCEpisodeClearMyAvatarFrame.h"
#include "RaCEpisodeResultData.h"
#include "RaCFrameRoot.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MProgressBar.h"

#include <cstdio>
#include <vector>

using namespace RaWindowCodes;

namespace
{
MObject *CreateEpisodeClearMyStats()
{
    return new RaCEpisodeClearMyStats;
}

constexpr float FAIL_AFTER = 1.5f;
// Level-up number k, counted from 0, runs from 2k to 2k + 2 seconds, and the final rise takes the
// slot after the last one.
constexpr float STEP_SECONDS = 2.0f;
// Longer than one step, so the avatar stays up between successive level-ups.
constexpr float AVATAR_SECONDS = 3.5f;
constexpr float POINTS_SECONDS = 3.0f;

// Null without a result store, so callers must test it; they then show an empty grade and 0
// points.
const RaEpisodeResultEntry *MyEntry()
{
    RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance();
    return store ? &store->GetMyEntry() : nullptr;
}
} // namespace

MClassRecord RaCEpisodeClearMyStats::s_Class("RaCEpisodeClearMyStats", &RaCFrameCommon::s_Class,
                                             CreateEpisodeClearMyStats, 0x2088503, MClassRecord::REGISTER_LATER);

RaCEpisodeClearMyStats::RaCEpisodeClearMyStats()
    : m_nLevelUpsShown(0), m_fLastStep(0.0f), m_bFailSent(0), m_bGaugeDone(0), m_bLevelUpsDone(0), m_bPointsDone(0),
      m_nCurrent(0), m_nMaximum(0), m_nGain(0)
{
}

const MClassRecord *RaCEpisodeClearMyStats::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCEpisodeClearMyStats::GetGroup()
{
    return 5;
}

void RaCEpisodeClearMyStats::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    if (RaCFrameCommon *avatar =
            GetFrameRoot() ? GetFrameRoot()->FindFrame(&RaCEpisodeClearMyAvatarFrame::s_Class) : nullptr)
    {
        // This replaces the corner position the avatar frame gives itself. If that frame does not
        // exist yet, the move is skipped.
        const POINT avatarAt = {AVATAR_X, AVATAR_Y};
        avatar->SetPosition(&avatarAt);
    }
    if (auto *gauge = RaControlAs<MProgressBar>(FindChildById(ID_GAUGE)))
        gauge->SetMax(GAUGE_RANGE);
}

float RaCEpisodeClearMyStats::Percent(int32_t value, int32_t maximum)
{
    // The play data or a level-up record may give no maximum.
    return maximum > 0 ? static_cast<float>(value) / static_cast<float>(maximum) * 100.0f : 0.0f;
}

// Both percentages are cut to whole numbers, not rounded: current 50, maximum 200 and gain 15 give
// "25%(+7%)", the gain being 7.5.
std::string RaCEpisodeClearMyStats::ExpText(int32_t current, int32_t maximum, int32_t gain)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%d%%(+%d%%)", static_cast<int>(Percent(current, maximum)),
                  static_cast<int>(Percent(gain, maximum)));
    return text;
}

void RaCEpisodeClearMyStats::SetText(int32_t id, const char *text)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(id)))
        box->SetText(text);
}

void RaCEpisodeClearMyStats::SetGauge(float percent)
{
    if (auto *gauge = RaControlAs<MProgressBar>(FindChildById(ID_GAUGE)))
        gauge->SetValue(static_cast<int32_t>(percent));
}

void RaCEpisodeClearMyStats::BringToFront()
{
    RaCFrameCommon::BringToFront();
    const RaEpisodeResultEntry *mine = MyEntry();
    SetText(ID_GRADE, mine ? RaGradeLetters(mine->GetGrade()) : "");
    SetText(ID_POINTS, "0");
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *info = ui ? static_cast<const RaMYAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_MY_INFO)) : nullptr;
    RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance();
    // These are starting values only: StepLevelUps overwrites all three as level-ups finish.
    // Missing play data leaves a maximum of 0, which Percent turns into 0 instead of dividing by
    // it.
    m_nCurrent = info ? info->exp : 0;
    m_nMaximum = info ? info->expMax : 0;
    m_nGain = store ? store->GetLastExp() : 0;
    SetText(ID_EXP_TEXT, ExpText(m_nCurrent, m_nMaximum, m_nGain).c_str());
    m_Timer.Reset();
    m_Timer.Start();
}

// Null when there is no frame root or the frame is not found, so both callers test the result.
static RaCEpisodeClearMyAvatarFrame *FindAvatar(RaCFrameCommon *frame)
{
    RaCFrameRoot *root = frame->GetFrameRoot();
    return root ? dynamic_cast<RaCEpisodeClearMyAvatarFrame *>(root->FindFrame(&RaCEpisodeClearMyAvatarFrame::s_Class))
                : nullptr;
}

void RaCEpisodeClearMyStats::ShowAvatar()
{
    if (RaCEpisodeClearMyAvatarFrame *avatar = FindAvatar(this))
    {
        avatar->SetDrawFlag(1);
        // Raised above the avatar frame's usual order of 150; PlaceInCorner sets that order again
        // when the avatar is hidden.
        avatar->SetOrder(AVATAR_ORDER);
        avatar->Show(true);
    }
}

void RaCEpisodeClearMyStats::HideAvatar()
{
    RaCEpisodeClearMyAvatarFrame *avatar = FindAvatar(this);
    // Once back in its corner nothing changes until the next level-up.
    if (!avatar || (!avatar->GetDrawFlag() && !avatar->IsVisible()))
        return;
    avatar->SetDrawFlag(0);
    avatar->Hide();
    avatar->PlaceInCorner();
}

// Plays the level-ups one after another. A step still running only moves the gauge and returns; a
// step whose time is over takes over its record's values and sends the effects. With two records
// and a first tick at 4.5 seconds, both are finished in this one call and the count becomes 2.
void RaCEpisodeClearMyStats::StepLevelUps(float t)
{
    RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance();
    // A copy, so the records and their number stay fixed while the effects and messages below are
    // sent, whatever happens to the store.
    const std::vector<RaLevelUpRecord> levelUps = store ? store->GetLevelUps() : std::vector<RaLevelUpRecord>();
    const int32_t n = static_cast<int32_t>(levelUps.size());
    // A late tick finishes every step it passed over, in order.
    while (!m_bLevelUpsDone && m_nLevelUpsShown < n)
    {
        const float start = STEP_SECONDS * static_cast<float>(m_nLevelUpsShown);
        if (t < start + STEP_SECONDS)
        {
            const float from = Percent(m_nCurrent, m_nMaximum);
            // Fills from the present percentage up to 100 over the step. Starting at 40, one
            // second into the step gives 40 + 60 x 1 / 2 = 70.
            SetGauge(from + (100.0f - from) * (t - start) / STEP_SECONDS);
            return;
        }
        const RaLevelUpRecord &record = levelUps[static_cast<size_t>(m_nLevelUpsShown)];
        m_nCurrent = record.expMax;
        m_nMaximum = record.skillPoint;
        // With the gain equal to the current value, StepGauge's start, current minus gain, is 0,
        // so the final rise after a level-up begins with an empty gauge.
        m_nGain = m_nCurrent;
        ++m_nLevelUpsShown;
        if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
            ui->SendToView(VIEW_LEVEL_UP, -1);
        PlayUISound(UI_SOUND_LEVEL_UP);
        ShowAvatar();
        PostMsg(SENDER_UI, GetGameDetail(DETAIL_MY_AVATAR), MSG_LEVEL_UP, 0, DWORD_PTR{0}, DWORD_PTR{0});
        // Restarts the avatar's 3.5 seconds. Level-ups finished at 2 and 4 seconds keep it shown
        // until 7.5.
        m_fLastStep = t;
        if (m_nLevelUpsShown >= n)
            m_bLevelUpsDone = 1;
        SetGauge(0.0f);
    }
}

// The final rise, held back until every level-up in the store has been shown. Without level-ups it
// runs from 0 to 2 seconds, after two of them from 4 to 6.
void RaCEpisodeClearMyStats::StepGauge(float t)
{
    RaCEpisodeResultData *store = RaCEpisodeResultData::GetInstance();
    const int32_t n = store ? static_cast<int32_t>(store->GetLevelUps().size()) : 0;
    if (m_bGaugeDone || m_nLevelUpsShown < n)
        return;
    const float start = STEP_SECONDS * static_cast<float>(m_nLevelUpsShown);
    if (t < start)
        return;
    if (t < start + STEP_SECONDS)
    {
        // The current value is taken as already containing the gain, so the rise starts below it.
        // Current 60, gain 20 and maximum 200 go from 20 to 30 percent.
        const float from = Percent(m_nCurrent - m_nGain, m_nMaximum);
        SetGauge(from + Percent(m_nGain, m_nMaximum) * (t - start) / STEP_SECONDS);
        return;
    }
    // Set once more from the values themselves, since the last tick inside the step usually stops
    // short of the end.
    SetGauge(Percent(m_nCurrent, m_nMaximum));
    m_bGaugeDone = 1;
}

void RaCEpisodeClearMyStats::StepPoints(float t)
{
    if (m_bPointsDone)
        return;
    const RaEpisodeResultEntry *mine = MyEntry();
    const int32_t point = mine ? mine->GetPoint() : 0;
    char text[16];
    // Proportional to the time: 1000 points show 500 after 1.5 seconds.
    if (t < POINTS_SECONDS)
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(t * static_cast<float>(point) / POINTS_SECONDS));
    else
    {
        // The final figure is printed from the integer, as a float cannot hold every large point
        // value exactly.
        std::snprintf(text, sizeof(text), "%d", point);
        m_bPointsDone = 1;
    }
    SetText(ID_POINTS, text);
}

void RaCEpisodeClearMyStats::OnUpdate()
{
    const float t = m_Timer.GetTime();
    const RaEpisodeResultEntry *mine = MyEntry();
    // The flag is set only once the condition has held, so an entry that is missing or not yet
    // failed is tested again on the next tick.
    if (!m_bFailSent && t > FAIL_AFTER && mine && mine->IsFailed())
    {
        if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
            ui->SendToView(VIEW_FAIL, -1);
        m_bFailSent = 1;
    }
    // Must come before StepGauge and the avatar test: both rely on the step count and last step
    // time that this call may change in the same tick.
    StepLevelUps(t);
    StepGauge(t);
    if (t - m_fLastStep >= AVATAR_SECONDS)
        HideAvatar();
    StepPoints(t);
}

int RaCEpisodeClearMyStats::GetLevelUpsShown() const
{
    return m_nLevelUpsShown;
}

bool RaCEpisodeClearMyStats::IsGaugeDone() const
{
    return m_bGaugeDone != 0;
}

bool RaCEpisodeClearMyStats::IsPointsDone() const
{
    return m_bPointsDone != 0;
}
