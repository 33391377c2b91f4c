/*
 * Slides an alarm picture in from the left edge, has a second frame speak the count, then slides
 * the picture out again. ShowAlarm arms the sequence and passes the count on; Animate runs it from
 * the elapsed seconds and posts a message at the end. The two frames meet only through the frame
 * root, by class, and the picture still moves when the speech frame is missing. InitFrame has to
 * come first, as the slide is measured by the width it stores.
 */
#include "RaCGameAnnaAlarmFrame.h"

#include "RaCFrameRoot.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaPropertyValues.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MHelpers.h"
#include "MIPlayer.h"

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

// Sizes and places wrap as 32-bit integers do: rectangles come from page files.
int32_t FrameWidth(MIBase2D *frame)
{
    RECT rect = {};
    frame->GetRect(&rect);
    return MCoordSub(rect.right, rect.left);
}
} // namespace

MClassRecord RaCGameAnnaAlarmMsgFrame::s_Class("RaCGameAnnaAlarmMsgFrame", &RaCFrameCommon::s_Class,
                                               CreateFrame<RaCGameAnnaAlarmMsgFrame>, 0x2086701,
                                               MClassRecord::REGISTER_LATER);
MClassRecord RaCGameAnnaAlarmFrame::s_Class("RaCGameAnnaAlarmFrame", &RaCFrameCommon::s_Class,
                                            CreateFrame<RaCGameAnnaAlarmFrame>, 0x2086700,
                                            MClassRecord::REGISTER_LATER);

// ---- the speech frame ---------------------------------------------------------------------------

RaCGameAnnaAlarmMsgFrame::RaCGameAnnaAlarmMsgFrame() : m_pText(nullptr)
{
}

RaCGameAnnaAlarmMsgFrame::~RaCGameAnnaAlarmMsgFrame() = default;

const MClassRecord *RaCGameAnnaAlarmMsgFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAnnaAlarmMsgFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAnnaAlarmMsgFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT position = {POS_X, POS_Y};
    SetPosition(&position);
    // Cleared first, so a repeated set-up that finds no box does not keep the old pointer.
    m_pText = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        // The cast passes over children that are no edit box, even one with the same control ID.
        auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item));
        if (box && box->GetControlID() == ID_TEXT)
        {
            m_pText = box;
            break;
        }
    }
}

void RaCGameAnnaAlarmMsgFrame::SetAlarmCount(int count)
{
    if (!m_pText)
        return;
    RaTextArgList args;
    AddTextArgFormat(args, "%d", count);
    // Up to 2 takes the one text, 3 and more the other; ShowAlarm switches its picture at the same
    // count, so the two limits belong together.
    m_pText->SetText(GetLocaleString(count <= 2 ? TEXT_FEW : TEXT_MANY, &args, 0).c_str());
}

MEditBox *RaCGameAnnaAlarmMsgFrame::GetTextBox() const
{
    return m_pText;
}

// ---- the alarm ----------------------------------------------------------------------------------

RaCGameAnnaAlarmFrame::RaCGameAnnaAlarmFrame() : m_bRunning(0), m_fElapsed(0.0f), m_nWidth(0), m_bMessageShown(0)
{
}

RaCGameAnnaAlarmFrame::~RaCGameAnnaAlarmFrame() = default;

const MClassRecord *RaCGameAnnaAlarmFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameAnnaAlarmFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAnnaAlarmFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_nWidth = FrameWidth(this);
    // A frame 120 wide starts at x = -120, with its right edge exactly on the screen's left one.
    const POINT position = {MCoordSub(0, m_nWidth), POS_Y};
    SetPosition(&position);
}

void RaCGameAnnaAlarmFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
}

void RaCGameAnnaAlarmFrame::ShowAlarm(int count)
{
    m_bRunning = 1;
    m_fElapsed = 0.0f;
    m_bMessageShown = 0;
    // Moved out before Show, so the frame does not flash up where the last alarm left it.
    MoveToX(MCoordSub(0, m_nWidth));
    if (MIPlayer *picture = GetImage())
        picture->SetFrame(count >= 3 ? 1 : 0);
    RaCFrameRoot *root = GetFrameRoot();
    MIBase2D *found = root ? root->FindFrameById(RaCGameAnnaAlarmMsgFrame::s_Class.classId) : nullptr;
    if (auto *speech = dynamic_cast<RaCGameAnnaAlarmMsgFrame *>(RaCFrameCommon::AsFrame(found)))
        speech->SetAlarmCount(count);
    Show(true);
}

void RaCGameAnnaAlarmFrame::MoveToX(int32_t x)
{
    POINT position = {};
    GetPosition(&position);
    position.x = x;
    SetPosition(&position);
}

// Linear in t: from -120 to 0 at t = 0.25 gives -120 + 120 * 0.25 = -90.
void RaCGameAnnaAlarmFrame::SlideX(int32_t from, int32_t to, float t)
{
    // In float: the difference of two page widths cannot overflow there.
    MoveToX(RaTruncate(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t));
}

void RaCGameAnnaAlarmFrame::Animate(float seconds)
{
    // A hidden frame does not age, so the sequence stands still until it is shown again.
    if (!IsVisible())
        return;
    m_fElapsed += seconds;
    RaCFrameRoot *root = GetFrameRoot();
    // Running covers the wait, the slide in and the speech, all timed from ShowAlarm; the slide
    // out below counts from 0 again.
    if (m_bRunning)
    {
        if (m_fElapsed < WAIT_SECONDS)
            return;
        const float c = m_fElapsed - WAIT_SECONDS;
        if (c < SLIDE_SECONDS)
            SlideX(MCoordSub(0, m_nWidth), 0, c / SLIDE_SECONDS);
        else if (!m_bMessageShown)
        {
            // A long step can jump over the end of the slide, so the frame is put exactly in place
            // here.
            MoveToX(0);
            if (root)
                root->ShowFrame(&RaCGameAnnaAlarmMsgFrame::s_Class);
            m_bMessageShown = 1;
        }
        // Counted from the start of the slide, not from the speech. Being a test of its own, it
        // can hide the speech in the same call that showed it if one step is long enough.
        if (c >= SHOW_END_SECONDS)
        {
            m_fElapsed = 0.0f;
            m_bRunning = 0;
            if (root)
                root->HideFrameById(RaCGameAnnaAlarmMsgFrame::s_Class.classId);
        }
        return;
    }
    if (m_fElapsed < SLIDE_SECONDS)
    {
        SlideX(0, MCoordSub(0, m_nWidth), m_fElapsed / SLIDE_SECONDS);
        return;
    }
    // The last step of the slide fell short of the edge: the frame goes wholly out of sight, as the
    // slide in ends wholly inside.
    MoveToX(MCoordSub(0, m_nWidth));
    // The frame does not hide itself, so this is posted again at each further call while it stays
    // visible.
    PostMsg(SENDER_UI, SENDER_UI, MSG_ALARM_DONE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

// Already 0 while the picture slides out.
int32_t RaCGameAnnaAlarmFrame::IsRunning() const
{
    return m_bRunning;
}

float RaCGameAnnaAlarmFrame::GetElapsed() const
{
    return m_fElapsed;
}

int32_t RaCGameAnnaAlarmFrame::GetWidth() const
{
    return m_nWidth;
}

// Stays 1 after the speech is hidden, until the next ShowAlarm.
int32_t RaCGameAnnaAlarmFrame::IsMessageShown() const
{
    return m_bMessageShown;
}
