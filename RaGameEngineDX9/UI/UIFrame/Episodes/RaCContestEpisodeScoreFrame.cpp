/*
 * Shows the player's own race result with counting points, an experience gauge and bonus item
 * icons, and lets items be dumped on a trash control. ShowScore finds the player's row in the race
 * store and starts the clock; OnUpdate then drives the points and the gauge from that clock,
 * replaying the gauge once for each level-up record. A mouse press on a bonus icon starts a drag
 * and the release decides on the dump: an inventory item goes at once, a bonus item only after
 * ConfirmDump. The results stay in the store and are looked up by index at each use.
 */
#include "RaCContestEpisodeScoreFrame.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCGameError1Frame.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCRaceResultData.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaEpisodeClearItemTip.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemMath.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MProgressBar.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace RaWindowCodes;

namespace
{
MObject *CreateContestEpisodeScoreFrame()
{
    return new RaCContestEpisodeScoreFrame;
}

using Score = RaCContestEpisodeScoreFrame;

// The length of the points' count, and also the total that the gauge's runs share between them.
constexpr float COUNT_SECONDS = 3.0f;

// The two item kinds are those MayDump knows a database table for; TEAMS is the number of team
// table rows that ShowScore searches.
enum : int32_t
{
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    RED = 0xFF0000,
    TEAMS = 4,
};

RaCUIMgr *UI()
{
    return RaCUIMgr::GetSingletonPtr();
}

// Clamps to the 32-bit range, so a sum or percentage worked out in 64 bits can't wrap when it is
// stored or shown.
int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// start + the whole part of the share of gain that the time gone is of the length.
int64_t Counted(int64_t start, int32_t gain, float gone, float length)
{
    // The product is made in double, where a large gain can't overflow. The cast drops the
    // fraction towards zero: a gain of -7 after 1 of 3 seconds is -2.33 and counts as -2.
    return start + static_cast<int64_t>(static_cast<double>(gone) * gain / length);
}

// The serial number and the count are compared as well, so another item of the same type, or the
// same stack with a different count, does not pass for the dragged one.
bool SameItem(const RaITEMINFO &a, const RaITEMINFO &b)
{
    return a.itemCate == b.itemCate && a.itemType == b.itemType && a.itemSN == b.itemSN && a.count == b.count;
}
} // namespace

MClassRecord RaCContestEpisodeScoreFrame::s_Class("RaCContestEpisodeScoreFrame", &RaCFrameCommon::s_Class,
                                                  CreateContestEpisodeScoreFrame, 0x2087045,
                                                  MClassRecord::REGISTER_LATER);

RaCContestEpisodeScoreFrame::RaCContestEpisodeScoreFrame()
    : m_nMyIndex(0), m_nTeamRow(-1), m_nShownPoints(0), m_bCounting(0), m_bGaugeAnimating(0), m_nGaugeMax(0),
      m_nGaugeStart(0), m_nGaugeGain(0), m_nGaugeValue(0), m_nStep(0), m_fStepStart(0.0f), m_nDragIndex(0),
      m_bDumpAsked(0)
{
}

RaCContestEpisodeScoreFrame::~RaCContestEpisodeScoreFrame()
{
    // The drag must not point at the copy of a frame that goes.
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // Only this frame's own copy is taken off the drag; an item that another window is dragging is
    // left alone.
    if (drag && drag->GetDragItem() == &m_Dragged)
        drag->SetDragItem(nullptr);
    ReleaseIcons();
}

const MClassRecord *RaCContestEpisodeScoreFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCContestEpisodeScoreFrame::GetGroup()
{
    return 6;
}

void RaCContestEpisodeScoreFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    SetOrder(ORDER);
    // ShowScore does not clear the level-ups, so they are dropped here and in FinishFrame;
    // otherwise one result's records would replay in the next.
    m_LevelUps.clear();
    for (int k = 0; k < BONUS_ICONS; ++k)
        if (auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(ID_BONUS + k)))
        {
            icon->m_IconHolder.m_nDrawWidth = ICON_SIZE;
            icon->m_IconHolder.m_nDrawHeight = ICON_SIZE;
        }
    // The gauge shows percent.
    if (auto *gauge = RaControlAs<MProgressBar>(FindChildById(ID_GAUGE)))
        gauge->SetMax(GAUGE_RANGE);
}

