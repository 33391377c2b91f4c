#include "RaCChatLineView.h"

#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCFrameCommon.h"
#include "RaUISounds.h"

#include "MEditBox.h"
#include "MScrollBar.h"

#include <algorithm>

namespace
{

int32_t Top(MEditBox *line)
{
    POINT at = {};
    static_cast<MIBase2D *>(line)->GetPosition(&at);
    return at.y;
}

void SetLine(MEditBox *line, const char *text, uint32_t colour)
{
    line->SetTextColor(colour);
    line->SetText(text);
}
} // namespace

RaCChatLineView::RaCChatLineView() : m_pBody(nullptr), m_pScrollBar(nullptr)
{
}

void RaCChatLineView::BindControls(RaCFrameCommon *body)
{
    m_Lines.clear();
    m_pScrollBar = nullptr;
    m_pBody = body;
    if (!body)
        return;
    for (MPOSITION p = body->Begin(); p != body->End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        if (auto *line = dynamic_cast<MEditBox *>(child))
        {
            line->SetText("");
            m_Lines.push_back(line);
        }
        else if (auto *bar = dynamic_cast<MScrollBar *>(child))
        {
            m_pScrollBar = bar;
            bar->SetCount(1);
            bar->SetPos(0);
        }
    }
    // Lowest on the screen first: the newest line goes there.
    std::stable_sort(m_Lines.begin(), m_Lines.end(), [](MEditBox *a, MEditBox *b) { return Top(a) > Top(b); });
}

void RaCChatLineView::Unbind()
{
    m_Lines.clear();
    m_pScrollBar = nullptr;
    m_pBody = nullptr;
}

void RaCChatLineView::Reload(const RaCChatLog *log)
{
    UpdateScrollRange(log);
    Refill(log);
}

void RaCChatLineView::UpdateScrollRange()
{
    UpdateScrollRange(GetChatWindow()->GetShownLog());
}

void RaCChatLineView::Refill()
{
    Refill(GetChatWindow()->GetShownLog());
}

void RaCChatLineView::UpdateScrollRange(const RaCChatLog *log)
{
    if (!m_pScrollBar)
        return;
    const int lines = log ? log->GetLineCount() : 0;
    const int range = lines - static_cast<int>(m_Lines.size()) + 1;
    if (range > 1)
    {
        const bool atNewest = m_pScrollBar->GetPos() == m_pScrollBar->GetPositionCount() - 1;
        const int position = m_pScrollBar->GetPos();
        m_pScrollBar->SetCount(range);
        m_pScrollBar->SetPos(atNewest ? range - 1 : position);
    }
    else
    {
        m_pScrollBar->SetCount(1);
        m_pScrollBar->SetPos(0);
    }
}

void RaCChatLineView::Refill(const RaCChatLog *log)
{
    if (m_Lines.empty())
        return;
    const int count = log ? log->GetLineCount() : 0;
    // An empty log shows nothing: the newest line would be line -1.
    if (count <= 0)
    {
        for (MEditBox *line : m_Lines)
            SetLine(line, "", 0xFF000000);
        return;
    }
    const int up = std::min(LinesUp(), count - 1);
    for (size_t k = 0; k < m_Lines.size(); ++k)
    {
        const int number = count - 1 - up - static_cast<int>(k);
        if (number >= 0)
            SetLine(m_Lines[k], log->GetLineText(number), log->GetLineColor(number));
        else
            SetLine(m_Lines[k], "", 0xFF000000);
    }
}

void RaCChatLineView::ScrollTo(int linesUp)
{
    if (!m_pScrollBar)
        return;
    const int range = m_pScrollBar->GetPositionCount();
    const int up = std::clamp(linesUp, 0, std::max(range - 1, 0));
    const int position = range - up - 1;
    if (m_pScrollBar->GetPos() == position)
        return;
    m_pScrollBar->SetPos(position);
    Refill();
}

int RaCChatLineView::LinesUp() const
{
    if (!m_pScrollBar)
        return 0;
    return std::max(m_pScrollBar->GetPositionCount() - m_pScrollBar->GetPos() - 1, 0);
}

bool RaCChatLineView::OnNotify(MIBase2D *control, uint32_t code)
{
    if (!m_pScrollBar || control != static_cast<MIBase2D *>(m_pScrollBar) || code != NOTIFY_CHANGED)
        return false;
    Refill();
    PlayUISound(UI_SOUND_OK);
    return true;
}

int RaCChatLineView::GetLineControlCount() const
{
    return static_cast<int>(m_Lines.size());
}

const std::vector<MEditBox *> &RaCChatLineView::GetLineControls() const
{
    return m_Lines;
}

MScrollBar *RaCChatLineView::GetScrollBar() const
{
    return m_pScrollBar;
}
