/*
 * Runs the birthday and blood type step with its two popups and two edit boxes. The boxes hold the
 * date that counts: a click on one places and shows its picker, the picker turns the clicked
 * button's id into a number, and that number goes back into the box, which ConfirmBirthday reads.
 * A chosen month also goes to the day picker, which limits its buttons and may lower the day. The
 * frames look each other up through the root frame when needed, and one that is not found is
 * skipped.
 */
#include "RaCGameAvatarMakeBDAndBTFrame.h"

#include "RaCAvatarMakeData.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarMakeNameFrame.h"
#include "RaCGameAvatarMakeReconFrame.h"
#include "RaCLoginEventProcess.h"
#include "RaControlAs.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MHelpers.h"
#include "MIPlayer.h"
#include "MStatic.h"
#include "MString.h"

#include "Platform/Base/WinNls.h"

using namespace RaWindowCodes;

namespace
{
enum
{
    KEY_ENTER = 13,
    PICKER_LEFT = 65, // a picker opens this far left of its box, its bottom above the box
    PICKER_GAP = 5,
    PICKER_BELOW_LEFT = 100, // near the top of the screen the day picker opens below the box
    PICKER_BELOW_GAP = 15,
};

template <class T> MObject *Create()
{
    return new T;
}

void ShowFrame(RaCFrameCommon *frame, bool show)
{
    if (frame)
        frame->Show(show);
}

void HidePickers(RaCFrameCommon *frame)
{
    ShowFrame(RaRootFrameAs<RaCGameAvatarMakeBirthMonth>(frame), false);
    ShowFrame(RaRootFrameAs<RaCGameAvatarMakeBirthDay>(frame), false);
}

// Local time, so the preset date is the one on the player's own clock.
SYSTEMTIME Today()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return now;
}

// The box's place in its parent frame plus the frame's place: where the box is on the screen.
POINT BoxOnScreen(MEditBox *box, RaCFrameCommon *frame)
{
    POINT at = {};
    POINT origin = {};
    box->GetPosition(&at);
    frame->GetPosition(&origin);
    return {MCoordAdd(at.x, origin.x), MCoordAdd(at.y, origin.y)};
}

int32_t HeightOf(RaCFrameCommon *picker)
{
    RECT rect = {};
    picker->GetRect(&rect);
    return MCoordSub(rect.bottom, rect.top);
}

// The position is set before the picker is shown, so it does not appear at its old place first.
void MovePicker(RaCFrameCommon *picker, int32_t x, int32_t y)
{
    const POINT position = {x, y};
    picker->SetPosition(&position);
    picker->Show(true);
}
} // namespace