// Gives a pointer into the store's own vector, so it must be fetched again after anything that
// changes the results. It is null without a store or when the index is outside the results, and
// the callers test for that.
const RaRaceCharResult *RaCContestEpisodeScoreFrame::MyResult() const
{
    RaCRaceResultData *store = RaCRaceResultData::GetInstance();
    if (!store || m_nMyIndex < 0 || static_cast<size_t>(m_nMyIndex) >= store->GetCharResults().size())
        return nullptr;
    return &store->GetCharResults()[static_cast<size_t>(m_nMyIndex)];
}

// A page without an edit box of this id is passed over silently.
void RaCContestEpisodeScoreFrame::SetText(int32_t id, const char *text)
{
    if (auto *box = RaControlAs<MEditBox>(FindChildById(id)))
        box->SetText(text);
}

// Redraws every bonus slot from the player's current items. Slots past the end of the items, or
// all of them when there is no result, are set empty so that no old picture stays behind.
void RaCContestEpisodeScoreFrame::FillIcons()
{
    const RaRaceCharResult *mine = MyResult();
    for (int k = 0; k < BONUS_ICONS; ++k)
    {
        auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(ID_BONUS + k));
        if (!icon)
            continue;
        if (mine && static_cast<size_t>(k) < mine->bonusItems.size())
        {
            const RaITEMINFO &item = mine->bonusItems[static_cast<size_t>(k)];
            icon->m_IconHolder.UpdateIconHolder(item.itemCate, item.itemType, item.count, 0, 0, 1);
        }
        else
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    }
}

void RaCContestEpisodeScoreFrame::ReleaseIcons()
{
    for (int k = 0; k < BONUS_ICONS; ++k)
        if (auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(ID_BONUS + k)))
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
}

void RaCContestEpisodeScoreFrame::FinishFrame()
{
    ReleaseIcons();
    m_Timer.Stop();
    m_LevelUps.clear();
    RaCFrameCommon::FinishFrame();
}

// ---- the counts ------------------------------------------------------------------------------------

int32_t RaCContestEpisodeScoreFrame::Percent(int64_t value, int32_t maximum)
{
    // A level-up record may give no maximum.
    return maximum > 0 ? Saturated(value * 100 / maximum) : 0;
}

void RaCContestEpisodeScoreFrame::ShowGauge()
{
    if (auto *gauge = RaControlAs<MProgressBar>(FindChildById(ID_GAUGE)))
        gauge->SetValue(Percent(m_nGaugeValue, m_nGaugeMax));
}

// Starts the display over from zero. The gauge's range and the level-up records are left as they
// are, so SetExpGauge and AddLevelUp may be called before this.
void RaCContestEpisodeScoreFrame::ShowScore()
{
    m_Timer.Reset();
    m_Timer.Start();
    m_nShownPoints = 0;
    m_bCounting = 1;
    m_bGaugeAnimating = 1;
    m_nDragIndex = 0;
    m_bDumpAsked = 0;
    m_nStep = 0;
    // Step times are measured on the clock reset above, so the first gauge run starts at 0.
    m_fStepStart = 0.0f;
    m_nMyIndex = 0;
    m_nTeamRow = -1;
    RaCRaceResultData *store = RaCRaceResultData::GetInstance();
    if (store)
    {
        // The store's rows are matched by character id, and the index found is what MyResult uses
        // from here on.
        const int32_t me = GetGameDetail(DETAIL_MY_CHAR);
        const std::vector<RaRaceCharResult> &results = store->GetCharResults();
        for (size_t i = 0; i < results.size(); ++i)
            if (results[i].charId == me)
            {
                m_nMyIndex = static_cast<int32_t>(i);
                break;
            }
    }
    const RaRaceCharResult *mine = MyResult();
    if (store && mine)
        for (int r = 0; r < TEAMS; ++r)
            if (store->GetTeamTable()[r].team == mine->team)
                m_nTeamRow = r;
    // The picture has one frame per team, chosen by the team number itself. Without a matching
    // team row it keeps the frame it has.
    if (m_nTeamRow >= 0)
        if (auto *picture = RaControlAs<MStatic>(FindChildById(ID_TEAM)))
            if (MIPlayer *image = picture->GetImage())
                image->SetFrame(store->GetTeamTable()[m_nTeamRow].team);
    RaCUIMgr *ui = UI();
    const auto *info = ui ? static_cast<const RaMYAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_MY_INFO)) : nullptr;
    const int total = info ? info->groove : 0;
    // Holds the longest text: two numbers of 11 characters, the 3 between them and the terminator
    // make 26. A total of 1200 with 35 from the result reads "1200 + 35"; a result of 0 leaves
    // only the total.
    char groove[32];
    if (mine && mine->groove != 0)
        std::snprintf(groove, sizeof(groove), "%d + %d", total, static_cast<int>(mine->groove));
    else
        std::snprintf(groove, sizeof(groove), "%d", total);
    SetText(ID_GROOVE, groove);
    SetText(ID_POINTS, "0");
    FillIcons();
    m_nGaugeValue = 0;
    ShowGauge();
}

