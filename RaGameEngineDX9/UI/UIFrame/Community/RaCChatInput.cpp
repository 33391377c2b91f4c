/*
 * Connects the edit box of the insert body to the chat window: OnKey sends or clears its text, and
 * focus is asked of the body's page context. Both pointers are borrowed and may be null, in which
 * case the calls do nothing.
 */
#include "RaCChatInput.h"

#include "RaCChatWindow.h"
#include "RaCFrameCommon.h"

#include "MEditBox.h"
#include "MIPageContext.h"
#include "MString.h"

#include <string>

RaCChatInput::RaCChatInput() : m_pBody(nullptr), m_pEdit(nullptr)
{
}

void RaCChatInput::Bind(RaCFrameCommon *body, MEditBox *input)
{
    m_pBody = body;
    m_pEdit = input;
}

void RaCChatInput::Unbind()
{
    m_pBody = nullptr;
    m_pEdit = nullptr;
}

bool RaCChatInput::HasFocus() const
{
    if (!m_pBody || !m_pEdit)
        return false;
    MIPageContext *context = m_pBody->GetPageContext();
    return context && context->GetFocus() == static_cast<MIBase2D *>(m_pEdit);
}

void RaCChatInput::SetFocus(bool on)
{
    if (!m_pBody || !m_pEdit)
        return;
    if (on)
    {
        if (m_pBody->IsVisible())
            static_cast<MIBase2D *>(m_pEdit)->SetFocus();
        return;
    }
    // Clears the focus only when the input line holds it, so switching the chat input off does not
    // take the keyboard from another control.
    if (HasFocus())
        if (MIPageContext *context = m_pBody->GetPageContext())
            context->SetFocus(nullptr);
}

bool RaCChatInput::OnNotify(MIBase2D *control, uint32_t code)
{
    if (!m_pEdit || control != static_cast<MIBase2D *>(m_pEdit) || code != NOTIFY_FOCUS)
        return false;
    static_cast<MIBase2D *>(m_pEdit)->SetFocus();
    return true;
}

void RaCChatInput::OnKey(int key)
{
    if (!m_pEdit)
        return;
    if (key == KEY_ENTER)
    {
        MString text;
        m_pEdit->GetText(&text);
        // A copy: sending may change the line (a session's echo refills the bodies).
        const std::string line = static_cast<const char *>(text);
        GetChatWindow()->Send(line.c_str());
        // Emptied after Send returns, so text that Send puts into the line is cleared as well. An
        // empty line is passed to Send like any other.
        m_pEdit->SetText("");
    }
    else if (key == KEY_ESCAPE)
        m_pEdit->SetText("");
}

void RaCChatInput::SetText(const char *text)
{
    if (m_pEdit)
        m_pEdit->SetText(text ? text : "");
}

MEditBox *RaCChatInput::GetEdit() const
{
    return m_pEdit;
}