MClassRecord RaCGameAvatarMakeBDAndBTFrame::s_Class("RaCGameAvatarMakeBDAndBTFrame", &RaCFrameCommon::s_Class,
                                                    Create<RaCGameAvatarMakeBDAndBTFrame>, 0x2089500,
                                                    MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakeBirthMonth::s_Class("RaCGameAvatarMakeBirthMonth", &RaCFrameCommon::s_Class,
                                                  Create<RaCGameAvatarMakeBirthMonth>, 0x2087038,
                                                  MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAvatarMakeBirthDay::s_Class("RaCGameAvatarMakeBirthDay", &RaCFrameCommon::s_Class,
                                                Create<RaCGameAvatarMakeBirthDay>, 0x2087037,
                                                MClassRecord::REGISTER_LATER);
// The two boxes have classes of their own, so InitFrame can tell them apart by type and each can
// open its own picker.
MClassRecord RaCGameMonthEditBox::s_Class("RaCGameMonthEditBox", &MEditBox::s_Class, Create<RaCGameMonthEditBox>,
                                          0x2063301, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameDayEditBox::s_Class("RaCGameDayEditBox", &MEditBox::s_Class, Create<RaCGameDayEditBox>, 0x2063302,
                                        MClassRecord::REGISTER_LATER);

// The month is tested before DAYS is read, which keeps the index within 0 to 11. No year is passed
// in, so 29 February counts as valid.
bool IsInvalidBirthday(int month, int day)
{
    static const int DAYS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month < 1 || month > 12 || day < 1 || day > DAYS[month - 1];
}

int RaPickerValue(int32_t id, int32_t base, int count)
{
    // Any id from a page: the difference taken wide, so that ids far from the base never overflow.
    const int64_t offset = int64_t(id) - base;
    // The offset holds the tens of value - 1 in its sixteens and the ones in its remainder. Offset
    // 18 (0x12) gives 1 * 10 + 2 + 1 = 13, while offset 10 has a remainder above 9 and belongs to
    // no value. Offset 49 would be 32, which a count of 31 refuses. Negative offsets are refused
    // first, so the remainder is never negative.
    if (offset < 0 || offset % 16 > 9 || offset / 16 * 10 + offset % 16 + 1 > count)
        return 0;
    return static_cast<int>(offset / 16 * 10 + offset % 16 + 1);
}

// The inverse of RaPickerValue for values from 1 up: 12 gives 16 * 1 + 1 = 17 above the base, and
// RaPickerValue turns that back into 10 + 1 + 1 = 12.
int32_t RaPickerId(int32_t base, int value)
{
    return base + 16 * ((value - 1) / 10) + (value - 1) % 10;
}

// ---- the step -----------------------------------------------------------------------------------

RaCGameAvatarMakeBDAndBTFrame::RaCGameAvatarMakeBDAndBTFrame() : m_BloodType(0), m_Enabled(1), m_Listener(nullptr)
{
}

RaCGameAvatarMakeBDAndBTFrame::~RaCGameAvatarMakeBDAndBTFrame() = default;

const MClassRecord *RaCGameAvatarMakeBDAndBTFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeBDAndBTFrame::GetGroup()
{
    return GROUP;
}

// Also runs again from SetListener, which puts today's date back into the boxes and enables the
// step, but keeps the chosen blood type.
void RaCGameAvatarMakeBDAndBTFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaPlaceBySchool(this, {650, 450}, {370, 530});
    const SYSTEMTIME today = Today();
    MString month;
    MString day;
    month.Format("%d", today.wMonth);
    day.Format("%d", today.wDay);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        // The boxes are matched by class, not by id, whereas SetBoxNumber and ConfirmBirthday use
        // ID_MONTH and ID_DAY; the page has to give each box both the right class and the right
        // id.
        if (auto *box = dynamic_cast<RaCGameMonthEditBox *>(child))
            box->SetText(month);
        else if (auto *box = dynamic_cast<RaCGameDayEditBox *>(child))
            box->SetText(day);
        else if (dynamic_cast<MButton *>(child) && child->GetControlID() == ID_OK)
            child->SetFocus();
    }
    Enable(true);
}

void RaCGameAvatarMakeBDAndBTFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *picture = dynamic_cast<MStatic *>(static_cast<MIBase2D *>(p->item));
        MIPlayer *image = picture ? picture->GetImage() : nullptr;
        if (!image)
            continue;
        // A static picture outside the four blood types gets a number that m_BloodType, kept
        // within 0 to 3, cannot equal, so it takes frame 0. With type 2 chosen, only id 38149
        // takes frame 1.
        const int32_t type = picture->GetControlID() - ID_FIRST_BLOOD_TYPE;
        image->SetFrame(type == m_BloodType ? 1 : 0);
    }
}

// The read-only style is what the month and day boxes test before opening a picker, while
// m_Enabled guards this frame's own presses and notifications. Both have to change together, or a
// disabled step could still open a picker.
void RaCGameAvatarMakeBDAndBTFrame::Enable(bool enable)
{
    RaCFrameCommon::Enable(enable);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
            box->SetStyle(MEditBox::STYLE_READ_ONLY, !enable);
    m_Enabled = enable ? 1 : 0;
}

bool RaCGameAvatarMakeBDAndBTFrame::OnLButtonDown(const POINT *pt)
{
    if (!m_Enabled || !pt)
        return true;
    HidePickers(this);
    // The frame's own position is added because the child search is given a point in the parent's
    // coordinates.
    POINT inParent = {MCoordAdd(pt->x, m_Position.x), MCoordAdd(pt->y, m_Position.y)};
    MIBase2D *under = FindChildAtPoint(&inParent, Self());
    // Only a press on bare background reaches the base class, which handles the dragging; a press
    // on any child ends here.
    if (!under || under == Self())
        return RaCFrameCommon::OnLButtonDown(pt);
    const int32_t type = under->GetControlID() - ID_FIRST_BLOOD_TYPE;
    if (type >= 0 && type < BLOOD_TYPE_COUNT)
    {
        // BringToFront is called for its second half, which sets the picture frames anew from
        // m_BloodType.
        m_BloodType = type;
        BringToFront();
    }
    return true;
}

bool RaCGameAvatarMakeBDAndBTFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // A disabled step drops its notifications whole.
    if (!m_Enabled)
        return false;
    if (sender && code == NOTIFY_CLICK && sender->GetControlID() == ID_OK)
        ConfirmBirthday();
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAvatarMakeBDAndBTFrame::KeyInput(int32_t key, uint32_t flags)
{
    if (IsVisible() && key == KEY_ENTER)
        ConfirmBirthday();
    RaCFrameCommon::KeyInput(key, flags);
}

// InitFrame overwrites both boxes with today's date, so set the listener before the player has
// entered anything.
void RaCGameAvatarMakeBDAndBTFrame::SetListener(RaCLoginEventProcess *listener)
{
    m_Listener = listener;
    InitFrame();
}