// Sets one run of the gauge, from start to start + gain.
void RaCContestEpisodeScoreFrame::SetExpGauge(int maximum, int start, int gain)
{
    m_nGaugeMax = maximum;
    m_nGaugeStart = start;
    m_nGaugeGain = gain;
    // A run that reaches or passes the maximum raises it to its own end, so that the gauge
    // finishes exactly full. With maximum 100, start 80 and gain 50 the maximum becomes 130, and
    // the gauge goes from 61 to 100 percent.
    if (static_cast<int64_t>(start) + gain >= maximum)
        m_nGaugeMax = Saturated(static_cast<int64_t>(start) + gain);
}

// Records are played in the order they are added. Each one also shortens the gauge's runs, because
// OnUpdate divides the time by their number.
void RaCContestEpisodeScoreFrame::AddLevelUp(int level, int expMax, int skillPoint)
{
    RaLevelUpRecord record;
    record.level = level;
    record.expMax = expMax;
    record.skillPoint = skillPoint;
    m_LevelUps.push_back(record);
}

// Both animations work from the time gone and not from the number of calls, so the frame rate
// changes only how smooth they look. Each clears its own flag when it ends, and its control is
// then no longer written.
void RaCContestEpisodeScoreFrame::OnUpdate()
{
    const float t = m_Timer.GetTime();
    if (m_bCounting)
    {
        const RaRaceCharResult *mine = MyResult();
        const int32_t point = mine ? mine->point : 0;
        // Counted by the time, so that a point of any sign or size ends at itself.
        if (t >= COUNT_SECONDS)
        {
            // The last value is set from the result itself, so the display ends exact whatever the
            // rounding before it.
            m_nShownPoints = point;
            m_bCounting = 0;
        }
        else
            m_nShownPoints = Counted(0, point, t, COUNT_SECONDS);
        char text[16];
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(m_nShownPoints));
        SetText(ID_POINTS, text);
    }
    if (m_bGaugeAnimating)
    {
        // The first run and one run per record share the time: two records give three runs of one
        // second each.
        const float length = COUNT_SECONDS / static_cast<float>(m_LevelUps.size() + 1);
        const float gone = t - m_fStepStart;
        if (gone >= length)
        {
            // The run is closed at its exact end. When a record is left, the value is set again
            // below to the start of the next run before it is drawn.
            m_nGaugeValue = static_cast<int64_t>(m_nGaugeStart) + m_nGaugeGain;
            if (static_cast<size_t>(m_nStep) < m_LevelUps.size())
            {
                const RaLevelUpRecord &record = m_LevelUps[static_cast<size_t>(m_nStep)];
                SetExpGauge(record.skillPoint, 0, record.expMax);
                if (RaCUIMgr *ui = UI())
                    ui->SendToView(VIEW_LEVEL_UP, -1);
                // The next run starts at this update's time and not at the planned end of the last
                // one, so a late update doesn't cut it short; the whole may then last a little
                // over three seconds.
                m_fStepStart = t;
                ++m_nStep;
                m_nGaugeValue = m_nGaugeStart;
            }
            else
                m_bGaugeAnimating = 0;
        }
        else
            m_nGaugeValue = Counted(m_nGaugeStart, m_nGaugeGain, gone, length);
        ShowGauge();
    }
}

// ---- drags and dumps -------------------------------------------------------------------------------

