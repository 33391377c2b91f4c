/*
 * Runs an escape countdown with a way to cancel it. ShowEscape(0) fills the texts and restarts the
 * stopwatch; from then on OnUpdate compares the stopwatch with ESCAPE_MS, while a click or Enter
 * goes through OnOk to the cancel notice. InitFrame has to come first, since it finds the edit
 * boxes the texts go into. The mode and the stopwatch are separate state: OnOk goes by the mode,
 * OnUpdate by the stopwatch alone.
 */
#include "RaCGameError3Frame.h"

#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCSvrRequestSender.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateError3Frame()
{
    return new RaCGameError3Frame;
}

enum
{
    TEXT_ESCAPE = 512,
};
} // namespace

MClassRecord RaCGameError3Frame::s_Class("RaCGameError3Frame", &RaCFrameCommon::s_Class, CreateError3Frame, 0x2087053,
                                         MClassRecord::REGISTER_LATER);

RaCGameError3Frame::RaCGameError3Frame() : m_Mode(-1), m_Title(nullptr), m_Body(nullptr)
{
}

RaCGameError3Frame::~RaCGameError3Frame() = default;

const MClassRecord *RaCGameError3Frame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameError3Frame::InitFrame()
{
    RaCGameError1Frame::SetUpErrorBox(this);
    m_Title = nullptr;
    m_Body = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(static_cast<MIBase2D *>(p->item)))
        {
            // Emptied before the id is looked at, so page text goes from edit boxes with other ids
            // too.
            box->SetText("");
            if (box->GetControlID() == ID_TITLE)
                m_Title = box;
            else if (box->GetControlID() == ID_BODY)
                m_Body = box;
        }
    if (!m_Title || !m_Body)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Frame 0x%x lacks its title or body; it is skipped\n", s_Class.classId);
    }
}

void RaCGameError3Frame::OnUpdate()
{
    // The mode is not asked: 3000 ms in mode 0 and 2000 ms more after a switch to mode 1 still
    // accept.
    if (static_cast<int32_t>(m_Timer.GetTime() * 1000.0f) < ESCAPE_MS)
        return;
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendEscapeAcceptNtf();
    // A stopped stopwatch reads 0, so a later showing in another mode accepts nothing.
    m_Timer.Stop();
    m_Timer.Reset();
    Hide();
}

bool RaCGameError3Frame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (RaIsClickOn(sender, code, ID_BUTTON))
        OnOk();
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameError3Frame::KeyInput(int32_t key, uint32_t flags)
{
    // A hidden box can still be handed keys; without the visibility test Enter would send a cancel
    // for a countdown nobody sees.
    if (IsVisible() && key == KEY_ENTER)
        OnOk();
    RaCFrameCommon::KeyInput(key, flags);
}

void RaCGameError3Frame::Show(bool show)
{
    if (show)
        if (MIBase2D *button = FindChildByID(&MButton::s_Class, ID_BUTTON))
            button->SetFocus();
    RaCFrameCommon::Show(show);
}

void RaCGameError3Frame::ShowEscape(int mode)
{
    Activate(true);
    m_Mode = mode;
    if (mode == 0)
    {
        RaSetBoxText(m_Title, GetLocaleString(TEXT_ESCAPE, nullptr, LINE_BREAKS));
        RaSetBoxText(m_Body, GetLocaleStringEx(TEXT_ESCAPE, nullptr, LINE_BREAKS, 1));
        // Reset comes before Start so that a second showing during a countdown gets its full 5000
        // ms.
        m_Timer.Reset();
        m_Timer.Start();
    }
    BringToFront();
    Show(true);
}

void RaCGameError3Frame::OnOk()
{
    PlayUISound(UI_SOUND_CANCEL);
    if (m_Mode == 0)
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendEscapeCancelNtf();
}

int RaCGameError3Frame::GetMode() const
{
    return m_Mode;
}