// Shared by both text setters; does nothing when no edit box has the id.
void RaCGameAvatarMakeBDAndBTFrame::SetBoxNumber(int32_t id, int value)
{
    if (auto *box = dynamic_cast<MEditBox *>(FindChildById(id)))
    {
        MString text;
        text.Format("%d", value);
        box->SetText(text);
    }
}

void RaCGameAvatarMakeBDAndBTFrame::SetMonthText(int month)
{
    SetBoxNumber(ID_MONTH, month);
}

void RaCGameAvatarMakeBDAndBTFrame::SetDayText(int day)
{
    SetBoxNumber(ID_DAY, day);
}

// Reads the boxes rather than the pickers' stored values, so the preset date can be confirmed
// without opening a picker. On an invalid date the step stays enabled and neither the creation
// data nor the listener is touched.
void RaCGameAvatarMakeBDAndBTFrame::ConfirmBirthday()
{
    PlayUISound(UI_SOUND_OK);
    const int month = RaBoxNumber(this, ID_MONTH);
    const int day = RaBoxNumber(this, ID_DAY);
    if (IsInvalidBirthday(month, day))
    {
        RaShowLoginNotice(this, KIND_BAD_DATE);
        Enable(true);
        return;
    }
    HidePickers(this);
    if (g_AvatarMakeData)
    {
        // The data is filled before the listener is called, so the process finds this step's
        // values already in place.
        g_AvatarMakeData->SetBirthMonth(month);
        g_AvatarMakeData->SetBirthDay(day);
        g_AvatarMakeData->SetBloodType(m_BloodType);
    }
    if (m_Listener)
        m_Listener->ConfirmBirthdayStep();
}

int RaCGameAvatarMakeBDAndBTFrame::GetBloodType() const
{
    return m_BloodType;
}

bool RaCGameAvatarMakeBDAndBTFrame::IsStepEnabled() const
{
    return m_Enabled != 0;
}

// ---- the month picker ---------------------------------------------------------------------------

RaCGameAvatarMakeBirthMonth::RaCGameAvatarMakeBirthMonth() : m_Month(0)
{
}

RaCGameAvatarMakeBirthMonth::~RaCGameAvatarMakeBirthMonth() = default;

const MClassRecord *RaCGameAvatarMakeBirthMonth::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeBirthMonth::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakeBirthMonth::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
}

bool RaCGameAvatarMakeBirthMonth::OnLButtonUp(const POINT *)
{
    return false;
}

bool RaCGameAvatarMakeBirthMonth::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK)
    {
        // A click on anything but a month button gives 0 and leaves m_Month as it was; the code
        // below then passes on the stored month.
        if (const int month = RaPickerValue(sender->GetControlID(), ID_BASE, MONTH_COUNT))
            m_Month = month;
        if (auto *step = RaRootFrameAs<RaCGameAvatarMakeBDAndBTFrame>(this))
            step->SetMonthText(m_Month);
        // Comes after the month text, and may itself rewrite the step's day box when the new month
        // is shorter.
        if (auto *days = RaRootFrameAs<RaCGameAvatarMakeBirthDay>(this))
            days->SetMonth(m_Month);
        if (auto *recon = RaRootFrameAs<RaCGameAvatarMakeReconFrame>(this))
            recon->SetBirthMonth(m_Month);
        BringToFront();
        Show(false);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

int RaCGameAvatarMakeBirthMonth::GetMonth() const
{
    return m_Month;
}

// ---- the day picker -----------------------------------------------------------------------------

RaCGameAvatarMakeBirthDay::RaCGameAvatarMakeBirthDay() : m_Day(0), m_DayCount(DAY_COUNT)
{
}

RaCGameAvatarMakeBirthDay::~RaCGameAvatarMakeBirthDay() = default;

const MClassRecord *RaCGameAvatarMakeBirthDay::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAvatarMakeBirthDay::GetGroup()
{
    return GROUP;
}

void RaCGameAvatarMakeBirthDay::InitFrame()
{
    // The same source as the step's preset day box, so the stored day and the shown one start out
    // equal. m_DayCount is not set from today's month: it stays at 31 until SetMonth runs, and
    // until then IsInvalidBirthday is what refuses a date such as 31 April.
    m_Day = Today().wDay;
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
}

void RaCGameAvatarMakeBirthDay::BringToFront()
{
    RaCFrameCommon::BringToFront();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        if (!dynamic_cast<MButton *>(child))
            continue;
        // Days beyond the month's count stay disabled.
        const int day = RaPickerValue(child->GetControlID(), ID_BASE, DAY_COUNT);
        // A count of 28 disables 29 to 31, a count of 30 disables only 31, and a count of 31
        // disables none. A button that is no day has the value 0 and stays enabled. The rule knows
        // just these counts, so a new one in SetMonth needs a case here too.
        child->Enable(!(m_DayCount == 28 && day >= 29) && !(m_DayCount == 30 && day == 31));
    }
}