bool RaCContestEpisodeScoreFrame::MayDump(const RaITEMINFO &item)
{
    // Only these two kinds can be dumped, and only when the item database knows the type and its
    // flags don't forbid it. An unknown type is refused like a forbidden one.
    switch (item.itemCate)
    {
    case KIND_BELONGING: {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item.itemType);
        return record && !(record->nRestrict & FLAG_NOT_DUMPABLE);
    }
    case KIND_CONSUMABLE: {
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item.itemType);
        return record && !(record->nRestrict & FLAG_NOT_DUMPABLE);
    }
    default:
        return false;
    }
}

MIBase2D *RaCContestEpisodeScoreFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

bool RaCContestEpisodeScoreFrame::OnLButtonDown(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaRaceCharResult *mine = MyResult();
    if (child && drag && mine && RaControlAs<RaCRenderStatic>(child))
    {
        // The bonus controls have consecutive ids, so the distance from the first is the index of
        // the item. A press on an empty slot starts no drag and goes to the base.
        const int32_t k = child->GetControlID() - ID_BONUS;
        if (k >= 0 && k < BONUS_ICONS && static_cast<size_t>(k) < mine->bonusItems.size())
        {
            // The drag manager is given the address of this member, so the copy must live as long
            // as the drag; the destructor takes it back.
            m_Dragged = mine->bonusItems[static_cast<size_t>(k)];
            m_nDragIndex = k;
            // A new drag cancels an unanswered question, so a late answer can't dump the item now
            // being dragged.
            m_bDumpAsked = 0;
            drag->SetDragItem(&m_Dragged);
            drag->SetState(static_cast<IDM_STATE>(DRAG_BONUS));
            return true;
        }
    }
    return MFrame::OnLButtonDown(pt);
}

void RaCContestEpisodeScoreFrame::DumpFromInventory(const RaITEMINFO &dragged)
{
    RaCItemInventory *inventory = RaOwnInventory();
    // The inventory's drag shows its own copy: the record may have moved or gone since.
    RaITEMINFO *live = FindInventoryItem(inventory, &dragged);
    // Nothing is sent or removed unless the item is still found in the inventory.
    if (!live)
    {
        g_Log.Print("RaCContestEpisodeScoreFrame: item %d of kind %d left the inventory before its drop\n",
                    dragged.itemType, dragged.itemCate);
        return;
    }
    // A copy, so that the request, the removal and its arguments don't depend on a record that the
    // removal takes out.
    const RaITEMINFO item = *live;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendDumpItemNtf(WHERE_INVENTORY, item, 0);
    inventory->DropItem(item.itemCate, item.itemType, item.count, RaSerialLo(item.itemSN), RaSerialHi(item.itemSN));
    PostMsg(SENDER_UI, SENDER_UI, MSG_REFRESH_INVENTORY, 0, DWORD_PTR{0}, DWORD_PTR{0});
}

// Ends the drag wherever the button is released, but dumps only over the trash control. The base
// still handles the release on every path.
bool RaCContestEpisodeScoreFrame::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaITEMINFO *dragged = drag ? drag->GetDragItem() : nullptr;
    if (!dragged || !pt)
        return MFrame::OnLButtonUp(pt);
    // The dragged record may be another frame's, which the dump changes.
    RaITEMINFO item = *dragged;
    // Only the item is cleared. The drag state is not set here, and ConfirmDump later checks it to
    // know that a bonus item was dragged.
    drag->SetDragItem(nullptr);
    const int state = static_cast<int>(drag->GetState());
    MIBase2D *child = ChildAt(pt);
    if (!child || child->GetControlID() != ID_TRASH || !RaControlAs<MStatic>(child))
        return MFrame::OnLButtonUp(pt);
    if (state == IDM_STATE_INVENTORY)
    {
        // What may be dumped is the inventory's record, not the copy.
        if (const RaITEMINFO *live = FindInventoryItem(RaOwnInventory(), &item))
            item = *live;
    }
    if (!MayDump(item))
    {
        if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
            g_RaGameCalls.pfnAddChatMsgToAllLogs(GetLocaleStringEx(TEXT_NOT_DUMPABLE, nullptr, 1, TEXT_COLUMN).c_str(),
                                                 RED);
        return MFrame::OnLButtonUp(pt);
    }
    // An inventory item is dumped at once, while a bonus item only raises the question here and
    // stays in the store until ConfirmDump.
    if (state == IDM_STATE_INVENTORY)
        DumpFromInventory(item);
    else if (state == DRAG_BONUS)
    {
        PlayUISound(UI_SOUND_ITEM_DROP);
        PlayUISound(UI_SOUND_OPEN);
        m_bDumpAsked = 1;
        if (RaCFrameCommon *box = RaFindRootFrame(this, "RaCGameError2Frame"))
            UICallRaCGameError2FrameShowError(box, CONFIRM_DUMP);
    }
    return MFrame::OnLButtonUp(pt);
}

