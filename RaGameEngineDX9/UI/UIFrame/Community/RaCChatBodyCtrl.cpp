/*
 * Keeps borrowed pointers to the chat's bodies and works them as one panel. RegisterBody collects
 * them by class id and binds their child controls to the shared m_Input and m_Controls. Layout
 * then sorts and stacks them and makes the smallest line body current, which CycleSize and
 * SetCompact need before they have a current view to switch from. A body being destroyed comes
 * back through ForgetBody, which drops its pointers and bindings and, for a line body, reopens
 * Layout.
 */
#include "RaCChatBodyCtrl.h"

#include "RaCChatWindow.h"
#include "RaCMPD_chat_body_common.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MRadioButton.h"

#include <algorithm>

namespace
{
enum : int
{
    CONFIG_HEIGHT = 2,
};

int Height(RaCFrameCommon *frame)
{
    RECT rect = {};
    frame->GetRect(&rect);
    return rect.bottom - rect.top;
}

void Place(RaCFrameCommon *frame, int y)
{
    const POINT at = {0, y};
    frame->SetPosition(&at);
}

// Null for a frame that is not a line body. RegisterBody admits only frames that pass this test,
// so the sort in Layout can use the result unchecked.
RaCChatLineView *ViewOf(RaCFrameCommon *body)
{
    auto *lines = dynamic_cast<RaCMPD_chat_body_common *>(body);
    return lines ? &lines->GetLineView() : nullptr;
}
} // namespace

RaCChatBodyCtrl *RaCChatBodyCtrl::s_pLive = nullptr;

RaCChatBodyCtrl::RaCChatBodyCtrl()
    : m_pLineBody(nullptr), m_pInsertBody(nullptr), m_pRadioBody(nullptr), m_nSize(-1), m_nSavedSize(-1)
{
    s_pLive = this;
}

// Clearing s_pLive lets a body destroyed after the controller find null in GetLive instead of a
// dead object.
RaCChatBodyCtrl::~RaCChatBodyCtrl()
{
    if (s_pLive == this)
        s_pLive = nullptr;
}

RaCChatBodyCtrl *RaCChatBodyCtrl::GetLive()
{
    return s_pLive;
}

void RaCChatBodyCtrl::Show(bool show)
{
    for (RaCFrameCommon *body : {m_pLineBody, m_pInsertBody, m_pRadioBody})
    {
        if (!body)
            continue;
        // Visibility is set before BringToFront because a line body refills its lines there only
        // when it is already visible.
        body->Show(show);
        if (show)
            body->BringToFront();
    }
}

bool RaCChatBodyCtrl::IsShown()
{
    return m_pRadioBody && m_pInsertBody && m_pLineBody && m_pRadioBody->IsVisible() && m_pInsertBody->IsVisible() &&
           m_pLineBody->IsVisible();
}

// The index wraps: with four bodies 0, 1, 2, 3 is followed by 0. The scroll distance is read from
// the old view before the switch and applied to the new one after its reload.
void RaCChatBodyCtrl::CycleSize()
{
    if (m_LineBodies.empty())
        return;
    const bool shown = IsShown();
    RaCChatLineView *previous = GetLineView();
    const int up = previous ? previous->LinesUp() : 0;
    // Hidden while m_pLineBody is still the old body; after the switch Show would no longer reach
    // it and it would stay on the screen.
    Show(false);
    m_nSize = m_nSize + 1 >= static_cast<int>(m_LineBodies.size()) ? 0 : m_nSize + 1;
    m_pLineBody = m_LineBodies[m_nSize];
    if (RaCChatLineView *view = GetLineView())
    {
        view->Reload(GetChatWindow()->GetShownLog());
        view->ScrollTo(up);
    }
    Show(shown);
}

// Both directions set m_nSize one below the wanted index and let CycleSize step onto it. With size
// 2 chosen, on saves 2 and goes from -1 to 0; off goes from 1 back to 2. A call that asks for the
// present state does nothing.
void RaCChatBodyCtrl::SetCompact(bool on)
{
    if (m_LineBodies.empty())
        return;
    if (on && !IsCompact())
    {
        m_nSavedSize = std::max(m_nSize, 0);
        m_nSize = -1;
        CycleSize();
    }
    else if (!on && IsCompact())
    {
        m_nSize = m_nSavedSize - 1;
        m_nSavedSize = -1;
        CycleSize();
    }
}

bool RaCChatBodyCtrl::IsCompact()
{
    return m_nSavedSize != -1;
}

// Works upward from the screen's height: the insert body at the bottom, the radio body on it, then
// the line bodies. With a height of 768, an insert body of 30 and a radio body of 20, they go to y
// 738 and 718, and a line body of 100 to 618. A missing body takes no room.
void RaCChatBodyCtrl::Layout()
{
    if (m_pLineBody)
        return;
    // The order by line count makes index 0 the smallest body, on which SetCompact relies,
    // whatever order the bodies registered in.
    std::stable_sort(m_LineBodies.begin(), m_LineBodies.end(), [](RaCFrameCommon *a, RaCFrameCommon *b) {
        return ViewOf(a)->GetLineControlCount() < ViewOf(b)->GetLineControlCount();
    });
    unsigned long height = 0;
    GetGameConfig(CONFIG_HEIGHT, &height);
    int y = static_cast<int>(height);
    for (RaCFrameCommon *body : {m_pInsertBody, m_pRadioBody})
        if (body)
        {
            y -= Height(body);
            Place(body, y);
        }
    // Every height rests on the radio body.
    for (RaCFrameCommon *body : m_LineBodies)
        Place(body, y - Height(body));
    m_nSize = 0;
    m_nSavedSize = -1;
    m_pLineBody = m_LineBodies.empty() ? nullptr : m_LineBodies.front();
}