bool RaCGameAvatarMakeBirthDay::OnLButtonUp(const POINT *)
{
    return false;
}

bool RaCGameAvatarMakeBirthDay::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK)
    {
        // Leaves before anything is written or hidden, so the picker stays open for another
        // choice.
        if (!sender->IsEnabled())
            return false;
        if (const int day = RaPickerValue(sender->GetControlID(), ID_BASE, DAY_COUNT))
            m_Day = day;
        if (auto *step = RaRootFrameAs<RaCGameAvatarMakeBDAndBTFrame>(this))
            step->SetDayText(m_Day);
        if (auto *recon = RaRootFrameAs<RaCGameAvatarMakeReconFrame>(this))
            recon->SetBirthDay(m_Day);
        BringToFront();
        Show(false);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// Sets the day count and pulls the stored day back into the month: with day 31, month 4 gives a
// limit of 30, so m_Day becomes 30 and the step's box shows 30. For 31-day months limit stays 0
// and the box is left alone; a month outside 1 to 12 also keeps the old day count.
void RaCGameAvatarMakeBirthDay::SetMonth(int month)
{
    int limit = 0;
    switch (month)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        m_DayCount = 31;
        break;
    case 2:
        // The picker offers 28 days, although IsInvalidBirthday also accepts 29; that day can
        // still stand in the box as today's date.
        m_DayCount = limit = 28;
        break;
    case 4:
    case 6:
    case 9:
    case 11:
        m_DayCount = limit = 30;
        break;
    default:
        break;
    }
    if (limit)
    {
        if (m_Day > limit)
            m_Day = limit;
        if (auto *step = RaRootFrameAs<RaCGameAvatarMakeBDAndBTFrame>(this))
            step->SetDayText(m_Day);
    }
    // Needed for every month, since this is where the day buttons are enabled or disabled by the
    // new count.
    BringToFront();
}

int RaCGameAvatarMakeBirthDay::GetDay() const
{
    return m_Day;
}

int RaCGameAvatarMakeBirthDay::GetDayCount() const
{
    return m_DayCount;
}

// ---- the boxes ----------------------------------------------------------------------------------

const MClassRecord *RaCGameMonthEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCGameMonthEditBox::OnLButtonDown(const POINT *pt)
{
    if (IsReadOnly())
        return true;
    if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(GetParent()))
    {
        // The other picker is closed first, so the two are not open at the same time.
        ShowFrame(RaRootFrameAs<RaCGameAvatarMakeBirthDay>(frame), false);
        if (auto *picker = RaRootFrameAs<RaCGameAvatarMakeBirthMonth>(frame))
        {
            const POINT at = BoxOnScreen(this, frame);
            // For a box at (200, 460) on the screen and a picker 120 high, the picker goes to x =
            // 135 and y = 460 - 120 - 5 = 335.
            MovePicker(picker, MCoordSub(at.x, PICKER_LEFT), MCoordSub(MCoordSub(at.y, HeightOf(picker)), PICKER_GAP));
        }
    }
    return MEditBox::OnLButtonDown(pt);
}

void RaCGameMonthEditBox::OnText(MIIme *, uint32_t, const char *, int32_t)
{
}

const MClassRecord *RaCGameDayEditBox::GetRuntimeClass() const
{
    return &s_Class;
}

bool RaCGameDayEditBox::OnLButtonDown(const POINT *)
{
    // Read-only is how a disabled step reaches the box; the press is answered with true and no
    // picker opens.
    if (IsReadOnly())
        return true;
    RaCFrameCommon *frame = RaCFrameCommon::AsFrame(GetParent());
    if (!frame)
        return true;
    ShowFrame(RaRootFrameAs<RaCGameAvatarMakeBirthMonth>(frame), false);
    if (auto *picker = RaRootFrameAs<RaCGameAvatarMakeBirthDay>(frame))
    {
        const POINT at = BoxOnScreen(this, frame);
        const int32_t height = HeightOf(picker);
        const int32_t top = MCoordSub(at.y, height);
        // Tests whether the picker would stick out above the screen. With a height of 150, a box
        // at y = 100 gives top = -50, so the picker opens below at y = 115 and 100 to the left; a
        // box at y = 460 gives top = 310 and the picker opens above at y = 305.
        if (top < 0)
            MovePicker(picker, MCoordSub(at.x, PICKER_BELOW_LEFT), MCoordAdd(at.y, PICKER_BELOW_GAP));
        else
            MovePicker(picker, MCoordSub(at.x, PICKER_LEFT), MCoordSub(top, PICKER_GAP));
    }
    // Unlike the month box, the press is not passed on to MEditBox.
    return true;
}

void RaCGameDayEditBox::OnText(MIIme *, uint32_t, const char *, int32_t)
{
}