void RaCContestEpisodeScoreFrame::ConfirmDump()
{
    PlayUISound(UI_SOUND_ITEM_DROP);
    // The inventory's discard question answers here too: only the question this frame asked counts.
    const bool asked = m_bDumpAsked != 0;
    // Cleared before any of the checks, so one question allows one dump at most, even when a check
    // below fails.
    m_bDumpAsked = 0;
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (!asked || !drag || static_cast<int>(drag->GetState()) != DRAG_BONUS)
        return;
    RaCRaceResultData *store = RaCRaceResultData::GetInstance();
    const RaRaceCharResult *mine = MyResult();
    const int32_t at = m_nDragIndex;
    // The results may have changed since the drag: send only the item the drag showed, where it was.
    if (!store || !mine || at < 0 || static_cast<size_t>(at) >= mine->bonusItems.size() ||
        !SameItem(mine->bonusItems[static_cast<size_t>(at)], m_Dragged))
    {
        g_Log.Print("RaCContestEpisodeScoreFrame: bonus item %d of kind %d is no longer at %d; nothing dumped\n",
                    m_Dragged.itemType, m_Dragged.itemCate, at);
        return;
    }
    // Copied before the store removes the item, as the reference into its vector would not outlive
    // that.
    const RaITEMINFO item = mine->bonusItems[static_cast<size_t>(at)];
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendDumpItemNtf(WHERE_BONUS, item, at);
    if (auto *icon = RaControlAs<RaCRenderStatic>(FindChildById(ID_BONUS + at)))
        icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    store->RemoveBonusItem(m_nMyIndex, at);
    // All slots are drawn again, since removing one item can change which item the later slots
    // stand for.
    FillIcons();
}

// ---- tooltips --------------------------------------------------------------------------------------

void RaCContestEpisodeScoreFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    const RaRaceCharResult *mine = MyResult();
    // The same step from control id to item index as in OnLButtonDown; a control outside the bonus
    // slots, or an empty slot, gets no tip.
    const int32_t k = control->GetControlID() - ID_BONUS;
    if (mine && k >= 0 && k < BONUS_ICONS && static_cast<size_t>(k) < mine->bonusItems.size())
        RaShowEpisodeClearItemTip(this, request, mine->bonusItems[static_cast<size_t>(k)], TOOLTIP_X, TOOLTIP_Y, false);
}

// ---- accessors -------------------------------------------------------------------------------------

int RaCContestEpisodeScoreFrame::GetMyIndex() const
{
    return m_nMyIndex;
}

int RaCContestEpisodeScoreFrame::GetTeamRow() const
{
    return m_nTeamRow;
}

int64_t RaCContestEpisodeScoreFrame::GetShownPoints() const
{
    return m_nShownPoints;
}

bool RaCContestEpisodeScoreFrame::IsCounting() const
{
    return m_bCounting != 0;
}

bool RaCContestEpisodeScoreFrame::IsGaugeAnimating() const
{
    return m_bGaugeAnimating != 0;
}

int32_t RaCContestEpisodeScoreFrame::GetGaugeMax() const
{
    return m_nGaugeMax;
}

int32_t RaCContestEpisodeScoreFrame::GetGaugeStart() const
{
    return m_nGaugeStart;
}

int32_t RaCContestEpisodeScoreFrame::GetGaugeGain() const
{
    return m_nGaugeGain;
}

int64_t RaCContestEpisodeScoreFrame::GetGaugeValue() const
{
    return m_nGaugeValue;
}

int RaCContestEpisodeScoreFrame::GetLevelUpStep() const
{
    return m_nStep;
}

const std::vector<RaLevelUpRecord> &RaCContestEpisodeScoreFrame::GetLevelUps() const
{
    return m_LevelUps;
}