RaCChatLineView *RaCChatBodyCtrl::GetLineView()
{
    return m_pLineBody ? ViewOf(m_pLineBody) : nullptr;
}

RaCChatInput *RaCChatBodyCtrl::GetInput()
{
    return &m_Input;
}

RaCChatControls *RaCChatBodyCtrl::GetControls()
{
    return &m_Controls;
}

// The id picks the case and the cast confirms the type, so a frame of the wrong class is ignored.
// A later radio or insert body replaces the earlier one, while a line body already in the list is
// not added twice.
void RaCChatBodyCtrl::RegisterBody(uint32_t classId, RaCFrameCommon *frame)
{
    if (!frame)
        return;
    switch (classId)
    {
    case ID_RADIO_BODY:
        if (auto *radio = dynamic_cast<RaCMPD_chat_radio_body *>(frame))
        {
            m_pRadioBody = radio;
            for (int i = 0; i < RaCChatControls::TABS; ++i)
                m_Controls.BindTab(i, RaChildAs<MRadioButton>(frame, ID_TAB_0 + i));
            for (int i = 0; i < 3; ++i)
                m_Controls.BindButton(i, RaChildAs<MButton>(frame, ID_SESSION_0 + i));
            radio->SetControls(&m_Controls);
        }
        break;
    case ID_INSERT_BODY:
        if (auto *insert = dynamic_cast<RaCMPD_chat_insert_body *>(frame))
        {
            m_pInsertBody = insert;
            m_Controls.BindButton(RaCChatWindow::BUTTON_KEEP_INPUT, RaChildAs<MButton>(frame, ID_KEEP_INPUT));
            m_Controls.BindButton(RaCChatWindow::BUTTON_SIZE, RaChildAs<MButton>(frame, ID_SIZE));
            m_Controls.BindButton(RaCChatWindow::BUTTON_MACRO, RaChildAs<MButton>(frame, ID_MACRO));
            m_Input.Bind(frame, RaChildAs<MEditBox>(frame, RaCChatInput::ID_INPUT));
            insert->SetBindings(&m_Controls, &m_Input);
        }
        break;
    case ID_UP_BODY:
    case ID_LINE6_BODY:
    case ID_LINE9_BODY:
    case ID_LINE12_BODY:
        if (ViewOf(frame) && std::find(m_LineBodies.begin(), m_LineBodies.end(), frame) == m_LineBodies.end())
            m_LineBodies.push_back(frame);
        break;
    default:
        break;
    }
}

// Called from the bodies' destructors, so it only compares the address and never calls into the
// frame.
void RaCChatBodyCtrl::ForgetBody(RaCFrameCommon *frame)
{
    if (!frame)
        return;
    if (frame == m_pRadioBody)
    {
        m_pRadioBody = nullptr;
        m_Controls.Unbind(0, 3);
        // The radio body owns entries 0 to 2 and the tabs from 6 on; entries 3 to 5 belong to the
        // insert body and stay bound.
        m_Controls.Unbind(RaCChatControls::BUTTONS, RaCChatControls::ENTRIES);
    }
    if (frame == m_pInsertBody)
    {
        m_pInsertBody = nullptr;
        m_Controls.Unbind(RaCChatWindow::BUTTON_KEEP_INPUT, RaCChatControls::BUTTONS);
        m_Input.Unbind();
    }
    const auto found = std::find(m_LineBodies.begin(), m_LineBodies.end(), frame);
    if (found == m_LineBodies.end())
        return;
    m_LineBodies.erase(found);
    // The next layout chooses afresh among the bodies that remain.
    m_pLineBody = nullptr;
    m_nSize = -1;
    m_nSavedSize = -1;
}

void RaCChatBodyCtrl::ForgetBodies()
{
    m_pRadioBody = nullptr;
    m_pInsertBody = nullptr;
    m_pLineBody = nullptr;
    m_LineBodies.clear();
    m_Controls.Unbind(0, RaCChatControls::ENTRIES);
    m_Input.Unbind();
    m_nSize = -1;
    m_nSavedSize = -1;
}

RaCFrameCommon *RaCChatBodyCtrl::GetLineBody() const
{
    return m_pLineBody;
}

RaCFrameCommon *RaCChatBodyCtrl::GetInsertBody() const
{
    return m_pInsertBody;
}

RaCFrameCommon *RaCChatBodyCtrl::GetRadioBody() const
{
    return m_pRadioBody;
}

const std::vector<RaCFrameCommon *> &RaCChatBodyCtrl::GetLineBodies() const
{
    return m_LineBodies;
}

int RaCChatBodyCtrl::GetSize() const
{
    return m_nSize;
}

RaCChatBodyCtrl *GetChatBodyCtrl()
{
    static RaCChatBodyCtrl s_Controller;
    return &s_Controller;
}
